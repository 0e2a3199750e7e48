#include "cli/testreport.h"

namespace {

using json = nlohmann::ordered_json;
using exec::TestResult;
using exec::TestVerdict;

std::string quoted(const std::optional<std::string>& line) {
    return "'" + *line + "'";
}

std::string verdictwords(const TestResult& r) {
    const exec::LineDifference& d = r.difference;
    switch (r.verdict) {
        case TestVerdict::passed:
            return "passed";
        case TestVerdict::steplimit:
            return "failed: step limit reached (" + std::to_string(r.outcome.steps) + " steps)";
        case TestVerdict::runtimeerror:
            return "failed: " + r.outcome.message;
        case TestVerdict::output: {
            std::string s = "failed: line " + std::to_string(d.line) + " of the output: ";
            if (d.expected && d.got) return s + "expected " + quoted(d.expected) + ", got " + quoted(d.got);
            if (d.expected) return s + "expected " + quoted(d.expected) + ", but the output ended";
            return s + "got " + quoted(d.got) + ", but the expected output had ended";
        }
        case TestVerdict::status:
            return "failed: exit status " + std::to_string(r.outcome.status) + ", expected " +
                   std::to_string(r.expectedstatus);
    }
    return "failed";
}

json nullable(const std::optional<std::string>& s) {
    return s ? json(*s) : json(nullptr);
}

json testjson(const TestResult& r) {
    static const char* const kResult[] = {"passed", "step limit", "runtime error", "output",
                                          "status"};
    json one = {{"name", r.name}, {"result", kResult[static_cast<int>(r.verdict)]}};
    switch (r.verdict) {
        case TestVerdict::passed:
            break;
        case TestVerdict::steplimit:
            one["steps"] = r.outcome.steps;
            break;
        case TestVerdict::runtimeerror:
            one["message"] = r.outcome.message;
            one["line"] = r.outcome.line;
            break;
        case TestVerdict::output:
            one["line"] = r.difference.line;
            one["expected"] = nullable(r.difference.expected);
            one["got"] = nullable(r.difference.got);
            break;
        case TestVerdict::status:
            one["status"] = r.outcome.status;
            one["expectedstatus"] = r.expectedstatus;
            break;
    }
    return one;
}

}  // namespace

std::string testlines(const TestRuns& runs, const std::string& prefix) {
    std::string text;
    if (runs.notrun == TestsNotRun::errors)
        return prefix + "tests: not run: the source has errors\n";
    if (runs.notrun == TestsNotRun::refused) return prefix + "tests: not run: " + runs.refusal + "\n";
    for (const TestResult& r : runs.results)
        text += prefix + "test " + r.name + ": " + verdictwords(r) + "\n";
    text += prefix + "tests: " + std::to_string(runs.passed()) + " passed of " +
            std::to_string(runs.results.size()) + "\n";
    return text;
}

void addtests(json& entry, const TestRuns* runs) {
    json list = json::array();
    if (runs)
        for (const TestResult& r : runs->results) list.push_back(testjson(r));
    entry["tests"] = std::move(list);
    entry["testsrun"] = runs ? runs->results.size() : 0;
    entry["testspassed"] = runs ? runs->passed() : 0;
    if (!runs)
        entry["testsnotrun"] = "file error";
    else if (runs->notrun == TestsNotRun::errors)
        entry["testsnotrun"] = "errors";
    else if (runs->notrun == TestsNotRun::refused) {
        entry["testsnotrun"] = "refused";
        entry["refusal"] = runs->refusal;
    }
}
