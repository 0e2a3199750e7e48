// libFuzzer target: a whole translation run (both passes, the writer, every report) with
// arbitrary bytes as the source, in a scratch directory, with the stage record on; then every
// view of it (the trace, the listing, the page) and the native program's text (not assembled).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "native/emit.h"
#include "platform/host.h"
#include "shell/run.h"
#include "stage/listing.h"
#include "stage/page.h"
#include "stage/tracetext.h"

namespace {

class QuietHost : public platform::Host {
  public:
    void logline(int, const std::string&) override {}
    void messagebox(const std::string&) override {}
    void showfile(const std::filesystem::path&) override {}
};

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("ctrans-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto src = scratch() / "source.cpp";
    {
        std::ofstream out(src, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    QuietHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->outdir = scratch();
    std::size_t tracebytes = 0;
    TraceText text([&tracebytes](std::string_view piece) { tracebytes += piece.size(); });
    TraceRecord record(kPageEntries, &text);
    LineTable lines;
    run->trace = &record;
    run->lines = &lines;
    opensource(*run, src.string());
    translaterun(*run);
    text.flush();
    std::string page = renderpage({*run, lines, &record, kPageEntries, ""});
    if (run->errflag == 0) {
        platform::TextReader asmfile;
        asmfile.assign((scratch() / "asm.asm").string());
        asmfile.reset();
        std::string listing = renderlisting(*asmfile.text(), lines.asmlines, *run->text);
        platform::TextWriter prog;
        prog.assign(scratch() / "prog.s");
        prog.rewrite();
        native::writeprogram(native::nativeinput(*run), prog);
        prog.close();
    }
    return 0;
}
