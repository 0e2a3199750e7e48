/*
 * Folds the record's per-line origins into runs and writes them to the page data in two steps: the
 * form names once, then one short array per run. A run gives its form as a number, an index into
 * those names, so the order of the names has to follow the enum.
 */
#include "views/asmgroups.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// In the order of AsmForm.
constexpr std::array<std::string_view, 15> kForms = {"head", "data", "label",  "assign",  "triad",
                                                     "jump", "scan", "ret",    "compare", "print",
                                                     "fun",  "call", "funend", "start",   "tail"};
static_assert(static_cast<std::size_t>(AsmForm::tail) + 1 == kForms.size());

}  // namespace

std::span<const std::string_view> asmformnames() {
    return kForms;
}

std::vector<AsmGroup> asmgroups(const RunRecord& r, std::size_t shown) {
    std::vector<AsmGroup> out;
    if (!r.asmwritten || !r.asmout) return out;
    const std::vector<AsmOrigin>& o = r.asmout->origins;
    const std::size_t n = std::min(shown, o.size());
    // A template writes its lines for an entry at once, so a run of equal origins is one group.
    for (std::size_t j = 0; j < n; ++j) {
        // Opened with count 0, since the line below counts the opening line too: origins A A B
        // give {0, 2, A} and {2, 1, B}.
        if (out.empty() || !(out.back().origin == o[j])) out.push_back({j, 0, o[j]});
        ++out.back().count;
    }
    return out;
}

void asmgrouppieces(PieceList& ps, const RunRecord& r, std::size_t shown) {
    // Shared, so that the callback given to the list keeps the groups alive after this function
    // returns.
    auto groups = std::make_shared<const std::vector<AsmGroup>>(asmgroups(r, shown));
    ps.add([](TextOut& o) {
        o.raw(",").key("forms").ch('[');
        for (std::size_t k = 0; k < kForms.size(); ++k) (k ? o.ch(',') : o).str(kForms[k]);
        o.raw("],").key("groups");
    });
    ps.list(groups->size(), [groups](TextOut& o, std::size_t i) {
        const AsmGroup& g = (*groups)[i];
        o.ch('[').num(static_cast<std::int64_t>(g.first)).ch(',');
        o.num(static_cast<std::int64_t>(g.count)).ch(',');
        o.num(static_cast<std::int64_t>(g.origin.form)).ch(',').num(g.origin.at).ch(']');
    });
}
