// libFuzzer target: a whole translation run (both passes, the writer, every report) with
// arbitrary bytes as the source, in a scratch directory.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/host.h"
#include "shell/run.h"

namespace {

class QuietHost : public platform::Host {
public:
    void logline(int, const std::string&) override {}
    void messagebox(const std::string&) override {}
    void showfile(const std::filesystem::path&) override {}
};

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ctrans-fuzz-" + std::to_string(::getpid()));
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
    opensource(*run, src.string());
    translaterun(*run);
    return 0;
}
