// The interpreter of a finished translation: runs the statements the native writer writes
// prog.s from (native/program.h, decoded from a native::Input) with the meaning the native
// program gives them, so that standard output, the runtime error message and the exit status
// are the native program's. Iterative, bounded by a step count the caller sets; it reads and
// writes only through the ScanInput and PrintOutput it is given, so it touches no file and no
// standard stream.
//
// What a step is: one statement as the native writer compiles it. An assignment, scan,
// print, return, if and the end of a function ("Fun" after "!") are one step each, at their
// operation entry ("=", "S", "P", "R", "F", "Fun"). A call x = f ( a , b ) is several: one step
// per parameter given a value (at the argument's entry, the parameter as the variable changed),
// one step for the call itself (at the closing "Per"; the callee's steps follow one call deeper),
// and, after the return, one step storing the value in x (at the "="). Falling off the end of
// main is no step. Temporaries written by a statement's triads are not shown as changes (the
// record keeps them apart, per step). A step
// that fails with a runtime error counts (and is recorded, changing nothing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/input.h"
#include "native/runtime.h"

namespace exec {

// Where scan's bytes come from: read fills up to `size` bytes and gives how many, 0 at the end.
class ScanInput {
  public:
    virtual ~ScanInput() = default;
    virtual std::size_t read(char* buf, std::size_t size) = 0;
};

// The input as one text held by the caller.
class TextScanInput : public ScanInput {
  public:
    explicit TextScanInput(std::string_view text) : text_(text) {}
    std::size_t read(char* buf, std::size_t size) override;

  private:
    std::string_view text_;
};

// Where the program's standard output goes, in pieces.
class PrintOutput {
  public:
    virtual ~PrintOutput() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Standard output gathered into a string.
class StringPrintOutput : public PrintOutput {
  public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// One recorded step. `variable` is a table-3 index, or -1 when the step changed no variable
// (then old and new are 0). The output is record.output[outbegin, outbegin + outlength).
struct StepRecord {
    std::uint64_t step = 0;  // from 1
    std::int64_t entry = 0;  // entry number of the postfix entry (position + 1)
    std::int32_t line = 0;   // source line, 0 when not known
    std::int32_t depth = 0;  // calls active: 0 in main
    std::int32_t variable = -1;
    std::int32_t oldvalue = 0, newvalue = 0;
    std::uint32_t outbegin = 0, outlength = 0;
    // An if: 1 when its condition holds (the block runs), else 0; a return and a print: the value
    // returned or printed; else 0.
    std::int32_t value = 0;
    // Record::temps[temps, temps + ntemps): the temporaries its triads wrote, in order.
    std::uint32_t temps = 0, ntemps = 0;
};

// A temporary a step's triads wrote: its table-3 index and the value.
struct TempRecord {
    std::int32_t variable = 0;
    std::int32_t value = 0;
};

// The triad whose division by zero stopped the run: the temporary it makes (table 3) and the
// values of its operands.
struct Failure {
    std::int32_t temp = -1;
    std::int32_t left = 0, right = 0;
};

// The execution record: the first `limit` steps, and how many there were in all.
struct Record {
    explicit Record(std::uint64_t limit_ = 100000) : limit(limit_) {}
    std::uint64_t limit;
    std::vector<StepRecord> steps;
    std::string output;             // the output of the kept steps, one after the other
    std::vector<TempRecord> temps;  // the kept steps' temporaries, one step after the other
    Failure failure;                // after a division by zero
    std::uint64_t total = 0;        // steps executed, kept or not
    bool cut() const { return total > steps.size(); }
};

enum class Ending {
    finished,      // main ended (status 0)
    runtimeerror,  // division by zero, scan found no integer, calls nested too deeply (status 3)
    stepbound,     // the caller's step bound was reached first (status kStepBoundStatus)
    refused,       // nothing run: an undefined call (status 1) or a stream not handled (2)
};

// The status of a run stopped by the step bound: no native program gives it.
constexpr int kStepBoundStatus = 4;

struct Options {
    std::uint64_t maxsteps = UINT64_MAX;  // the most steps executed
    Record* record = nullptr;             // when set, the steps are recorded into it
};

struct Outcome {
    Ending ending = Ending::finished;
    int status = 0;           // the exit status the native program (or ctrans refusing) gives
    std::string message;      // runtime error: "runtime error in line N: WHAT"; refused: the
                              // sentence that follows "ctrans: "; else empty. No line end.
    std::int32_t line = 0;    // of a runtime error
    std::uint64_t steps = 0;  // steps executed
    std::int64_t entry = 0;   // runtime error: the entry number of the failing step;
                              // step bound: of the step that was not run
    std::int32_t depth = 0;   // calls active at the end
};

// What the native program (or ctrans) writes to standard error for this outcome: the runtime
// error message and a line end, "ctrans: SENTENCE" and a line end for a refusal, else nothing.
std::string errortext(const Outcome& outcome);

// Runs the translation: scan reads from `input`, print writes to `output` (in pieces of up to
// 64 KiB, everything before the end or the error written when execute returns).
Outcome execute(const native::Input& in, ScanInput& input, PrintOutput& output,
                const Options& options = {});

}  // namespace exec
