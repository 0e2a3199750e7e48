// The simple-precedence matrix of the built-in grammar, from its rule rows and the LU and RU
// sets. Gives lastsym and mp (row: left symbol, column: right symbol, by matrix index; a cell
// holds the sum of the weights of its relations) (mp.txt).
#include "grammar/matrix.h"

#include <fmt/format.h>

#include <cstddef>
#include <iterator>

#include "grammar/grammar.h"

namespace {

constexpr std::int32_t kRowEnd = -1;

// Every symbol of a rule row is a grammar symbol, so its index lies in 0..lastsym.
std::int32_t& cell(Grammar& s, std::int32_t x, std::int32_t y) {
    return s.mp[asindex(symidx(s, x))][asindex(symidx(s, y))];
}

void equalpass(Grammar& s) {
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const auto& row = s.rules[asindex(r)];
        for (std::int32_t j = 1; j <= s.rulelen[asindex(r)] - 1; ++j)
            cell(s, row[asindex(j)], row[asindex(j + 1)]) = kEqual;
    }
}

// X before a nonterminal B: X is less than every member of LU(B).
void lesspass(Grammar& s) {
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const auto& row = s.rules[asindex(r)];
        for (std::int32_t j = 1; j <= s.maxrhs; ++j) {
            const std::int32_t b = row[asindex(j + 1)];
            if (b == kRowEnd) break;
            if (b < PROGRAM) continue;
            const std::int32_t k = findnt(s, b);
            if (k < 0) continue;
            for (std::int32_t q = 0; q < s.lrcount[asindex(k)].nlu; ++q) {
                std::int32_t& c = cell(s, row[asindex(j)], s.nterms[asindex(k)].lu[asindex(q)]);
                if (c == kEqual)
                    c = kEqualLess;
                else if (c == 0)
                    c = kLess;
            }
        }
    }
}

// A nonterminal A before Y: every member of RU(A) is greater than Y itself. A greater never
// goes over a less, so a cell with less and greater, but not equal, holds 30.
void greaterpass(Grammar& s) {
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const auto& row = s.rules[asindex(r)];
        for (std::int32_t j = 1; j <= s.maxrhs; ++j) {
            const std::int32_t y = row[asindex(j + 1)];
            if (y == kRowEnd) break;
            const std::int32_t a = row[asindex(j)];
            if (a < PROGRAM) continue;
            const std::int32_t k = findnt(s, a);
            if (k < 0) continue;
            for (std::int32_t q = 0; q < s.lrcount[asindex(k)].nru; ++q) {
                std::int32_t& c = cell(s, s.nterms[asindex(k)].ru[asindex(q)], y);
                if (c == kEqual)
                    c = kEqualGreater;
                else if (c == kEqualLess)
                    c = kEqualLess + kGreater;
                else if (c == 0)
                    c = kGreater;
            }
        }
    }
}

}  // namespace

void makematrix(Grammar& s) {
    s.lastsym = s.lastnt + s.lastkw + 15;
    numbersymbols(s);
    for (auto& row : s.mp) row.fill(0);  // also past lastsym: "no symbol" has no relation
    equalpass(s);
    lesspass(s);
    greaterpass(s);
}

std::string rendermp(const Grammar& s) {
    std::string out;
    out.reserve(asindex(s.lastsym + 1) * (asindex(s.lastsym + 1) * 6 + 2));
    for (std::int32_t i = 0; i <= s.lastsym; ++i) {
        for (std::int32_t j = 0; j <= s.lastsym; ++j)
            fmt::format_to(std::back_inserter(out), "{:>5}\t", s.mp[asindex(i)][asindex(j)]);
        out.append("\r\n");
    }
    return out;
}
