// What one run did, as one value: the run fills it and every view (trace, listing, page, the
// window's Stages, the native and interpreted programs) reads it, never the files or the run.
// What only some views need is there only when asked for, and its type says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/asmorigin.h"
#include "exec/exec.h"
#include "grammar/grammar.h"
#include "lexer/entries.h"
#include "lexer/translation.h"
#include "precedence/trace.h"
#include "run/testruns.h"

// What the views of a run will read beyond the six files' contents.
struct RecordRequest {
    bool lines = false;    // the source line of every lexeme, postfix entry and triad
    bool lexemes = true;   // pass 2's lexeme stream and triads, which no file shows
    bool asmtext = false;  // asm.asm's text, and with `lines` the source line of each of its lines
    bool asmorigins = false;  // with `asmtext`: what wrote each line of asm.asm, for which entry
    bool scan = false;     // the whole text scanned: every lexeme's place
    std::size_t actions = 0;  // up to this many pass-1 actions (0: none kept)
    // The translated program run by the interpreter on this input, up to this many steps kept.
    std::shared_ptr<const std::string> input;
    std::size_t steps = 0;
    TestRequest tests;  // the program's tests, run after a translation without errors
};

// The translated program's run in the interpreter, when asked.
struct Execution {
    std::shared_ptr<const std::string> input;  // what scan read
    exec::Record record;
    exec::Outcome outcome;
    std::string output;  // all it printed
};

// A message as the host got it, in the order it got them.
struct Delivered {
    std::string text;       // Windows-1251 bytes
    std::int32_t line = 0;  // the line the scanner was on (0 for the run's own boxes)
    std::int32_t pass = 0;  // 1 or 2; 0 for the run's own boxes
    bool box = false;
};

// asm.asm as the run wrote it, when asked: its text, and the source line of each of its lines
// (0 for a line no entry made) when lines were asked too.
struct AsmOutput {
    std::string text;
    std::vector<std::int32_t> lines;
    std::vector<AsmOrigin> origins;  // one per line, when asked
};

// Pass 1's actions, the first `kept` of them, and how many there were.
struct Actions {
    std::vector<TraceStep> steps;
    std::int64_t total = 0;
};

struct RunRecord {
    std::string srcname;
    // The text both passes judged; `source()` is the part the reader gave (up to a byte 26).
    std::shared_ptr<const std::string> text;
    std::size_t textend = 0;
    std::string_view source() const {
        return text ? std::string_view(*text).substr(0, textend) : std::string_view();
    }

    std::shared_ptr<const Grammar> grammar;  // the built-in grammar, only read
    std::int32_t pass1errflag = 0;           // pass 1's verdict
    Translation translation;                 // pass 2's result (its errflag the pass's verdict)

    std::vector<Delivered> messages;  // every message of the run, once
    bool asmwritten = false;          // asm.asm was written by this run
    std::string failure;              // the file error that ended the run, else empty

    std::optional<AsmOutput> asmout;            // when asked and asm.asm was written
    std::optional<std::vector<ScanMark>> scan;  // when asked
    std::optional<Actions> actions;             // when asked
    std::optional<Execution> execution;         // when asked and asm.asm was written
    std::optional<TestRuns> tests;              // when asked and the run completed

    // Either pass found an error.
    std::int32_t errflag() const { return pass1errflag != 0 || translation.errflag != 0 ? 1 : 0; }
    bool completed() const { return failure.empty(); }
    bool translated() const { return completed() && errflag() == 0; }
};
