/*
 * Builds the interpreter's input once from the translated record and runs the requested cases on
 * it in order, giving either one result per case or the reason there are none.
 */
#include "run/tests.h"

#include "native/input.h"

TestRuns runtests(const RunRecord& record, const TestRequest& want) {
    TestRuns runs;
    runs.cases = want.cases;
    runs.steplimit = want.steplimit;
    if (record.errflag() != 0) {
        runs.notrun = TestsNotRun::errors;
        return runs;
    }
    const native::Input in = native::nativeinput(record.translation, record.source());
    // `cases` must be set by here; runpasses calls in only when it is.
    for (const exec::TestCase& test : *want.cases) {
        exec::TestResult r = exec::runtest(in, test, want.steplimit, want.recordlimit);
        if (r.outcome.ending == exec::Ending::refused) {  // alike for every test: said once
            runs.notrun = TestsNotRun::refused;
            runs.refusal = r.outcome.message;
            // Results never stand beside a refusal, so passed() is then 0.
            runs.results.clear();
            return runs;
        }
        runs.results.push_back(std::move(r));
    }
    return runs;
}
