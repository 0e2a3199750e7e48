/*
 * Sums up one run as a JSON object in two steps around that run. overviewrequest is called before
 * it, to have the lines, the scan and enough actions recorded; overviewrow is called on the
 * finished record and gathers the facts from its translation, messages, scan and tests. Parts the
 * record lacks become null or an empty string, so the row has the same keys for every source.
 */
#include "views/overviewrow.h"

#include <algorithm>
#include <limits>

#include "platform/encoding.h"
#include "views/errorwords.h"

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

// The first log line of the run and its sentence (all the actions recorded are the row's).
json firsterror(const RunRecord& r) {
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
        const Delivered& m = r.messages[i];
        // Boxes are passed over but still counted: i stays the place in the full message list,
        // which errorwords is given with the record.
        if (m.box) continue;
        return {{"line", m.line},
                {"pass", m.pass},
                {"text", platform::cp1251_to_utf8(m.text)},
                {"words", errorwords(r, i, std::numeric_limits<std::size_t>::max())}};
    }
    return nullptr;
}

// The text of the first lexeme the scanner read (a warning of a text without "#" names it).
std::string firstlexeme(const RunRecord& r) {
    if (!r.scan || r.scan->empty()) return "";
    const ScanMark& m = r.scan->front();
    const std::string_view text = r.source();
    if (m.begin > text.size() || m.end < m.begin) return "";
    // The end is held to the text's size: in a text of 10 bytes, a mark from 8 to 12 gives the 2
    // bytes left.
    return platform::cp1251_to_utf8(text.substr(m.begin, std::min<std::size_t>(m.end, text.size()) - m.begin));
}

json tests(const RunRecord& r) {
    if (!r.tests) return nullptr;
    // Indexed by the value of notrun, so the order here must follow that enumeration.
    static constexpr const char* kNotRun[] = {"", "errors", "refused"};
    return {{"run", r.tests->results.size()},
            {"passed", r.tests->passed()},
            {"notrun", kNotRun[static_cast<int>(r.tests->notrun)]},
            {"refusal", r.tests->refusal}};
}

}  // namespace

void overviewrequest(RecordRequest& want, std::size_t limit) {
    want.lines = want.scan = true;
    // Only ever raises the number, so a larger one already asked for stays.
    want.actions = std::max(want.actions, limit);
}

json overviewrow(const RunRecord& r) {
    return {{"translated", r.translated()},
            {"warnings", warnings(r.translation.warnings)},
            {"firstlexeme", firstlexeme(r)},
            {"first", firsterror(r)},
            {"tests", tests(r)}};
}
