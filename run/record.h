// What one run did, as one value: the run fills it and every view (trace, listing, page, the
// window's Stages, the native and interpreted programs) reads it, never the files or the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/exec.h"
#include "grammar/grammar.h"
#include "lexer/state.h"
#include "precedence/trace.h"

// What the views of a run will read beyond the six files' contents.
struct RecordRequest {
    bool lines = false;       // the source line of every lexeme, postfix entry, triad, asm line
    bool asmlines = false;    // of those only the asm lines' (LineTable::asmlines)
    bool asmtext = false;     // asm.asm's text
    bool scan = false;        // the whole text scanned: every lexeme's place
    std::size_t actions = 0;  // up to this many pass-1 actions (0: none kept)
    // The translated program run by the interpreter on this input, up to this many steps kept.
    std::shared_ptr<const std::string> input;
    std::size_t steps = 0;
    // The largest text whose pass 2 keeps its whole streams and triads. Past it (a run that only
    // writes its files, or keeps no more than asm.asm's text and its lines), pass 2 keeps just
    // their live ends and makes its files as it goes; views that read the streams leave it at its
    // largest.
    std::size_t wholeupto = SIZE_MAX;
};

// A text past this many bytes keeps pass 2 small in a run that only writes its files; a smaller
// one is quicker whole.
inline constexpr std::size_t kWholeUpTo = std::size_t{1} << 20;

// The translated program's run in the interpreter, when asked.
// Its input is the one asked for (RecordRequest::input).
struct Execution {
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

struct RunRecord {
    std::string srcname;
    // The text both passes judged; `source()` is the part the reader gave (up to a byte 26).
    std::shared_ptr<const std::string> text;
    std::size_t textend = 0;
    std::string_view source() const {
        return text ? std::string_view(*text).substr(0, textend) : std::string_view();
    }

    std::shared_ptr<const Grammar> grammar;  // the built-in grammar, only read
    // Pass 2's state after the run: the four tables, the streams and the triads.
    alignas(64) Pass2 pass2;

    std::vector<Delivered> messages;
    std::int32_t errflag = 0;  // either pass found an error
    bool asmwritten = false;   // asm.asm was written by this run
    bool streamed = false;     // pass 2 made its files as it went (RecordRequest::streams off)
    std::string failure;       // the file error that ended the run, else empty

    RecordRequest asked;
    LineTable lines;
    std::string asmtext;
    std::vector<ScanMark> scan;
    std::vector<TraceStep> actions;  // the first `asked.actions` of them
    std::int64_t totalactions = 0;
    std::optional<Execution> execution;

    bool completed() const { return failure.empty(); }
    bool translated() const { return completed() && errflag == 0; }
};

// Keeps pass 1's actions in the record, up to its limit (then only counts them), and hands
// each on to another sink (the text trace) when there is one.
class ActionRecorder : public TraceSink {
  public:
    ActionRecorder(RunRecord& record, TraceSink* next) : record_(record), next_(next) {}
    void step(const Pass1& p, const TraceStep& t) override {
        ++record_.totalactions;
        if (record_.actions.size() < record_.asked.actions) record_.actions.push_back(t);
        if (next_) next_->step(p, t);
    }

  private:
    RunRecord& record_;
    TraceSink* next_;
};
