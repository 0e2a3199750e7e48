/*
 * Writes the tests as one JSON value, cut into pieces that a PieceList renders later, perhaps by
 * several workers at once. Each test gives an opening piece, then its execution's pieces if it has
 * a record, then a closing piece with its facts; together they form one object, so they must be
 * added in that order. The pieces hold references into the run record, which must outlive the
 * writing.
 */
#include "views/pagetests.h"

#include <memory>
#include <optional>
#include <vector>

#include "views/messagereading.h"
#include "views/pageexecution.h"
#include "views/runfacts.h"

namespace {

const char* verdictname(exec::TestVerdict v) {
    // Indexed by the enum's value, so the names keep the enum's order and a new verdict needs its
    // name here.
    static constexpr const char* kNames[] = {"passed", "step limit", "runtime error", "output",
                                             "status"};
    return kNames[static_cast<int>(v)];
}

const char* notrunname(TestsNotRun n) {
    static constexpr const char* kNames[] = {"", "errors", "refused"};
    return kNames[static_cast<int>(n)];
}

// An absent line becomes null, which keeps it apart from a line that is there but empty.
void line(TextOut& o, const std::optional<std::string>& text) {
    if (text)
        o.cp1251(*text);
    else
        o.raw("null");
}

// A test's result, up to its run.
void result(TextOut& o, const exec::TestResult& t, std::string_view input) {
    o.raw("{").key("name").cp1251(t.name).raw(",").key("verdict").str(verdictname(t.verdict));
    o.raw(",\"line\":").num(t.difference.line).raw(",\"expected\":");
    line(o, t.difference.expected);
    o.raw(",\"got\":");
    line(o, t.difference.got);
    o.raw(",").key("message").str(t.outcome.message);
    writereading(o, t.outcome.message);
    o.raw(",\"status\":").num(t.outcome.status).raw(",\"expectedstatus\":").num(t.expectedstatus);
    o.raw(",\"steps\":").num(static_cast<std::int64_t>(t.outcome.steps));
    o.raw(",\"step\":").num(t.record ? static_cast<std::int64_t>(t.failstep) : -1);
    // Stops after the key: its value comes from the caller, null or the execution's pieces.
    o.raw(",").key("input").cp1251(input).raw(",").key("execution");
}

}  // namespace

void testpieces(PieceList& ps, const RunRecord& r) {
    if (!r.tests) return ps.add([](TextOut& o) { o.raw("null"); });
    const TestRuns& runs = *r.tests;
    static const std::vector<exec::TestCase> none;
    const std::vector<exec::TestCase>& cases = runs.cases ? *runs.cases : none;
    // The facts of each failing test's steps, made once and read when the pieces are written.
    auto facts = std::make_shared<std::vector<std::optional<RunFacts>>>();
    for (const exec::TestResult& t : runs.results)
        facts->push_back(t.record ? runfacts(r, *t.record, t.outcome) : std::nullopt);
    ps.add([&runs](TextOut& o) {
        o.raw("{").key("notrun").str(notrunname(runs.notrun));
        o.raw(",").key("refusal").str(runs.refusal);
        o.raw(",\"steplimit\":").num(static_cast<std::int64_t>(runs.steplimit));
        o.raw(",\"passed\":").num(static_cast<std::int64_t>(runs.passed()));
        o.raw(",").key("results").ch('[');
    });
    for (std::size_t i = 0; i < runs.results.size(); ++i) {
        const exec::TestResult& t = runs.results[i];
        // A result beyond the known cases gets an empty input.
        const std::string_view input = i < cases.size() ? std::string_view(cases[i].input) : "";
        ps.add([&t, i, input](TextOut& o) {
            if (i) o.ch(',');
            result(o, t, input);
            if (!t.record) o.raw("null");
        });
        if (t.record) executionpieces(ps, input, *t.record, t.outcome, t.output);
        // The copied pointer keeps the facts alive after this function has returned; without a
        // record both facts and steps are missing, and null is written.
        ps.add([&r, &t, facts, i](TextOut& o) {
            o.raw(",").key("run");
            putrunfacts(o, (*facts)[i], r, t.record ? &*t.record : nullptr);
            o.ch('}');
        });
    }
    ps.add([](TextOut& o) { o.raw("]}"); });
}
