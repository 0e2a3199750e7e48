// The LTR and RTR conflict triples, from the cells of the matrix that hold equal and less
// (130) or equal and greater (90), each tested against the rule rows. Gives ltr, nltr, rtr,
// nrtr in loop order, the same triples as byte tables over matrix indices (tr.txt).
#include "grammar/triples.h"

#include <fmt/format.h>

#include <cstddef>
#include <iterator>

#include "grammar/grammar.h"

namespace {

// 120 (all three relations) is not an equal here.
bool isequal(std::int32_t v) {
    return v == kEqual || v == kEqualLess || v == kEqualGreater;
}

// Some right-hand side begins with x y.
bool beginswith(const Grammar& s, std::int32_t x, std::int32_t y) {
    for (std::int32_t r = 0; r <= s.lastrule; ++r)
        if (s.rules[asindex(r)][1] == x && s.rules[asindex(r)][2] == y) return true;
    return false;
}

// Some right-hand side of two or more symbols ends with x y.
bool endswith(const Grammar& s, std::int32_t x, std::int32_t y) {
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const std::int32_t n = s.rulelen[asindex(r)];
        if (n >= 2 && s.rules[asindex(r)][asindex(n - 1)] == x &&
            s.rules[asindex(r)][asindex(n)] == y)
            return true;
    }
    return false;
}

void makeltr(Grammar& s) {
    s.nltr = 0;
    for (std::int32_t i = 0; i <= s.lastsym; ++i)
        for (std::int32_t j = 0; j <= s.lastsym; ++j) {
            if (s.mp[asindex(i)][asindex(j)] != kEqualLess) continue;
            for (std::int32_t k = 0; k <= s.lastsym; ++k) {
                if (!isequal(s.mp[asindex(j)][asindex(k)]) ||
                    !beginswith(s, idxsym(s, j), idxsym(s, k)))
                    continue;
                putat(s.ltr, s.nltr, triple{idxsym(s, i), idxsym(s, j), idxsym(s, k)});
                s.ltrset[tripleat(s, i, j, k)] = 1;
            }
        }
}

void makertr(Grammar& s) {
    s.nrtr = 0;
    for (std::int32_t i = 0; i <= s.lastsym; ++i)
        for (std::int32_t j = 0; j <= s.lastsym; ++j) {
            if (s.mp[asindex(i)][asindex(j)] != kEqualGreater) continue;
            for (std::int32_t k = 0; k <= s.lastsym; ++k) {
                if (!isequal(s.mp[asindex(k)][asindex(i)]) ||
                    !endswith(s, idxsym(s, k), idxsym(s, i)))
                    continue;
                putat(s.rtr, s.nrtr, triple{idxsym(s, k), idxsym(s, i), idxsym(s, j)});
                s.rtrset[tripleat(s, k, i, j)] = 1;
            }
        }
}

void renderlist(std::string& out, const std::vector<triple>& list, std::int32_t count) {
    for (std::int32_t t = 0; t < count; ++t) {
        const triple& e = list[asindex(t)];
        fmt::format_to(std::back_inserter(out), "{:>3}\t{:>3}\t{:>3}\r\n", e.first, e.second,
                       e.third);
    }
}

}  // namespace

void maketriples(Grammar& s) {
    const std::size_t cube = tripleat(s, s.lastsym + 2, 0, 0);  // indices 0..lastsym + 1
    s.ltrset.assign(cube, 0);
    s.rtrset.assign(cube, 0);
    makeltr(s);
    makertr(s);
}

std::string rendertr(const Grammar& s) {
    std::string out;
    out.append("-------LTR----------\r\n");
    renderlist(out, s.ltr, s.nltr);
    out.append("-------RTR----------\r\n");
    renderlist(out, s.rtr, s.nrtr);
    return out;
}
