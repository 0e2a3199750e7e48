// libFuzzer target: a whole translation run (both passes, the writer, every report) with
// arbitrary bytes as the source, in memory and on one thread, with the whole record on; then
// every view of it (the trace, the listing, the page), the program's run in the interpreter and
// the native program's text; and the run that makes its files as pass 2 goes, whose files must
// be the same (and, keeping asm.asm's text and lines, those too).
#include <cstdint>
#include <memory>
#include <string>

#include "native/emit.h"
#include "platform/filestore.h"
#include "platform/host.h"
#include "run/run.h"
#include "views/listing.h"
#include "views/page.h"
#include "views/tracetext.h"

namespace {

class QuietHost : public platform::Host {
  public:
    void logline(int, const std::string&) override {}
    void messagebox(const std::string&) override {}
    void showfile(const std::filesystem::path&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MemoryStore store;
    store.sources["source.cpp"] =
        std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    QuietHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->store = &store;
    run->onethread = true;
    std::size_t tracebytes = 0;
    TraceText text([&tracebytes](std::string_view piece) { tracebytes += piece.size(); });
    run->trace = &text;
    run->want = pagerequest();
    run->want.scan = true;
    static const auto input = std::make_shared<const std::string>("3 -7 2147483647 x");
    run->want.input = input;  // the program's run in the interpreter too
    run->want.steps = 1000;
    opensource(*run, "source.cpp");
    translaterun(*run);
    text.flush();
    const RunRecord& record = run->record;
    // The same source asked for nothing: the same files; and asked for asm.asm's text and
    // lines alone (a listing's), the same text and lines too.
    for (bool listed : {false, true}) {
        platform::MemoryStore lean;
        lean.sources = store.sources;
        auto plain = std::make_unique<Run>();
        plain->store = &lean;
        plain->onethread = true;
        plain->want.asmtext = plain->want.lines = listed;
        opensource(*plain, "source.cpp");
        translaterun(*plain);
        if (lean.files != store.files) __builtin_trap();
        if (listed && record.asmout &&
            (plain->record.asmout->text != record.asmout->text ||
             plain->record.asmout->lines != record.asmout->lines))
            __builtin_trap();
    }
    std::string page = renderpage(record);
    if (record.asmwritten) {
        std::string listing =
            renderlisting(record.asmout->text, record.asmout->lines, record.source());
        platform::StringSink prog;
        native::writeprogram(native::nativeinput(record.translation, record.source()), prog);
    }
    return 0;
}
