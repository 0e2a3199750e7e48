// The reasons of a matrix cell, found the way the matrix was built: equal where the two symbols
// stand side by side in a rule, less where the row symbol stands before a nonterminal whose LU
// holds the column symbol, greater where a nonterminal whose RU holds the row symbol stands
// before the column symbol; for a conflict, the triples whose pair is the cell's.
#include "grammar/why.h"

#include <algorithm>

namespace {

bool holds(const Grammar& g, std::int32_t nt, bool left, std::int32_t sym) {
    const std::int32_t k = nt - PROGRAM;
    if (k < 0 || k > g.lastnt) return false;
    const auto set = lrset(g, k, left);
    return std::find(set.begin(), set.end(), sym) != set.end();
}

void add(std::vector<CellReason>& out, const CellReason& r) {
    for (const CellReason& e : out)
        if (e.kind == r.kind && e.rule == r.rule && e.nt == r.nt) return;
    out.push_back(r);
}

}  // namespace

std::vector<CellReason> whycell(const Grammar& g, std::int32_t i, std::int32_t j) {
    std::vector<CellReason> out;
    if (i < 0 || j < 0 || i > g.lastsym || j > g.lastsym || relation(g, i, j) == kNone) return out;
    const std::int32_t x = idxsym(g, i), y = idxsym(g, j);
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        const auto& row = g.rules[asindex(r)];
        for (std::int32_t p = 1; p < g.rulelen[asindex(r)]; ++p) {
            const std::int32_t a = row[asindex(p)], b = row[asindex(p + 1)];
            if (a == x && b == y) add(out, {CellReason::equal, r, 0, {}});
            if (a == x && b >= PROGRAM && holds(g, b, true, y))
                add(out, {CellReason::less, r, b, {}});
            if (b == y && a >= PROGRAM && holds(g, a, false, x))
                add(out, {CellReason::greater, r, a, {}});
        }
    }
    for (std::int32_t t = 0; t < g.nltr && asindex(t) < g.ltr.size(); ++t)
        if (g.ltr[asindex(t)].first == x && g.ltr[asindex(t)].second == y)
            out.push_back({CellReason::ltr, -1, 0, g.ltr[asindex(t)]});
    for (std::int32_t t = 0; t < g.nrtr && asindex(t) < g.rtr.size(); ++t)
        if (g.rtr[asindex(t)].second == x && g.rtr[asindex(t)].third == y)
            out.push_back({CellReason::rtr, -1, 0, g.rtr[asindex(t)]});
    return out;
}
