/*
 * Words test results in two forms: lines of text for a person and JSON keys for the summary.
 * testlines builds its lines from verdictwords, which picks a sentence by verdict and fills its
 * placeholders, in the catalog's language when there is one. addtests builds its list from
 * testjson, which uses fixed English words whatever the language. Both also say why no test ran,
 * going by notrun.
 */
#include "cli/testreport.h"

#include "views/messagereading.h"
#include "views/wording.h"

namespace {

using json = nlohmann::ordered_json;
using exec::TestResult;
using exec::TestVerdict;

std::string quoted(const std::optional<std::string>& line) {
    return "'" + *line + "'";
}

// A runtime error in another language is said by its reading (the program's message is kept in
// English where it has none).
std::string runtimewords(const exec::Outcome& outcome, const Catalog* words) {
    // Without a catalog no reading is tried. A reading carries a key and named numbers, which fill
    // the placeholders of the sentence for that key.
    const std::optional<MessageReading> reading =
        words ? readmessage(outcome.message) : std::nullopt;
    if (!reading) return outcome.message;
    nlohmann::json numbers = nlohmann::json::object();
    for (const auto& [name, n] : reading->numbers) numbers[name] = n;
    return fillsaid(words->say(reading->key, outcome.message), numbers);
}

std::string verdictwords(const TestResult& r, const Catalog* words) {
    const exec::LineDifference& d = r.difference;
    // The values for all the sentences below are prepared together, whatever the verdict. A
    // missing line becomes "" here because quoted() dereferences its argument and must not get an
    // empty optional.
    const nlohmann::json p = {{"steps", r.outcome.steps},
                              {"message", runtimewords(r.outcome, words)},
                              {"line", d.line},
                              {"expected", d.expected ? quoted(d.expected) : ""},
                              {"got", d.got ? quoted(d.got) : ""},
                              {"status", r.outcome.status},
                              {"expectedstatus", r.expectedstatus}};
    const auto say = [&](std::string_view key, std::string_view english) {
        return fillsaid(sayin(words, key, english), p);
    };
    switch (r.verdict) {
        case TestVerdict::passed:
            return say("cli.test.passed", "passed");
        case TestVerdict::steplimit:
            return say("cli.test.steplimit", "failed: step limit reached ({steps} steps)");
        case TestVerdict::runtimeerror:
            return say("cli.test.runtime", "failed: {message}");
        case TestVerdict::output:
            if (d.expected && d.got)
                return say("cli.test.output",
                           "failed: line {line} of the output: expected {expected}, got {got}");
            if (d.expected)
                return say("cli.test.output.ended",
                           "failed: line {line} of the output: expected {expected}, but the "
                           "output ended");
            return say("cli.test.output.more",
                       "failed: line {line} of the output: got {got}, but the expected output "
                       "had ended");
        case TestVerdict::status:
            return say("cli.test.status",
                       "failed: exit status {status}, expected {expectedstatus}");
    }
    // Reached only by a verdict value without a case above.
    return say("cli.test.failed", "failed");
}

// null marks a side that had ended, distinct from "" for an empty line.
json nullable(const std::optional<std::string>& s) {
    return s ? json(*s) : json(nullptr);
}

json testjson(const TestResult& r) {
    // Indexed by the verdict's number, so these words must follow the order of TestVerdict; a new
    // verdict needs a word here and a case below.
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
            // The message stays as the outcome holds it, where verdictwords may translate it.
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

std::string testlines(const TestRuns& runs, const std::string& prefix, const Catalog* words) {
    const auto say = [&](std::string_view key, std::string_view english, const nlohmann::json& p) {
        return prefix + fillsaid(sayin(words, key, english), p) + "\n";
    };
    // When no test ran, one line says why and no total follows.
    if (runs.notrun == TestsNotRun::errors)
        return say("cli.test.notrun.errors", "tests: not run: the source has errors", {});
    if (runs.notrun == TestsNotRun::refused)
        return say("cli.test.notrun.refused", "tests: not run: {refusal}",
                   {{"refusal", runs.refusal}});
    std::string text;
    // verdictwords yields a finished sentence that becomes {result}; in English with prefix "a: ",
    // a passed t2 gives "a: test t2: passed".
    for (const TestResult& r : runs.results)
        text += say("cli.test.line", "test {name}: {result}",
                    {{"name", r.name}, {"result", verdictwords(r, words)}});
    return text + say("cli.test.total", "tests: {passed} passed of {run}",
                      {{"passed", runs.passed()}, {"run", runs.results.size()}});
}

void addtests(json& entry, const TestRuns* runs) {
    // These three keys are written in every case, with an empty list and zeros when `runs` is
    // null, so a reader can rely on them.
    json list = json::array();
    if (runs)
        for (const TestResult& r : runs->results) list.push_back(testjson(r));
    entry["tests"] = std::move(list);
    entry["testsrun"] = runs ? runs->results.size() : 0;
    entry["testspassed"] = runs ? runs->passed() : 0;
    // A null `runs` has to be ruled out before notrun is read.
    if (!runs)
        entry["testsnotrun"] = "file error";
    else if (runs->notrun == TestsNotRun::errors)
        entry["testsnotrun"] = "errors";
    else if (runs->notrun == TestsNotRun::refused) {
        entry["testsnotrun"] = "refused";
        entry["refusal"] = runs->refusal;
    }
}
