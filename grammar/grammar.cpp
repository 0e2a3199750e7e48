// The built-in grammar (39 rules over 15 nonterminals) as rule rows, and the dense numbering of
// its 39 symbols as matrix indices. Takes nothing; gives rules, rulelen, lastrule, maxrhs, the
// nonterminal codes of nterms, lastnt and lastkw, the rules indexed by first symbol and
// length, and the maps symidx and idxsym.
#include "grammar/grammar.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"

namespace {

constexpr std::int32_t kEnd = -1;    // ends a right-hand side inside a rule row
constexpr std::size_t kLongest = 5;  // the longest right-hand side

struct Rule {
    std::int32_t lhs;
    std::array<std::int32_t, kLongest> rhs;  // cells after the last symbol are 0
};

// Rule r becomes row r. The order is binding: the leftmost and rightmost sets are gathered in
// it (tab.txt shows that order) and the recognizer searches the rules in it. A comparison of
// two characters is two delimiter lexemes here ("==" is '=' '=').
constexpr Rule kRules[] = {
    /*  0 */ {PROGRAM, {'#', FUNCLIST, MAINFUNC}},
    /*  1 */ {PROGRAM, {'#', MAINFUNC}},
    /*  2 */ {FUNCLIST, {FUNC}},
    /*  3 */ {FUNCLIST, {FUNCLIST, FUNC}},
    /*  4 */ {FUNC, {LEX_INT, IDENT, PARAMS, BLOCK}},
    /*  5 */ {PARAMS, {'(', ')'}},
    /*  6 */ {PARAMS, {'(', DECLLIST, ')'}},
    /*  7 */ {DECLLIST, {LEX_INT, IDENT}},
    /*  8 */ {DECLLIST, {DECLLIST, ',', LEX_INT, IDENT}},
    /*  9 */ {BLOCK, {'{', STMTLIST, ';', '}'}},
    /* 10 */ {MAINFUNC, {LEX_VOID, LEX_MAIN, '(', ')', BLOCK}},
    /* 11 */ {MAINFUNC, {LEX_INT, LEX_MAIN, '(', ')', BLOCK}},
    /* 12 */ {STMTLIST, {STMT}},
    /* 13 */ {STMTLIST, {STMTLIST, ';', STMT}},
    /* 14 */ {STMTLIST, {DECLLIST, ';', STMT}},
    /* 15 */ {STMT, {IDENT, '=', EXPR}},
    /* 16 */ {STMT, {LEX_SCAN, IDENT}},
    /* 17 */ {STMT, {LEX_PRINT, '(', EXPR, ')'}},
    /* 18 */ {STMT, {LEX_RETURN, '(', EXPR, ')'}},
    /* 19 */ {STMT, {LEX_IF, '(', COND, ')', BLOCK}},
    /* 20 */ {EXPR, {TERM}},
    /* 21 */ {EXPR, {EXPR, '+', TERM}},
    /* 22 */ {EXPR, {EXPR, '-', TERM}},
    /* 23 */ {TERM, {FACTOR}},
    /* 24 */ {TERM, {TERM, '*', FACTOR}},
    /* 25 */ {TERM, {TERM, '/', FACTOR}},
    /* 26 */ {FACTOR, {LEX_NUMBER}},
    /* 27 */ {FACTOR, {'(', EXPR, ')'}},
    /* 28 */ {FACTOR, {IDENT}},
    /* 29 */ {FACTOR, {IDENT, '(', ')'}},
    /* 30 */ {FACTOR, {IDENT, '(', ARGLIST, ')'}},
    /* 31 */ {ARGLIST, {EXPR}},
    /* 32 */ {ARGLIST, {ARGLIST, ',', EXPR}},
    /* 33 */ {COND, {EXPR, '=', '=', EXPR}},
    /* 34 */ {COND, {EXPR, '>', EXPR}},
    /* 35 */ {COND, {EXPR, '>', '=', EXPR}},
    /* 36 */ {COND, {EXPR, '<', EXPR}},
    /* 37 */ {COND, {EXPR, '<', '=', EXPR}},
    /* 38 */ {IDENT, {LEX_IDENT}},
};
static_assert(std::size(kRules) == 39, "the grammar has 39 rules, 0..38");
static_assert(kRules[kArgRule].lhs == ARGLIST && kRules[kArgRule].rhs[0] == EXPR &&
              kRules[kArgRule].rhs[1] == 0);

constexpr std::int32_t kLastNt = IDENT - PROGRAM;      // 14
constexpr std::int32_t kLastKw = LEX_IDENT - LEX_INT;  // 9
constexpr std::int32_t kMaxRhs = 7;

using grammar_detail::kDelims;
static_assert(std::size(kDelims) == 14, "14 delimiters, indices 25..38");

constexpr std::int32_t delimpos(std::int32_t code) {
    return grammar_detail::delimpos(code);
}

constexpr bool issymbol(std::int32_t code) {
    return (code >= PROGRAM && code <= IDENT) || (code >= LEX_INT && code <= LEX_IDENT) ||
           delimpos(code) >= 0;
}

constexpr std::int32_t rhslen(const Rule& r) {
    std::int32_t n = 0;
    while (static_cast<std::size_t>(n) < kLongest && r.rhs[static_cast<std::size_t>(n)] != 0) ++n;
    return n;
}

// Every rule has a nonterminal on the left and one or more grammar symbols on the right, so
// the later passes can index the matrix with any symbol of a row.
constexpr bool wellformed() {
    for (const Rule& r : kRules) {
        if (r.lhs < PROGRAM || r.lhs > IDENT || rhslen(r) == 0) return false;
        for (std::int32_t j = 0; j < rhslen(r); ++j)
            if (!issymbol(r.rhs[static_cast<std::size_t>(j)])) return false;
        for (std::size_t j = static_cast<std::size_t>(rhslen(r)); j < kLongest; ++j)
            if (r.rhs[j] != 0) return false;
    }
    return true;
}
static_assert(wellformed(), "a rule row holds grammar symbols only");
// The row (12 cells) holds the longest rule with its end marker, and the less and greater
// passes, which look up to position maxrhs + 1, always meet the end marker first.
static_assert(kLongest + 2 <= 12 && kLongest < static_cast<std::size_t>(kMaxRhs));
static_assert(static_cast<std::int32_t>(kLongest) + 1 == kShapes, "the index has every length");

// Indexes the rules by the matrix index of their first symbol and the handle sizes they may
// fit; needs lastnt and lastkw. Within a slot the rules keep table order, the order the
// recognizer tries them in.
void indexrules(Grammar& g) {
    const auto shapes = static_cast<std::size_t>(kShapes);
    const std::size_t slots = g.mp.size() * shapes;
    g.shapes.assign(slots + 1, 0);
    g.rulesbyshape.clear();
    for (std::size_t n = 0; n < slots; ++n) {
        g.shapes[n] = static_cast<std::int32_t>(g.rulesbyshape.size());
        const auto first = static_cast<std::int32_t>(n / shapes);
        const auto m = static_cast<std::int32_t>(n % shapes);
        for (std::int32_t r = 0; m > 0 && r <= g.lastrule; ++r) {
            const std::int32_t len = g.rulelen[static_cast<std::size_t>(r)];
            if (symidx(g, g.rules[static_cast<std::size_t>(r)][1]) == first &&
                (len == m || len == m + 1))
                g.rulesbyshape.push_back(r);
        }
    }
    g.shapes[slots] = static_cast<std::int32_t>(g.rulesbyshape.size());
}

}  // namespace

void makegrammar(Grammar& s) {
    for (std::size_t r = 0; r < std::size(kRules); ++r) {
        auto& row = s.rules[r];
        const std::int32_t n = rhslen(kRules[r]);
        row.fill(0);
        row[0] = kRules[r].lhs;
        for (std::int32_t j = 0; j < n; ++j)
            row[static_cast<std::size_t>(j) + 1] = kRules[r].rhs[static_cast<std::size_t>(j)];
        row[static_cast<std::size_t>(n) + 1] = kEnd;
        s.rulelen[r] = n;
    }
    s.lastrule = static_cast<std::int32_t>(std::size(kRules)) - 1;
    s.maxrhs = kMaxRhs;
    for (std::int32_t k = 0; k <= kLastNt; ++k)
        s.nterms[static_cast<std::size_t>(k)].sym = PROGRAM + k;
    s.lastnt = kLastNt;
    s.lastkw = kLastKw;
    indexrules(s);
}

void numbersymbols(Grammar& g) {
    for (std::size_t k = 0; k < g.numbers.size(); ++k) {
        const std::int32_t i = symidx(g, static_cast<std::int32_t>(k) - 1);
        g.numbers[k] = static_cast<std::uint8_t>(i >= 0 && i <= g.lastsym ? i : g.lastsym + 1);
    }
}

void buildgrammar(Grammar& g) {
    makegrammar(g);
    makelr(g);
    makematrix(g);
    maketriples(g);
}

std::shared_ptr<const Grammar> builtingrammar() {
    static const std::shared_ptr<const Grammar> grammar = [] {
        auto g = std::make_shared<Grammar>();
        buildgrammar(*g);
        return std::shared_ptr<const Grammar>(std::move(g));
    }();
    return grammar;
}

std::int32_t idxsym(const Grammar& s, std::int32_t index) {
    const std::int32_t words = s.lastnt + 1;
    const std::int32_t delims = s.lastnt + s.lastkw + 2;
    if (index >= 0 && index < words) return index + PROGRAM;
    if (index >= words && index < delims) return index - words + LEX_INT;
    if (index >= delims && index < delims + static_cast<std::int32_t>(std::size(kDelims)))
        return kDelims[static_cast<std::size_t>(index - delims)];
    return 0;
}

std::int32_t findnt(const Grammar& g, std::int32_t sym) {
    for (std::int32_t k = 0; k <= g.lastnt; ++k)
        if (g.nterms[asindex(k)].sym == sym) return k;
    return -1;
}
