// The tests of a program asked of a run (a value the caller gives: the cases, read by it), and
// what they gave: each test's result, or why none was run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exec/testrun.h"

struct TestRequest {
    std::shared_ptr<const std::vector<exec::TestCase>> cases;  // none: no tests
    std::uint64_t steplimit = exec::kTestSteps;
    std::uint64_t recordlimit = 0;  // a failing test's steps kept, for a page (0: none)
};

enum class TestsNotRun {
    no,       // they ran
    errors,   // the source has errors: there is no program
    refused,  // the interpreter refuses the program (`refusal` says why)
};

struct TestRuns {
    std::shared_ptr<const std::vector<exec::TestCase>> cases;  // as asked
    std::uint64_t steplimit = 0;
    TestsNotRun notrun = TestsNotRun::no;
    std::string refusal;  // as the interpreter words it, after "ctrans: "
    std::vector<exec::TestResult> results;  // one per case, in order, when they ran
    std::size_t passed() const {
        std::size_t n = 0;
        for (const exec::TestResult& r : results) n += r.passed();
        return n;
    }
    bool allpassed() const { return notrun == TestsNotRun::no && passed() == results.size(); }
};
