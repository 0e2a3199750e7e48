// The grammar's tables: the built-in grammar (39 rules over 15 nonterminals), the dense numbering
// of its 39 symbols as matrix indices, and what the later routines derive from it (the sets, the
// matrix, the triples). Built once per run, then only read, by both passes at the same time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "lexer/entries.h"

// Precedence relations as the matrix holds them: a cell is the sum of the weights of its
// relations, so 130 is equal and less, 90 equal and greater, 120 all three.
inline constexpr std::int32_t kNone = 0, kEqual = 100, kLess = 30, kGreater = -10;
inline constexpr std::int32_t kEqualLess = kEqual + kLess, kEqualGreater = kEqual + kGreater;

struct nterm {  // a nonterminal with its leftmost and rightmost sets
    std::int32_t sym = 0;
    std::array<std::int32_t, 101> lu{};
    std::array<std::int32_t, 101> ru{};
};

struct lrpair {
    std::int32_t nlu = 0, nru = 0;
};

struct triple {
    std::int32_t first = 0, second = 0, third = 0;
};

// Handle sizes the rule index tells apart: m from 1 to 5 (a rule is at most 5 symbols long).
inline constexpr std::int32_t kShapes = 6;

// ARGLIST -> EXPR, the rule by which the recognizer reduces the first argument of a call on its
// own (grammar.cpp checks that the rule table has it there).
inline constexpr std::int32_t kArgRule = 31;

struct Grammar {
    std::array<std::array<std::int32_t, 12>, 101> rules{};
    std::array<std::int32_t, 101> rulelen{};
    std::int32_t lastrule = 0, maxrhs = 0;
    std::array<nterm, 101> nterms{};
    std::int32_t lastnt = 0, lastkw = 0;
    std::array<lrpair, 101> lrcount{};
    // Row: left symbol, column: right symbol, by matrix index. Rows and columns past lastsym
    // stay 0, so the index of "no symbol" (see symnum) has no relation.
    std::array<std::array<std::int32_t, 101>, 101> mp{};
    std::int32_t lastsym = 0;
    std::vector<triple> ltr, rtr;
    std::int32_t nltr = 0, nrtr = 0;
    // The triples again as byte tables over matrix indices 0..lastsym + 1 (the last one: no
    // symbol), for lookups in constant time.
    std::vector<std::uint8_t> ltrset, rtrset;
    // The rules that may fit a handle of m + 1 cells (those m or m + 1 symbols long), by the
    // matrix index i of their first symbol and m, in table order: rulesbyshape[shapes[n] ..
    // shapes[n + 1] - 1] with n = i * kShapes + m. Built by makegrammar; see rulesforhandle.
    std::vector<std::int32_t> shapes, rulesbyshape;
    // symnum of every code from -1 to 510, by code + 1: one read a cell on every step of pass 1.
    std::array<std::uint8_t, 512> numbers{};
};

namespace grammar_detail {

// The delimiters in the order of their matrix indices, from lastnt + lastkw + 2 on.
inline constexpr std::int32_t kDelims[] = {'+', '-', '*', '/', '=', '>', '<',
                                           '(', ')', ';', '#', ',', '{', '}'};

// Position of each character code in kDelims, or -1; the recognizer asks on every step.
inline constexpr auto kDelimPos = [] {
    std::array<std::int8_t, 128> pos{};
    pos.fill(-1);
    for (std::size_t k = 0; k < std::size(kDelims); ++k)
        pos[static_cast<std::size_t>(kDelims[k])] = static_cast<std::int8_t>(k);
    return pos;
}();

constexpr std::int32_t delimpos(std::int32_t code) {
    return code >= 0 && code < 128 ? kDelimPos[static_cast<std::size_t>(code)] : -1;
}

}  // namespace grammar_detail

// Fills the rule rows, rulelen, lastrule, maxrhs, the nonterminal codes, lastnt and lastkw, and
// indexes the rules by their first symbol and length (shapes, rulesbyshape).
void makegrammar(Grammar& g);

// The rules, in table order, whose first symbol has matrix index `first` and whose length is m
// or m + 1 (1 <= m < kShapes); none for any other m or a negative index.
inline std::span<const std::int32_t> rulesforhandle(const Grammar& g, std::int32_t first,
                                                    std::int32_t m) {
    if (first < 0 || m < 1 || m >= kShapes) return {};
    const auto n = static_cast<std::size_t>(first * kShapes + m);
    if (n + 1 >= g.shapes.size()) return {};
    const auto begin = static_cast<std::size_t>(g.shapes[n]);
    return {g.rulesbyshape.data() + begin, static_cast<std::size_t>(g.shapes[n + 1]) - begin};
}

// The matrix index of a grammar symbol; -1 for a code that is none of the 39 symbols.
inline std::int32_t symidx(const Grammar& g, std::int32_t code) {
    const std::int32_t d = grammar_detail::delimpos(code);
    if (d >= 0) return g.lastnt + g.lastkw + 2 + d;
    if (code >= PROGRAM && code <= PROGRAM + g.lastnt) return code - PROGRAM;
    if (code >= LEX_INT && code <= LEX_INT + g.lastkw) return code - LEX_INT + g.lastnt + 1;
    return -1;  // not a grammar symbol (the end of the source, for one)
}
std::int32_t idxsym(const Grammar& g, std::int32_t index);
// The place of nonterminal `sym` in `nterms`, or -1.
std::int32_t findnt(const Grammar& g, std::int32_t sym);

// The LU (left) or RU set of nonterminal k (0 for PROGRAM), as far as makelr filled it.
inline std::span<const std::int32_t> lrset(const Grammar& g, std::int32_t k, bool left) {
    const nterm& n = g.nterms[static_cast<std::size_t>(k)];
    const lrpair& c = g.lrcount[static_cast<std::size_t>(k)];
    const auto& set = left ? n.lu : n.ru;
    return {set.data(), static_cast<std::size_t>(std::clamp(left ? c.nlu : c.nru, 0, 101))};
}

// The matrix index of a code, where every code that is no grammar symbol (an empty cell, the
// end of the source, the run's initial lex 1) has the index past the last symbol.
inline std::int32_t symnum(const Grammar& g, std::int32_t code) {
    // Past the table every code is no symbol, as its last entry (code 510) is none.
    constexpr auto kLast = static_cast<std::uint32_t>(std::tuple_size_v<decltype(g.numbers)> - 1);
    return g.numbers[std::min(static_cast<std::uint32_t>(code + 1), kLast)];
}

// The precedence relation of the symbols with matrix indices i and j (from symnum).
inline std::int32_t relation(const Grammar& g, std::int32_t i, std::int32_t j) {
    return g.mp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}
// The place of (i, j, k), matrix indices from symnum, in the triple cubes ltrset and rtrset.
inline std::size_t tripleat(const Grammar& g, std::int32_t i, std::int32_t j, std::int32_t k) {
    const auto n = static_cast<std::size_t>(g.lastsym) + 2;
    return (static_cast<std::size_t>(i) * n + static_cast<std::size_t>(j)) * n +
           static_cast<std::size_t>(k);
}
// Whether (i, j, k) is a stored LTR / RTR triple. Before maketriples the sets are empty, and
// nothing is a triple.
inline bool isltr(const Grammar& g, std::int32_t i, std::int32_t j, std::int32_t k) {
    const std::size_t pos = tripleat(g, i, j, k);
    return pos < g.ltrset.size() && g.ltrset[pos] != 0;
}
inline bool isrtr(const Grammar& g, std::int32_t i, std::int32_t j, std::int32_t k) {
    const std::size_t pos = tripleat(g, i, j, k);
    return pos < g.rtrset.size() && g.rtrset[pos] != 0;
}

// Fills `numbers` from symidx once lastsym is known (makematrix calls it).
void numbersymbols(Grammar& g);

// The four builds in their order; what the run does before the passes.
void buildgrammar(Grammar& g);
// The built-in grammar, built once for the whole process (on first use) and then only read.
std::shared_ptr<const Grammar> builtingrammar();
