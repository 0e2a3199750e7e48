/*
 * Runs a program against a test and turns the outcome into a verdict. The first run records
 * nothing; judge compares its ending, output and status with what the test expects. If that fails
 * and a record is wanted, the program runs again on a fresh copy of the input with recording on,
 * and failingstep uses the difference found in the first run to pick the step to show. This works
 * because both runs take the same steps under the same bound.
 */
#include "exec/testrun.h"

#include <algorithm>

#include "platform/sourcelines.h"

namespace exec {

std::optional<LineDifference> firstdifference(std::string_view expected, std::string_view got) {
    const std::vector<std::string_view> want = platform::sourcelines(expected);
    const std::vector<std::string_view> have = platform::sourcelines(got);
    const std::size_t n = std::max(want.size(), have.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool inwant = i < want.size(), inhave = i < have.size();
        if (inwant && inhave && want[i] == have[i]) continue;
        LineDifference d;
        d.line = static_cast<std::int64_t>(i) + 1;
        if (inwant) d.expected = std::string(want[i]);
        if (inhave) d.got = std::string(have[i]);
        return d;
    }
    return std::nullopt;
}

namespace {

// The verdict of a run that ended with `o` and printed `output`.
TestVerdict judge(const TestResult& r, const Outcome& o, std::string_view output,
                  const TestCase& test, LineDifference& difference) {
    // The order decides the verdict: a stopped run is not compared at all, and a runtime error
    // whose status the test expects goes on to the output comparison.
    if (o.ending == Ending::stepbound) return TestVerdict::steplimit;
    if (o.ending == Ending::runtimeerror && o.status != r.expectedstatus)
        return TestVerdict::runtimeerror;
    if (auto d = firstdifference(test.expected, output)) {
        difference = std::move(*d);
        return TestVerdict::output;
    }
    return o.status == r.expectedstatus ? TestVerdict::passed : TestVerdict::status;
}

// Where in `output` line `line` (from 1) begins: after line - 1 line ends (print writes LF).
std::size_t linestart(std::string_view output, std::int64_t line) {
    std::size_t at = 0;
    for (std::int64_t k = 1; k < line && at < output.size(); ++k) {
        const std::size_t end = output.find('\n', at);
        at = end == std::string_view::npos ? output.size() : end + 1;
    }
    return at;
}

// The step a failure shows at: the one that printed the first differing line, where the steps
// kept printed it; else the last kept.
std::uint64_t failingstep(const TestResult& r) {
    const std::vector<StepRecord>& steps = r.record->steps;
    if (steps.empty()) return 0;
    if (r.verdict == TestVerdict::output && r.difference.got) {
        const std::size_t at = linestart(r.record->output, r.difference.line);
        const auto printed = std::find_if(steps.begin(), steps.end(), [at](const StepRecord& s) {
            // The first step whose output ends beyond at printed the byte there. If steps printed
            // "1\n" and "22\n" and at is 2, the first ends at 2 and is passed over, the second
            // ends at 5 and is chosen.
            return s.outlength > 0 && s.outbegin + std::size_t{s.outlength} > at;
        });
        if (printed != steps.end()) return static_cast<std::uint64_t>(printed - steps.begin());
    }
    return steps.size() - 1;
}

}  // namespace

TestResult runtest(const native::Input& in, const TestCase& test, std::uint64_t steplimit,
                   std::uint64_t recordlimit) {
    TestResult r;
    r.name = test.name;
    r.expectedstatus = test.status.value_or(0);
    Options options;
    options.maxsteps = steplimit;
    {
        TextScanInput input(test.input);
        StringPrintOutput output;
        r.outcome = execute(in, input, output, options);
        r.verdict = judge(r, r.outcome, output.text, test, r.difference);
    }
    if (r.passed() || recordlimit == 0) return r;
    TextScanInput input(test.input);
    StringPrintOutput output;
    r.record.emplace(recordlimit);
    options.record = &*r.record;
    execute(in, input, output, options);
    r.output = std::move(output.text);
    r.failstep = failingstep(r);
    return r;
}

}  // namespace exec
