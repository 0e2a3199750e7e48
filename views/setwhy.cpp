/*
 * Finds why a symbol is in a set by going through the nonterminal's rules in order: a rule with
 * the symbol itself at the end asked for wins at once, and indirect ones are only remembered
 * meanwhile.
 */
#include "views/setwhy.h"

#include <algorithm>

namespace {

bool inset(const Grammar& g, std::int32_t nt, bool left, std::int32_t sym) {
    const std::int32_t k = nt - PROGRAM;
    if (k < 0 || k > g.lastnt) return false;
    const auto set = lrset(g, k, left);
    return std::find(set.begin(), set.end(), sym) != set.end();
}

}  // namespace

std::optional<SetReason> whyinset(const Grammar& g, std::int32_t k, bool left, std::int32_t sym) {
    if (k < 0 || k > g.lastnt || !inset(g, PROGRAM + k, left, sym)) return std::nullopt;
    const std::int32_t nt = g.nterms[asindex(k)].sym;
    std::optional<SetReason> through, throughself;
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        const auto& row = g.rules[asindex(r)];
        if (row[0] != nt || g.rulelen[asindex(r)] < 1) continue;
        // Symbols start at row[1], after the left side: for length 3 the ends are row[1] and
        // row[3].
        const std::int32_t end = row[asindex(left ? 1 : g.rulelen[asindex(r)])];
        if (end == sym) return SetReason{r, 0};
        if (end >= PROGRAM && inset(g, end, left, sym)) {
            auto& slot = end == nt ? throughself : through;
            if (!slot) slot = SetReason{r, end};
        }
    }
    return through ? through : throughself;
}
