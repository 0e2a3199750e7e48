#include "views/overviewrow.h"

#include <algorithm>
#include <span>

#include "platform/encoding.h"
#include "views/names.h"
#include "views/pagefacts.h"
#include "views/stepfacts.h"

namespace {

using json = nlohmann::ordered_json;

json warnings(const std::vector<Warning>& ws) {
    json out = json::array();
    for (const Warning& w : ws)
        out.push_back({{"kind", warningname(w.kind)},
                       {"line", w.line},
                       {"name", platform::cp1251_to_utf8(w.name)},
                       {"firstline", w.firstline}});
    return out;
}

// The sentence of pass 1's error, its action the last one kept: Error1's parts are the top it
// compared and the input; the others' are found in the stack's search, which the page words.
json pass1words(const RunRecord& r) {
    if (!r.actions || r.actions->steps.empty() || !r.grammar) return nullptr;
    const std::span<const TraceStep> all(r.actions->steps);
    const TraceStep& last = all.back();
    if (!last.error || std::string_view(last.error) != "Error1") return nullptr;
    const StepFacts facts = stepfacts(all, *r.grammar, 0);
    const std::int32_t top = facts.steps.back().left;
    if (top == 0) return nullptr;
    return {{"key", "error1"},
            {"params", {{"top", symbolname(top)}, {"input", symbolname(last.input)}}}};
}

// Pass 2's first expectation error: what it would have taken and what it found.
json pass2words(const RunRecord& r, std::size_t message) {
    for (const ErrorNote& note : r.translation.notes) {
        if (note.message != message) continue;
        json accepted = json::array();
        for (std::int32_t c : note.accepted) accepted.push_back(symbolname(c));
        return {{"key", "pass2.expect"},
                {"params",
                 {{"accepted", accepted},
                  {"found", note.found < 0 ? json(nullptr) : json(symbolname(note.found))}}}};
    }
    return nullptr;
}

// The first log line of the run and its sentence.
json firsterror(const RunRecord& r) {
    std::size_t pass2 = 0;
    for (const Delivered& m : r.messages) {
        const std::size_t k = m.pass == 2 ? pass2++ : 0;  // its place among pass 2's, as notes count
        if (m.box) continue;
        json words = nullptr;
        if (m.pass == 1) words = pass1words(r);
        if (m.pass == 2 && pass2kind(m.text) <= Pass2Kind::statement) words = pass2words(r, k);
        json first = {{"line", m.line}, {"pass", m.pass}, {"text", platform::cp1251_to_utf8(m.text)}};
        first["key"] = words.is_null() ? "" : words["key"];
        first["params"] = words.is_null() ? json::object() : words["params"];
        return first;
    }
    return nullptr;
}

// The text of the first lexeme the scanner read (a warning of a text without "#" names it).
std::string firstlexeme(const RunRecord& r) {
    if (!r.scan || r.scan->empty()) return "";
    const ScanMark& m = r.scan->front();
    const std::string_view text = r.source();
    if (m.begin > text.size() || m.end < m.begin) return "";
    return platform::cp1251_to_utf8(text.substr(m.begin, std::min<std::size_t>(m.end, text.size()) - m.begin));
}

json tests(const RunRecord& r) {
    if (!r.tests) return nullptr;
    static constexpr const char* kNotRun[] = {"", "errors", "refused"};
    return {{"run", r.tests->results.size()},
            {"passed", r.tests->passed()},
            {"notrun", kNotRun[static_cast<int>(r.tests->notrun)]},
            {"refusal", r.tests->refusal}};
}

}  // namespace

void overviewrequest(RecordRequest& want, std::size_t limit) {
    want.lines = want.scan = true;
    want.actions = std::max(want.actions, limit);
}

json overviewrow(const RunRecord& r) {
    return {{"translated", r.translated()},
            {"warnings", warnings(r.translation.warnings)},
            {"firstlexeme", firstlexeme(r)},
            {"first", firsterror(r)},
            {"tests", tests(r)}};
}
