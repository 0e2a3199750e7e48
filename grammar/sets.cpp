// Leftmost (LU) and rightmost (RU) symbol sets of the 15 nonterminals, from the rule rows of
// makegrammar. Gives the lu and ru members of nterms and their counts in lrcount, in the order
// they were first added (tab.txt shows that order) (tab.txt).
#include "grammar/sets.h"

#include <fmt/format.h>

#include <cstddef>
#include <iterator>

namespace {

constexpr std::int32_t kSlots = 101;  // capacity of one set

// One side of the sets: the member array, its count, and its duplicate test.
struct Side {
    std::array<std::int32_t, kSlots> nterm::*set;
    std::int32_t lrpair::*count;
    std::int32_t (*dup)(const Grammar&, std::int32_t, std::int32_t);
};

Side sideof(lrside side) {
    if (side == lrside::lu) return {&nterm::lu, &lrpair::nlu, &dupl};
    return {&nterm::ru, &lrpair::nru, &dupr};
}

// Writes c into the first free slot; a duplicate leaves the count as it was and is overwritten
// by the next candidate. A set holds distinct codes of the 39 grammar symbols, so it never
// reaches its capacity; the test only keeps a malformed grammar inside the table.
void addmember(Grammar& s, const Side& side, std::int32_t i, std::int32_t c) {
    std::int32_t& n = s.lrcount[asindex(i)].*side.count;
    if (n < 0 || n >= kSlots) return;
    (s.nterms[asindex(i)].*side.set)[asindex(n)] = c;
    n = side.dup(s, i, n) + 1;
}

std::int32_t dup(const std::array<std::int32_t, kSlots>& set, std::int32_t slot) {
    if (slot < 0 || slot >= kSlots) return slot;
    for (std::int32_t q = slot - 1; q >= 0; --q)
        if (set[asindex(q)] == set[asindex(slot)]) return slot - 1;
    return slot;
}

void renderside(std::string& out, const Grammar& s, const Side& side) {
    for (std::int32_t i = 0; i <= s.lastnt; ++i) {
        const auto& set = s.nterms[asindex(i)].*side.set;
        for (std::int32_t q = 0; q < s.lrcount[asindex(i)].*side.count; ++q)
            fmt::format_to(std::back_inserter(out), "{}\t", set[asindex(q)]);
        out.append("\r\n");
    }
}

}  // namespace

std::int32_t dupl(const Grammar& s, std::int32_t i, std::int32_t slot) {
    if (i < 0 || i >= kSlots) return slot;
    return dup(s.nterms[asindex(i)].lu, slot);
}

std::int32_t dupr(const Grammar& s, std::int32_t i, std::int32_t slot) {
    if (i < 0 || i >= kSlots) return slot;
    return dup(s.nterms[asindex(i)].ru, slot);
}

void seedlr(Grammar& s) {
    const Side lu = sideof(lrside::lu), ru = sideof(lrside::ru);
    for (std::int32_t i = 0; i <= s.lastnt; ++i) {
        s.lrcount[asindex(i)] = {};
        for (std::int32_t r = 0; r <= s.lastrule; ++r) {
            const auto& row = s.rules[asindex(r)];
            if (row[0] != s.nterms[asindex(i)].sym) continue;
            addmember(s, lu, i, row[1]);
            addmember(s, ru, i, row[asindex(s.rulelen[asindex(r)])]);
        }
    }
}

// A record copies the members of every nonterminal among the members it held at the start of
// its turn; what it gains meanwhile waits for the next pass, while records later in the same
// pass already see it.
std::int32_t closepass(Grammar& s, lrside which) {
    const Side side = sideof(which);
    std::int32_t added = 0;
    for (std::int32_t i = 0; i <= s.lastnt; ++i) {
        const std::int32_t m = s.lrcount[asindex(i)].*side.count;
        for (std::int32_t q = 0; q < m; ++q) {
            const std::int32_t v = (s.nterms[asindex(i)].*side.set)[asindex(q)];
            if (v < PROGRAM) continue;
            const std::int32_t src = findnt(s, v);
            if (src < 0) continue;
            const std::int32_t k = s.lrcount[asindex(src)].*side.count;
            for (std::int32_t p = 0; p < k; ++p) {
                const std::int32_t before = s.lrcount[asindex(i)].*side.count;
                addmember(s, side, i, (s.nterms[asindex(src)].*side.set)[asindex(p)]);
                added += s.lrcount[asindex(i)].*side.count - before;
            }
        }
    }
    return added;
}

std::int32_t closelr(Grammar& s, lrside side) {
    std::int32_t passes = 1;
    while (closepass(s, side) > 0) ++passes;
    return passes;
}

void makelr(Grammar& s) {
    seedlr(s);
    closelr(s, lrside::lu);
    closelr(s, lrside::ru);
}

std::string rendertab(const Grammar& s) {
    std::string out;
    out.append("-------LU----------\r\n");
    renderside(out, s, sideof(lrside::lu));
    out.append("-------RU----------\r\n");
    renderside(out, s, sideof(lrside::ru));
    return out;
}
