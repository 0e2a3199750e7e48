// execrun [--max-steps N] [--trace FILE] [--limit N] [--stats] SOURCE: translates SOURCE (its
// report files go to a scratch directory, removed at the end) and runs it in the interpreter
// with our standard input and output, as `ctrans --run` runs the native program: the runtime
// error on standard error, the same exit status; an undefined call gives "ctrans: ..." and 1.
// A stand-in for `ctrans --exec` until that is wired into the command line.
//   --max-steps N  stop after N steps (exit status 4)
//   --trace FILE   write the execution record as --exec-trace text (docs/exec-trace.md)
//   --limit N      the most steps the record keeps (default 100000)
//   --stats        afterwards, on standard error: "execrun: STEPS steps, execute SECONDS s
//                  (prepare SECONDS s, steps RATE/s), translation SECONDS s": execute is the
//                  whole interpreter call, prepare a call of no step timed before it (the walk
//                  over the stream), RATE the steps per second of the rest
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "exec/exec.h"
#include "exec/tracetext.h"
#include "native/input.h"
#include "platform/host.h"
#include "run/run.h"

namespace {

class FdReader : public exec::ScanInput {
  public:
    std::size_t read(char* buf, std::size_t size) override {
        while (true) {
            ssize_t n = ::read(0, buf, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return 0;
        }
    }
};

class FdSink : public exec::PrintOutput {
  public:
    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(1, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a failing output drops it, as the native runtime does
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
};

int usage() {
    std::fputs("usage: execrun [--max-steps N] [--trace FILE] [--limit N] [--stats] SOURCE\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, tracefile;
    exec::Options options;
    std::uint64_t limit = 100000;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--max-steps" || arg == "--trace" || arg == "--limit") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--trace")
                tracefile = value;
            else if (arg == "--limit")
                limit = std::strtoull(value.c_str(), nullptr, 10);
            else
                options.maxsteps = std::strtoull(value.c_str(), nullptr, 10);
        } else if (arg == "--stats") {
            stats = true;
        } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
            source = arg;
        } else {
            return usage();
        }
    }
    if (source.empty()) return usage();

    std::string dir = (std::filesystem::temp_directory_path() / "execrun-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "execrun: cannot make a scratch directory: %s\n",
                     std::strerror(errno));
        return 2;
    }
    struct Remove {
        std::string dir;
        void now() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
            dir.clear();
        }
        ~Remove() { now(); }
    } remove{dir};

    auto t0 = std::chrono::steady_clock::now();
    platform::RecordingHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->outdir = dir;
    run->want.lines = true;
    try {
        opensource(*run, source);
        translaterun(*run);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "execrun: %s\n", e.what());
        return 2;
    }
    if (run->record.errflag() != 0) {
        for (const std::string& line : host.log) std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    native::Input in =
        native::nativeinput(run->record.translation, run->record.source());
    auto t1 = std::chrono::steady_clock::now();
    double translate_s = std::chrono::duration<double>(t1 - t0).count();

    // With --stats, a run of no step first: what preparing (the walk over the stream) costs.
    double prepare_s = 0;
    if (stats) {
        exec::TextScanInput none("");
        exec::StringPrintOutput nothing;
        exec::Options zero;
        zero.maxsteps = 0;
        auto p0 = std::chrono::steady_clock::now();
        exec::execute(in, none, nothing, zero);
        prepare_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
    }
    t1 = std::chrono::steady_clock::now();
    FdReader reader;
    FdSink sink;
    std::unique_ptr<exec::Record> record;
    if (!tracefile.empty()) {
        record = std::make_unique<exec::Record>(limit);
        options.record = record.get();
    }
    exec::Outcome o = exec::execute(in, reader, sink, options);
    auto t2 = std::chrono::steady_clock::now();
    std::string err = exec::errortext(o);
    if (!err.empty()) std::fwrite(err.data(), 1, err.size(), stderr);
    if (record) {
        std::ofstream file(tracefile, std::ios::binary);
        exec::writetrace(in, *record, o, [&](std::string_view piece) {
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        if (!file) std::fprintf(stderr, "execrun: cannot write '%s'\n", tracefile.c_str());
    }
    if (stats) {
        double run_s = std::chrono::duration<double>(t2 - t1).count();
        double steps_s = run_s - prepare_s;
        std::fprintf(stderr,
                     "execrun: %llu steps, execute %.6f s (prepare %.6f s, steps %.0f/s), "
                     "translation %.6f s\n",
                     static_cast<unsigned long long>(o.steps), run_s, prepare_s,
                     steps_s > 0 ? static_cast<double>(o.steps) / steps_s : 0.0, translate_s);
    }
    std::fflush(stderr);
    remove.now();
    return o.status;
}
