// Helpers of the back ends' tests: a source translated in memory with its entries' lines, the
// interpreter run on it, and the native program built and run by the command line.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "exec/exec.h"
#include "native/input.h"
#include "tests/support.h"

namespace backends {

using testing_support::CliOutcome;
using testing_support::ScratchDir;

// A translation held in memory and the back ends' input made from it.
struct Translated {
    std::unique_ptr<testing_support::MemoryRun> run;
    native::Input in;
    bool ok() const { return run->run.record.translated(); }
};

inline Translated translate(const std::string& source) {
    RecordRequest want;
    want.lines = true;
    Translated t{testing_support::runinmemory(source, want), {}};
    const RunRecord& record = t.run->run.record;
    t.in = native::nativeinput(record.translation, record.source());
    return t;
}

// The interpreter's run: its outcome, its standard output and error, and the pieces the output
// came in.
struct Interpreted {
    exec::Outcome outcome;
    std::string out, err;
    int pieces = 0;
    std::size_t largest = 0;  // the largest piece
};

inline Interpreted interpret(const Translated& t, const std::string& input,
                             const exec::Options& options = {}) {
    struct Pieces : exec::PrintOutput {
        explicit Pieces(Interpreted& r) : ran(r) {}
        void write(std::string_view bytes) override {
            ran.out.append(bytes);
            ++ran.pieces;
            ran.largest = std::max(ran.largest, bytes.size());
        }
        Interpreted& ran;
    };
    Interpreted ran;
    exec::TextScanInput reader(input);
    Pieces sink(ran);
    ran.outcome = exec::execute(t.in, reader, sink, options);
    ran.err = exec::errortext(ran.outcome);
    return ran;
}

// `source` written as prog.cpp in `dir`, built and run with --run; `env` goes before the
// command.
inline CliOutcome runnative(const ScratchDir& dir, const std::string& source,
                            const std::string& input = "", const std::string& env = "") {
    testing_support::writebytes(dir / "prog.cpp", source);
    return testing_support::shell(dir, env + " '" + std::string(CTRANS_CLI) + "' --run prog.cpp",
                                  input);
}

// Whether the shell finds `tool`.
inline bool have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace backends
