// One test of a translated program: the program run by the interpreter on a test's input under a
// step bound, its output compared line by line with the expected one (line ends of every kind
// alike, a last line end optional), and its exit status with the expected one (0, a normal end,
// unless the test names another). A value in, a value out: the test's texts are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "exec/exec.h"
#include "native/input.h"

namespace exec {

// The step bound of a test unless the caller sets another.
constexpr std::uint64_t kTestSteps = 10'000'000;

struct TestCase {
    std::string name;
    std::string input;          // what scan reads
    std::string expected;       // the output the program should print
    std::optional<int> status;  // the exit status it should end with (none: 0)
};

enum class TestVerdict {
    passed,
    steplimit,     // the step bound came first
    runtimeerror,  // a runtime error, where the test expects none
    output,        // the output differs: `line` is the first line that does
    status,        // the output agrees but the exit status does not
};

// The first line in which two outputs differ (from 1) and that line in each; none where that
// output had ended.
struct LineDifference {
    std::int64_t line = 0;
    std::optional<std::string> expected, got;
};
std::optional<LineDifference> firstdifference(std::string_view expected, std::string_view got);

struct TestResult {
    std::string name;
    TestVerdict verdict = TestVerdict::passed;
    Outcome outcome;             // how the run ended: message, line, steps, status
    LineDifference difference;   // with verdict output
    int expectedstatus = 0;
    // When asked for a failing test: its run's steps (the first `recordlimit`), all it printed,
    // and the step (from 0) the failure shows at: the one that printed the first differing line,
    // else the last one kept.
    std::optional<Record> record;
    std::string output;
    std::uint64_t failstep = 0;
    bool passed() const { return verdict == TestVerdict::passed; }
};

// Runs the test: at most `steplimit` steps; a failing test is run again with its steps recorded
// when `recordlimit` is not 0 (the interpreter is deterministic, so it fails alike).
TestResult runtest(const native::Input& in, const TestCase& test, std::uint64_t steplimit,
                   std::uint64_t recordlimit = 0);

}  // namespace exec
