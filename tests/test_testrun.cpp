// The tests of a program: one test run in the interpreter and judged (passed, the first
// differing line, a runtime error with its line, the exit status, the step limit) with the step
// its failure shows at, the tests of a run (none run after errors or for a program the
// interpreter refuses), and the command line's --tests, --step-limit and a single run's --summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "exec/testrun.h"
#include "run/tests.h"
#include "tests/backends.h"

using namespace testing_support;
using backends::Translated;
using exec::TestVerdict;
namespace fs = std::filesystem;

namespace {

// Which fields count depends on the verdict: line, want and got are compared for an output
// difference, line alone for a runtime error. In the other rows they are 0 and nullptr and nothing
// reads them.
struct Case {
    const char* what;
    const char* input;
    const char* expected;
    int status;  // -1: no status expected
    TestVerdict verdict;
    std::int64_t line;  // the first differing line, or the runtime error's
    const char* want;   // that line in the expected output (nullptr: it had ended)
    const char* got;    // and in the output
};

// The program reads two numbers and prints their sum and then their quotient, so "4 2" prints 6
// and 2, and "1 2" prints 3 and 0. "5 0" prints 5 and then fails at the division, which ends the
// run with status 3. CR LF, a lone CR and a missing last line end all count as the plain line end,
// so "6\r2\r" agrees with "6\n2\n", while a blank at the end of a line is a difference.
const Case kCases[] = {
    {"agrees", "1 2", "3\n0\n", -1, TestVerdict::passed, 0, nullptr, nullptr},
    {"CR LF and no last line end", "4 2", "6\r\n2", -1, TestVerdict::passed, 0, nullptr, nullptr},
    {"CR alone", "4 2", "6\r2\r", -1, TestVerdict::passed, 0, nullptr, nullptr},
    {"second line differs", "4 2", "6\n3\n", -1, TestVerdict::output, 2, "3", "2"},
    {"first line differs", "4 2", "7\n2\n", -1, TestVerdict::output, 1, "7", "6"},
    {"trailing blank counts", "4 2", "6 \n2\n", -1, TestVerdict::output, 1, "6 ", "6"},
    {"output ends early", "4 2", "6\n2\n8\n", -1, TestVerdict::output, 3, "8", nullptr},
    {"output goes on", "4 2", "6\n", -1, TestVerdict::output, 2, nullptr, "2"},
    {"runtime error", "5 0", "5\n", -1, TestVerdict::runtimeerror, 7, nullptr, nullptr},
    {"runtime error expected", "5 0", "5\n", 3, TestVerdict::passed, 0, nullptr, nullptr},
    {"runtime error expected, output differs", "5 0", "6\n", 3, TestVerdict::output, 1, "6",
     "5"},
    {"no integer to scan", "5", "5\n", -1, TestVerdict::runtimeerror, 5, nullptr, nullptr},
    {"status expected but it ends well", "4 2", "6\n2\n", 3, TestVerdict::status, 0, nullptr,
     nullptr},
};

// A negative status leaves the optional empty. A row with status 3 asks for that exit status, so
// the division by zero that fails one row is a pass in the next.
exec::TestCase testcase(const Case& c) {
    exec::TestCase t{c.what, c.input, c.expected, std::nullopt};
    if (c.status >= 0) t.status = c.status;
    return t;
}

// A null pointer becomes an empty optional, which keeps "the output had no such line" apart from
// an empty line.
std::optional<std::string> line(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

// Each case runs twice, without and with a limit of 1000 recorded steps. The verdict must be the
// same both times, and a record may come only from the second run, and there only when the case
// fails.
TEST(TestRun, EachCaseIsJudgedAndAFailureShowsAtItsStep) {
    const Translated t = backends::translate(kSumQuotient);
    ASSERT_TRUE(t.ok());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const exec::TestResult plain = exec::runtest(t.in, testcase(c), exec::kTestSteps);
        const exec::TestResult r = exec::runtest(t.in, testcase(c), exec::kTestSteps, 1000);
        EXPECT_EQ(plain.verdict, c.verdict);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_FALSE(plain.record);
        if (c.verdict == TestVerdict::output) {
            EXPECT_EQ(r.difference.line, c.line);
            EXPECT_EQ(r.difference.expected, line(c.want));
            EXPECT_EQ(r.difference.got, line(c.got));
        }
        if (c.verdict == TestVerdict::runtimeerror) {
            EXPECT_EQ(r.outcome.line, c.line);
            // rfind with position 0 matches at the start of the text or not at all, so this is a
            // prefix test and the cause after the line number stays free.
            EXPECT_EQ(r.outcome.message.rfind("runtime error in line " + std::to_string(c.line), 0),
                      0u)
                << r.outcome.message;
        }
        if (c.verdict == TestVerdict::passed) {
            // A passed case has no failure to show and so no record. The checks below need one,
            // hence the continue.
            EXPECT_FALSE(r.record);
            continue;
        }
        ASSERT_TRUE(r.record);
        const std::vector<exec::StepRecord>& steps = r.record->steps;
        // The index is asserted against the record's size first, since the next line uses it
        // without a check.
        ASSERT_LT(r.failstep, steps.size());
        const exec::StepRecord& at = steps[r.failstep];
        // When the output ended early there is no step that printed a wrong line, so that case
        // belongs to the branch for the last step.
        if (c.verdict == TestVerdict::output && c.got) {
            // The step that printed the differing line, and what it printed is that line.
            EXPECT_EQ(r.output.substr(at.outbegin, at.outlength), std::string(c.got) + "\n");
            EXPECT_EQ(at.line, 5 + c.line);
        } else {
            EXPECT_EQ(r.failstep, steps.size() - 1);  // the failing step, or the last one
        }
        if (c.verdict == TestVerdict::runtimeerror) {
            EXPECT_EQ(at.line, c.line);
        }
    }
}

TEST(TestRun, TheStepLimitEndsATestThatRunsOn) {
    const Translated t = backends::translate(kForever);
    ASSERT_TRUE(t.ok());
    const exec::TestResult r = exec::runtest(t.in, {"forever", "", "", std::nullopt}, 500, 100);
    EXPECT_EQ(r.verdict, TestVerdict::steplimit);
    // The run counts on to its limit of 500 while the record keeps 100 steps. failstep is an index
    // into the kept steps, so below it is 99, the last of them, and not 499.
    EXPECT_EQ(r.outcome.steps, 500u);
    ASSERT_TRUE(r.record);
    EXPECT_EQ(r.record->steps.size(), 100u);
    EXPECT_EQ(r.failstep, 99u);
    // A limit is a failure even where the test expects the status it gives.
    EXPECT_EQ(exec::runtest(t.in, {"forever", "", "", exec::kStepBoundStatus}, 500).verdict,
              TestVerdict::steplimit);
}

TEST(TestRun, NoTestRunsWithoutAProgram) {
    // One shared list serves all three sources. With the good program the first case passes, and
    // the second fails because 4 / 2 prints 2 where 3 is expected, which gives two results with
    // one passed.
    auto cases = std::make_shared<std::vector<exec::TestCase>>(
        std::vector<exec::TestCase>{{"one", "1 2", "3\n0\n", std::nullopt},
                                    {"two", "4 2", "6\n3\n", std::nullopt}});
    RecordRequest want;
    want.lines = true;
    struct Source {
        const char* text;
        TestsNotRun notrun;
        std::size_t results, passed;
    };
    const Source sources[] = {
        {kSumQuotient, TestsNotRun::no, 2, 1},
        {"#\nvoid main ( ) {\na = b c ;\n}\n", TestsNotRun::errors, 0, 0},
        {"#\nint f ( int x ) {\nreturn ( x ) ;\n}\n", TestsNotRun::refused, 0, 0},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.text);
        auto run = runinmemory(s.text, want);
        const TestRuns runs = runtests(run->run.record, {cases, 1000, 0});
        EXPECT_EQ(runs.notrun, s.notrun);
        EXPECT_EQ(runs.results.size(), s.results);
        EXPECT_EQ(runs.passed(), s.passed);
        // Where nothing ran, both counts are 0 and thus equal. allpassed() must still be false
        // there, so the reason for not running is part of the condition.
        EXPECT_EQ(runs.allpassed(), s.notrun == TestsNotRun::no && s.results == s.passed);
        if (s.notrun == TestsNotRun::refused) {
            EXPECT_EQ(runs.refusal, "no main function: nothing to run");
        }
    }
}

namespace {

// A tests directory of the sum-and-quotient program: one that passes, one whose second line
// differs, one with a runtime error, one that expects it.
void writetests(const fs::path& dir) {
    // create_directory makes only the last level of the path, so the parent must exist already.
    fs::create_directory(dir);
    writebytes(dir / "a.in", "1 2\n");
    writebytes(dir / "a.out", "3\n0\n");
    writebytes(dir / "b.in", "4 2\n");
    writebytes(dir / "b.out", "6\n3\n");
    writebytes(dir / "c.in", "5 0\n");
    writebytes(dir / "c.out", "5\n");
    // The input and expected output are those of test c. Only d.status differs: it names the
    // status of a runtime error, which turns the same run into a pass.
    writebytes(dir / "d.in", "5 0\n");
    writebytes(dir / "d.out", "5\n");
    writebytes(dir / "d.status", "3\n");
}

}  // namespace

TEST(TestRun, SingleRunTellsEachTestOnStandardErrorAndInTheSummary) {
    ScratchDir dir;
    writebytes(dir / "s.cpp", kSumQuotient);
    writetests(dir / "t");
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--tests", (dir / "t").string(),
                                "--summary", (dir / "sum.json").string(), (dir / "s.cpp").string()});
    // Two of the four tests fail, which makes the exit status 1. Standard output stays empty
    // because the summary goes to a file and the verdicts go to standard error.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "test a: passed\n"
              "test b: failed: line 2 of the output: expected '3', got '2'\n"
              "test c: failed: runtime error in line 7: division by zero\n"
              "test d: passed\n"
              "tests: 2 passed of 4\n");
    // Both sides are compared as parsed JSON, so the order of keys and the spacing are free, but
    // the order of the tests in their array is not. The "exit" of the source stays 0 although the
    // command itself ends with 1.
    const nlohmann::json summary = nlohmann::json::parse(readfile(dir / "sum.json"));
    const nlohmann::json expected = nlohmann::json::parse(R"([{
      "name": "s", "status": "ok", "exit": 0, "messages": [], "warnings": [],
      "tests": [
        {"name": "a", "result": "passed"},
        {"name": "b", "result": "output", "line": 2, "expected": "3", "got": "2"},
        {"name": "c", "result": "runtime error",
         "message": "runtime error in line 7: division by zero", "line": 7},
        {"name": "d", "result": "passed"}],
      "testsrun": 4, "testspassed": 2}])");
    nlohmann::json want = expected;
    // The source's path lies in the scratch directory and is known only at run time, so it is
    // added to the fixed text here.
    want[0]["source"] = (dir / "s.cpp").string();
    EXPECT_EQ(summary, want);

    // All passing: exit 0.
    fs::remove(dir / "t" / "b.in");
    // Tests are found by their .in files. Removing these two is enough to leave a and d, and the
    // b.out and c.out left behind are no error.
    fs::remove(dir / "t" / "c.in");
    o = runcli(dir, {"-C", dir.path().string(), "--tests", (dir / "t").string(),
                     (dir / "s.cpp").string()});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "test a: passed\ntest d: passed\ntests: 2 passed of 2\n");
}

TEST(TestRun, SingleRunSaysWhyNoTestRan) {
    ScratchDir dir;
    writetests(dir / "t");
    struct Source {
        const char* text;
        const char* said;
        const char* notrun;
    };
    const Source sources[] = {
        {"#\nvoid main ( ) {\na = b c ;\n}\n", "tests: not run: the source has errors\n",
         "errors"},
        {"#\nint f ( int x ) {\nreturn ( x ) ;\n}\n",
         "tests: not run: no main function: nothing to run\n", "refused"},
    };
    for (const Source& s : sources) {
        writebytes(dir / "s.cpp", s.text);
        CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--tests", (dir / "t").string(),
                                    "--summary", "-", (dir / "s.cpp").string()});
        EXPECT_EQ(o.status, 1) << s.text;
        // Only the end is compared, which leaves room for other messages before the line about the
        // tests.
        EXPECT_TRUE(o.err.ends_with(s.said)) << o.err;
        // With "-" the summary goes to standard output. Parsing the whole of it also shows that
        // nothing else was written there.
        const nlohmann::json summary = nlohmann::json::parse(o.out);
        // The list is present and empty when no test ran, and the reason stands in a key of its
        // own.
        EXPECT_EQ(summary[0]["tests"], nlohmann::json::array());
        EXPECT_EQ(summary[0]["testsnotrun"], s.notrun);
    }
}

TEST(TestRun, RefusalsBeforeAnythingRuns) {
    ScratchDir dir;
    writebytes(dir / "s.cpp", kSumQuotient);
    writetests(dir / "t");
    fs::create_directory(dir / "empty");
    writebytes(dir / "t" / "e.in", "1 1\n");  // e.out is missing
    const std::string t = (dir / "t").string(), src = (dir / "s.cpp").string();
    struct Refused {
        std::vector<std::string> args;
        std::string err;
    };
    const Refused cases[] = {
        {{"--tests", t, src},
         "ctrans: '" + (dir / "t" / "e.out").string() +
             "': missing: every NAME.in needs its NAME.out\n"},
        {{"--tests", (dir / "empty").string(), src},
         "ctrans: '" + (dir / "empty").string() + "': no tests in it (no NAME.in)\n"},
        {{"--tests", (dir / "none").string(), src},
         "ctrans: '" + (dir / "none").string() +
             "': cannot read the tests: No such file or directory\n"},
        {{"--summary", (dir / "x.json").string(), src},
         "ctrans: --summary needs several SOURCEs, or --tests\n"},
        {{"--step-limit", "5", src}, "ctrans: --step-limit has no effect without --tests\n"},
    };
    // The e.in without its partner stays in the directory during this loop, and only the first row
    // reads that directory. The other rows are refused for their own reasons.
    for (const Refused& c : cases) {
        std::vector<std::string> args = {"-C", dir.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliOutcome o = runcli(dir, args);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.err, c.err);
        // tab.txt would be written to the -C directory by a translation. Its absence shows that
        // the refusal came first.
        EXPECT_FALSE(fs::exists(dir / "tab.txt")) << c.err;
    }
    // The incomplete test has to go before the next check, or its missing e.out could be what gets
    // reported instead of the malformed status.
    fs::remove(dir / "t" / "e.in");
    writebytes(dir / "t" / "a.status", "three\n");
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--tests", t, src});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "ctrans: '" + (dir / "t" / "a.status").string() +
                         "': not an exit status (a number from 0 to 255)\n");
    // An output may not replace a test's file.
    fs::remove(dir / "t" / "a.status");
    // The page is directed at b.out, the expected output of test b. Its old content is checked
    // afterwards, because a file opened for writing before the refusal would already be empty.
    o = runcli(dir, {"-C", dir.path().string(), "--tests", t, "--html",
                     (dir / "t" / "b.out").string(), src});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "ctrans: '" + (dir / "t" / "b.out").string() +
                         "': not written: it is a file of the --tests\n");
    EXPECT_EQ(readfile(dir / "t" / "b.out"), "6\n3\n");
}

// Both test files are empty, so the verdict rests on the step limit alone. The 1000 in the message
// shows that the option's value reached the run.
TEST(TestRun, StepLimitFromTheCommandLine) {
    ScratchDir dir;
    writebytes(dir / "s.cpp", kForever);
    fs::create_directory(dir / "t");
    writebytes(dir / "t" / "x.in", "");
    writebytes(dir / "t" / "x.out", "");
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--tests", (dir / "t").string(),
                                "--step-limit", "1000", (dir / "s.cpp").string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "test x: failed: step limit reached (1000 steps)\ntests: 0 passed of 1\n");
}
