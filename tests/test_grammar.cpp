// The built-in grammar and its precedence relations: rule rows and numbering, the LU and RU
// sets with their closure passes, the matrix, the conflict triples, and the three report files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "grammar/grammar.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "grammar/why.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

using Codes = std::vector<std::int32_t>;

// Copies the whole fixed-width row: the left side, the right side, the -1 that ends it and the
// zeros after it. Comparing rows therefore also checks the unused cells.
Codes row(const Grammar& s, std::int32_t r) {
    const auto& cells = s.rules[static_cast<std::size_t>(r)];
    return Codes(cells.begin(), cells.end());
}

// The sets are fixed arrays with a separate count, so only the first nlu or nru slots are members.
// The index i is the nonterminal's code minus 400.
Codes members(const Grammar& s, std::int32_t i, lrside side) {
    const auto& t = s.nterms[static_cast<std::size_t>(i)];
    const auto& c = s.lrcount[static_cast<std::size_t>(i)];
    if (side == lrside::lu) return Codes(t.lu.begin(), t.lu.begin() + c.nlu);
    return Codes(t.ru.begin(), t.ru.begin() + c.nru);
}

// Takes symbol codes, not matrix indices. A code outside the grammar becomes index 39, which has
// no relation with anything.
std::int32_t rel(const Grammar& s, std::int32_t x, std::int32_t y) {
    return relation(s, symnum(s, x), symnum(s, y));
}

// The triple lookups by symbol codes.
bool ltr(const Grammar& s, std::int32_t x, std::int32_t y, std::int32_t z) {
    return isltr(s, symnum(s, x), symnum(s, y), symnum(s, z));
}
bool rtr(const Grammar& s, std::int32_t x, std::int32_t y, std::int32_t z) {
    return isrtr(s, symnum(s, x), symnum(s, y), symnum(s, z));
}

// Flattens the first count triples into one list, three codes for each, so that two triples give
// six entries. The count is passed separately because the list's own size is not what says how
// many are valid.
Codes asCodes(const std::vector<triple>& list, std::int32_t count) {
    Codes out;
    for (std::int32_t t = 0; t < count; ++t) {
        const triple& e = list[static_cast<std::size_t>(t)];
        out.insert(out.end(), {e.first, e.second, e.third});
    }
    return out;
}

// Everything the four routines build, for comparing two builds .
struct Tables {
    // Taking the types from Grammar makes the comparison cover the whole arrays, cells past the
    // used part included. The LU and RU sets and the triples are held as their counted members
    // only.
    decltype(Grammar::rules) rules;
    decltype(Grammar::rulelen) rulelen;
    std::vector<Codes> lu, ru;
    decltype(Grammar::mp) mp;
    Codes ltr, rtr;
    std::vector<std::uint8_t> ltrset, rtrset;
    bool operator==(const Tables&) const = default;
};

Tables tables(const Grammar& s) {
    // The initializers follow the order of the members of Tables; the two empty ones are lu and
    // ru, which the loop fills. A member added to Tables needs its place here too.
    Tables t{s.rules,  s.rulelen, {}, {}, s.mp, asCodes(s.ltr, s.nltr), asCodes(s.rtr, s.nrtr),
             s.ltrset, s.rtrset};
    // lastnt is the index of the last nonterminal, not a count, so the loop includes it.
    for (std::int32_t i = 0; i <= s.lastnt; ++i) {
        t.lu.push_back(members(s, i, lrside::lu));
        t.ru.push_back(members(s, i, lrside::ru));
    }
    return t;
}

// The 39 grammar symbols in index order.
Codes allsymbols() {
    // The position in this list is the expected matrix index: nonterminals take 0 to 14, the codes
    // 300 to 309 take 15 to 24, and the single characters take 25 to 38. Reordering the characters
    // would break the numbering tests.
    Codes c;
    for (std::int32_t k = 400; k <= 414; ++k) c.push_back(k);
    for (std::int32_t k = 300; k <= 309; ++k) c.push_back(k);
    for (std::int32_t k : {'+', '-', '*', '/', '=', '>', '<', '(', ')', ';', '#', ',', '{', '}'})
        c.push_back(k);
    return c;
}

}  // namespace

// ---- rule rows and numbering ----

TEST(Grammar, RowsCountsAndBounds) {
    const Grammar& s = builtgrammar();
    // Rule 0 reads 400 -> 35 401 405. The left side is in cell 0, the right side starts at cell 1,
    // and -1 closes it.
    EXPECT_EQ(row(s, 0), (Codes{400, 35, 401, 405, -1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(s, 38), (Codes{414, 309, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // "==" is two "=" lexemes in the grammar.
    EXPECT_EQ(row(s, 33), (Codes{413, 409, 61, 61, 409, -1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Codes(s.rulelen.begin(), s.rulelen.begin() + 39),
              (Codes{3, 2, 1, 2, 4, 2, 3, 2, 4, 4, 5, 5, 1, 3, 3, 3, 2, 4, 4, 5,
                     1, 3, 3, 1, 3, 3, 1, 3, 1, 3, 4, 1, 3, 4, 3, 4, 3, 4, 1}));
    // rulelen counts the right side only, so the end mark is one cell past it: rule 0 has length 3
    // and its -1 in cell 4.
    for (std::int32_t r = 0; r <= 38; ++r)
        EXPECT_EQ(s.rules[r][s.rulelen[r] + 1], -1) << "rule " << r;
    EXPECT_EQ(s.lastrule, 38);
    EXPECT_EQ(s.maxrhs, 7);
    EXPECT_EQ(s.lastnt, 14);
    EXPECT_EQ(s.lastkw, 9);
    for (std::int32_t k = 0; k <= 14; ++k) EXPECT_EQ(s.nterms[k].sym, 400 + k);
    // The slot after the last nonterminal stays 0.
    EXPECT_EQ(s.nterms[15].sym, 0);
}

TEST(Grammar, ElseIsInNoRule) {
    const Grammar& s = builtgrammar();
    // Starting at cell 0 checks the left side as well as the right side.
    for (std::int32_t r = 0; r <= s.lastrule; ++r)
        for (std::int32_t j = 0; j <= s.rulelen[r]; ++j) EXPECT_NE(s.rules[r][j], 303);
}

// Checks both directions of the mapping and both round trips, so no two symbols can share an
// index. For example "+" (43) follows 15 nonterminals and 10 keywords and gets 25.
TEST(Grammar, NumberingIsDenseAndInvertible) {
    const Grammar& s = builtgrammar();
    const Codes syms = allsymbols();
    // The size is asserted first because the loop below indexes syms up to 38.
    ASSERT_EQ(syms.size(), 39u);
    for (std::int32_t i = 0; i <= 38; ++i) {
        EXPECT_EQ(symidx(s, syms[i]), i) << syms[i];
        EXPECT_EQ(idxsym(s, i), syms[i]) << i;
        EXPECT_EQ(symidx(s, idxsym(s, i)), i);
        EXPECT_EQ(idxsym(s, symidx(s, syms[i])), syms[i]);
    }
    const std::map<std::int32_t, std::int32_t> listed = {
        {400, 0}, {414, 14}, {300, 15}, {303, 18}, {309, 24}, {43, 25}, {35, 35}, {125, 38}};
    for (auto [code, index] : listed) EXPECT_EQ(symidx(s, code), index) << code;
}

TEST(Grammar, CodesOutsideTheGrammarHaveNoIndex) {
    const Grammar& s = builtgrammar();
    // Many of these codes lie right beside valid ones: 299 and 310 around the keywords, 399 and
    // 415 around the nonterminals, 124 and 126 around "}".
    for (std::int32_t code : {-1, 0, 26, 33, 34, 46, 63, 124, 126, 299, 310, 399, 415, 1000})
        EXPECT_EQ(symidx(s, code), -1) << code;
    for (std::int32_t index : {-1000, -1, 39, 40, 100, 1000})
        EXPECT_EQ(idxsym(s, index), 0) << index;
    // As matrix indices they are all the one past the last symbol, which has no relation.
    for (std::int32_t code : {-1, 0, 1, 26, 299, 415, 1000}) {
        EXPECT_EQ(symnum(s, code), 39) << code;
        // The loop runs to 39, so the outside index is also tested against itself.
        for (std::int32_t k = 0; k <= 39; ++k) {
            EXPECT_EQ(relation(s, 39, k), kNone) << k;
            EXPECT_EQ(relation(s, k, 39), kNone) << k;
        }
    }
    for (std::int32_t code : allsymbols()) EXPECT_EQ(symnum(s, code), symidx(s, code)) << code;
}

// ---- LU and RU ----

TEST(Sets, MembersOfEveryNonterminalInFileOrder) {
    // Each pair is LU then RU, and the order inside a set counts, because vectors are compared.
    // Seeds come before what the closure adds: rule 0 ends in 405, so RU(400) starts with 405, and
    // 406 and 125, which RU(405) holds, come after it.
    const Grammar& s = builtgrammar();
    const std::vector<std::pair<Codes, Codes>> expected = {
        {{35}, {405, 406, 125}},
        {{402, 401, 300}, {402, 406, 125}},
        {{300}, {406, 125}},
        {{300, 403}, {414, 309}},
        {{40}, {41}},
        {{301, 300}, {406, 125}},
        {{123}, {125}},
        {{408, 407, 403, 414, 306, 305, 307, 302, 300, 309},
         {408, 409, 414, 41, 406, 410, 309, 125, 411, 308}},
        {{414, 306, 305, 307, 302, 309}, {409, 414, 41, 406, 410, 309, 125, 411, 308}},
        {{410, 409, 411, 308, 40, 414, 309}, {410, 411, 308, 41, 414, 309}},
        {{411, 410, 308, 40, 414, 309}, {411, 308, 41, 414, 309}},
        {{308, 40, 414, 309}, {308, 41, 414, 309}},
        {{409, 412, 410, 411, 308, 40, 414, 309}, {409, 410, 411, 308, 41, 414, 309}},
        {{409, 410, 411, 308, 40, 414, 309}, {409, 410, 411, 308, 41, 414, 309}},
        {{309}, {309}},
    };
    for (std::int32_t i = 0; i <= 14; ++i) {
        EXPECT_EQ(members(s, i, lrside::lu), expected[i].first) << "LU of " << 400 + i;
        EXPECT_EQ(members(s, i, lrside::ru), expected[i].second) << "RU of " << 400 + i;
    }
}

TEST(Sets, SeedingAddsADuplicateOnlyOnce) {
    Grammar s;
    makegrammar(s);
    // Seeding takes the first and last right-side symbols of the rules and needs the rows that
    // makegrammar builds. No closure has run yet, so COND holds 409 alone: its rules begin and end
    // with EXPR, and the repeats are dropped.
    seedlr(s);
    EXPECT_EQ(members(s, STMT - 400, lrside::ru), (Codes{409, 414, 41, 406}));  // 17, 18 end in 41
    EXPECT_EQ(members(s, COND - 400, lrside::lu), (Codes{409}));
    EXPECT_EQ(members(s, COND - 400, lrside::ru), (Codes{409}));
}

TEST(Sets, ClosuresTakeThreeAndFourPasses) {
    Grammar s;
    makegrammar(s);
    seedlr(s);
    // The result counts passes including the last one, which adds nothing and so ends the loop.
    EXPECT_EQ(closelr(s, lrside::lu), 3);

    // RU: two growing passes, then a third whose only addition is 308 to RU(STMTLIST), which
    // arrives through RU(STMT) after STMT grew in the second pass; the fourth adds nothing.
    EXPECT_GT(closepass(s, lrside::ru), 0);
    EXPECT_GT(closepass(s, lrside::ru), 0);
    // A pass changes the sets in place, so a copy is needed to show exactly what the third pass
    // adds.
    std::vector<Codes> before;
    for (std::int32_t i = 0; i <= 14; ++i) before.push_back(members(s, i, lrside::ru));
    EXPECT_EQ(closepass(s, lrside::ru), 1);
    for (std::int32_t i = 0; i <= 14; ++i) {
        Codes grown = before[i];
        // New members go to the end of a set, which is why 308 is expected last.
        if (i == STMTLIST - 400) grown.push_back(308);
        EXPECT_EQ(members(s, i, lrside::ru), grown) << "RU of " << 400 + i;
    }
    EXPECT_EQ(closepass(s, lrside::ru), 0);

    // A second grammar is needed because the RU sets of the first are already closed, and closing
    // them again would not take four passes.
    Grammar again;
    makegrammar(again);
    seedlr(again);
    closelr(again, lrside::lu);
    EXPECT_EQ(closelr(again, lrside::ru), 4);
}

// The duplicate test compares the value in the given slot with the slots before it. It returns the
// slot of the earlier equal value, or the given slot itself if there is none, so a result equal to
// the argument means new.
TEST(Sets, DuplicateTestLooksBelowTheSlotOnly) {
    Grammar s;
    s.nterms[2].lu = {};
    s.nterms[2].lu[0] = 7;
    s.nterms[2].lu[1] = 8;
    s.nterms[2].lu[2] = 7;  // candidate equal to slot 0
    EXPECT_EQ(dupl(s, 2, 2), 1);
    s.nterms[2].lu[2] = 9;
    EXPECT_EQ(dupl(s, 2, 2), 2);
    // Slot 0 has nothing before it and can never be a duplicate.
    EXPECT_EQ(dupl(s, 2, 0), 0);
    s.nterms[3].ru[0] = 5;
    s.nterms[3].ru[1] = 5;
    s.nterms[3].lu[0] = 5;
    s.nterms[3].lu[1] = 6;
    // Both RU slots hold 5, so slot 1 is reported as a repeat of slot 0. The LU slots of the same
    // nonterminal differ, and the next check returns 1.
    EXPECT_EQ(dupr(s, 3, 1), 0);
    EXPECT_EQ(dupl(s, 3, 1), 1);  // LU and RU are separate
    // Out of the table: nothing is read, the slot comes back.
    EXPECT_EQ(dupl(s, -1, 4), 4);
    EXPECT_EQ(dupr(s, 101, 4), 4);
    EXPECT_EQ(dupl(s, 2, 101), 101);
    EXPECT_EQ(dupr(s, 2, -1), -1);
}

TEST(Sets, ASetThatHoldsItsOwnNonterminalStaysAsItIs) {
    const Grammar& s = builtgrammar();
    // These nonterminals are in their own LU, so the closure meets a set that would be merged into
    // itself. That must not add the nonterminal a second time.
    for (std::int32_t nt : {FUNCLIST, STMTLIST, EXPR}) {
        const Codes lu = members(s, nt - 400, lrside::lu);
        EXPECT_EQ(std::count(lu.begin(), lu.end(), nt), 1) << nt;
    }
}

// ---- precedence matrix ----

TEST(Matrix, CellCounts) {
    // The counts add up to 1521, which is 39 times 39, so no cell holds another value. Equal is
    // 100, less 30 and greater -10; two relations in one cell add up, giving 130 for equal with
    // less and 90 for equal with greater.
    const Grammar& s = builtgrammar();
    ASSERT_EQ(s.lastsym, 38);
    std::map<std::int32_t, int> counts;
    for (int i = 0; i <= 38; ++i)
        for (int j = 0; j <= 38; ++j) ++counts[s.mp[i][j]];
    EXPECT_EQ(counts, (std::map<std::int32_t, int>{
                          {0, 1326}, {30, 73}, {-10, 70}, {100, 37}, {130, 12}, {90, 3}}));
}

TEST(Matrix, EveryConflictCell) {
    const Grammar& s = builtgrammar();
    struct Cell {
        std::int32_t x, y, i, j, value;
    };
    // The twelve cells of 130 and the three of 90 agree with the counts above. Each row gives the
    // two codes, their expected indices and the value.
    const Cell cells[] = {
        {414, '(', 14, 32, 130}, {'+', 410, 25, 10, 130}, {'-', 410, 26, 10, 130},
        {'=', 409, 29, 9, 130},  {'>', 409, 30, 9, 130},  {'<', 409, 31, 9, 130},
        {'(', 403, 32, 3, 130},  {'(', 409, 32, 9, 130},  {'(', 412, 32, 12, 130},
        {'#', 401, 35, 1, 130},  {',', 409, 36, 9, 130},  {'{', 407, 37, 7, 130},
        {409, ')', 9, 33, 90},   {414, '=', 14, 29, 90},  {')', 406, 33, 6, 90},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(symidx(s, c.x), c.i);
        EXPECT_EQ(symidx(s, c.y), c.j);
        EXPECT_EQ(s.mp[c.i][c.j], c.value) << c.x << " " << c.y;
    }
}

TEST(Matrix, SingleCells) {
    const Grammar& s = builtgrammar();
    EXPECT_EQ(rel(s, LEX_NUMBER, ';'), -10);
    EXPECT_EQ(rel(s, '}', LEX_INT), 0);
    EXPECT_EQ(rel(s, '}', LEX_VOID), 0);
    EXPECT_EQ(rel(s, ')', '{'), 30);
    // The grammar spells "==" as two "=" lexemes side by side in rule 33, which makes "=" equal to
    // itself.
    EXPECT_EQ(rel(s, '=', '='), 100);
    // These checks use raw indices, partly for pairs already looked up by code: 33 and 37 are ")"
    // and "{", 29 is "=", and 38 is "}". They tie the numbering to the matrix layout.
    EXPECT_EQ(s.mp[23][34], -10);
    EXPECT_EQ(s.mp[38][15], 0);
    EXPECT_EQ(s.mp[38][16], 0);
    EXPECT_EQ(s.mp[33][37], 30);
    EXPECT_EQ(s.mp[29][29], 100);
    // Index 18 is code 303, which is in no rule, so nothing can put a relation in its row or
    // column.
    for (int k = 0; k <= 38; ++k) {
        EXPECT_EQ(s.mp[18][k], 0) << "else row, column " << k;
        EXPECT_EQ(s.mp[k][18], 0) << "else column, row " << k;
    }
}

TEST(Matrix, RowOfExprFieldByField) {
    const Grammar& s = builtgrammar();
    const std::vector<std::string> lines = crlflines(rendermp(s));
    ASSERT_EQ(lines.size(), 39u);
    // Each of the 39 fields takes 6 characters, a number right-aligned in 5 and a tab, which gives
    // 234.
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 234u);
    // EXPR has no relation to the symbols 0 to 24. The 14 values after them belong to the single
    // characters from "+" to "}", in index order.
    Codes want(25, 0);
    want.insert(want.end(), {100, 100, 0, 0, 100, 100, 100, 0, 90, -10, 0, -10, 0, 0});
    const std::string& line = lines[9];
    for (int col = 0; col <= 38; ++col) {
        const std::string field = line.substr(static_cast<std::size_t>(col) * 6, 6);
        EXPECT_EQ(field.back(), '\t');
        // The tab is cut off, and stoi skips the leading spaces.
        EXPECT_EQ(std::stoi(field.substr(0, 5)), want[col]) << "column " << col;
        EXPECT_EQ(s.mp[9][col], want[col]);
    }
    EXPECT_EQ(line.substr(0, 6), "    0\t");
    // Two fields from column 33 on show the conflict with ")" beside the plain greater for ";".
    EXPECT_EQ(line.substr(33 * 6, 12), "   90\t  -10\t");
}

// A greater never goes over a less: less and greater alone hold 30; with equal as well, 120.
// Fixture: '#' stands before EXPR, LU(EXPR) holds '(' (less for '#' '('); FACTOR stands before
// '(', RU(FACTOR) holds '#' (greater for '#' '('); the last rule adds '#' '(' as equal.
TEST(Matrix, LessAndGreaterTogether) {
    struct Case {
        bool withequal;
        std::int32_t want;
    };
    for (const Case& c : {Case{false, 30}, Case{true, 120}}) {
        Grammar s;
        // The full grammar is built first for its symbol numbering; the loop then replaces the
        // first rows with the small rules.
        makegrammar(s);
        const std::vector<Codes> small = {{PROGRAM, '#', EXPR},
                                          {TERM, FACTOR, '('},
                                          {EXPR, '('},
                                          {FACTOR, '#'},
                                          {COND, '#', '('}};
        // All five rows are written in both cases, but lastrule is an inclusive index, so 3 leaves
        // the last rule out and with it the equal relation.
        s.lastrule = c.withequal ? 4 : 3;
        for (std::size_t r = 0; r < small.size(); ++r) {
            // Clearing the row removes cells of the old rule that a shorter new one would not
            // overwrite.
            s.rules[r] = {};
            for (std::size_t j = 0; j < small[r].size(); ++j) s.rules[r][j] = small[r][j];
            s.rules[r][small[r].size()] = -1;
            // The left side is not counted: {PROGRAM, '#', EXPR} has three symbols and length 2.
            s.rulelen[r] = static_cast<std::int32_t>(small[r].size()) - 1;
        }
        // The sets must be built before the matrix, because less comes from LU and greater from
        // RU.
        makelr(s);
        makematrix(s);
        // With all three relations the cell is 100 + 30 - 10 = 120. Without equal, the less of 30
        // stands and the greater is not added.
        EXPECT_EQ(rel(s, '#', '('), c.want) << "with equal: " << c.withequal;
    }
}

// ---- conflict triples ----

TEST(Triples, ListsInOrder) {
    const Grammar& s = builtgrammar();
    Codes ltr;
    // Adds one triple for each third symbol, all with the same first two.
    auto group = [&](std::int32_t a, std::int32_t b, Codes thirds) {
        for (std::int32_t c : thirds) ltr.insert(ltr.end(), {a, b, c});
    };
    // These are "+", "-", "=", ">" and "<", the symbols that can follow an EXPR at the start of a
    // longer rule, in rule order.
    const Codes relops = {43, 45, 61, 62, 60};
    // The first two symbols of each group are one of the twelve 130 cells of the matrix, in row
    // order. The third is what may come next, and the groups add up to 37 triples.
    group(414, 40, {403, 409, 41});
    group(43, 410, {42, 47});
    group(45, 410, {42, 47});
    group(61, 409, relops);
    group(62, 409, relops);
    group(60, 409, relops);
    group(40, 403, {59, 44});
    group(40, 409, relops);
    group(40, 412, {44});
    group(35, 401, {402});
    group(44, 409, relops);
    group(123, 407, {59});
    ASSERT_EQ(s.nltr, 37);
    EXPECT_EQ(asCodes(s.ltr, s.nltr), ltr);

    ASSERT_EQ(s.nrtr, 10);
    // Here the last two symbols are the conflict cell and the first is what stands before it: four
    // triples for EXPR ")", two for 414 "=", and four for ")" 406, which are the three cells of
    // 90.
    EXPECT_EQ(asCodes(s.rtr, s.nrtr),
              (Codes{61,  409, 41, 62,  409, 41,  60,  409, 41,  44,  409, 41,  300, 414, 61,
                     306, 414, 61, 403, 41,  406, 409, 41,  406, 412, 41,  406, 40,  41,  406}));
}

TEST(Triples, FileLines) {
    const std::vector<std::string> lines = crlflines(rendertr(builtgrammar()));
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[0], "-------LTR----------");
    EXPECT_EQ(lines[1], "414\t 40\t403");
    EXPECT_EQ(lines[38], "-------RTR----------");
    EXPECT_EQ(lines[48], " 40\t 41\t406");
}

TEST(Triples, LookupsAgreeWithTheLists) {
    const Grammar& s = builtgrammar();
    std::int32_t nl = 0, nr = 0;
    const Codes syms = allsymbols();
    for (std::int32_t a : syms)
        for (std::int32_t b : syms)
            for (std::int32_t c : syms) {
                // The lookups are counted over every combination of three symbols. With the totals
                // equal to the list lengths and each listed triple found below, no unlisted triple
                // can be accepted.
                nl += ltr(s, a, b, c);
                nr += rtr(s, a, b, c);
            }
    EXPECT_EQ(nl, 37);
    EXPECT_EQ(nr, 10);
    for (std::int32_t t = 0; t < s.nltr; ++t)
        EXPECT_TRUE(ltr(s, s.ltr[t].first, s.ltr[t].second, s.ltr[t].third));
    for (std::int32_t t = 0; t < s.nrtr; ++t)
        EXPECT_TRUE(rtr(s, s.rtr[t].first, s.rtr[t].second, s.rtr[t].third));
    // No triple ends in ")" after EXPR: no rule begins with EXPR ")".
    EXPECT_FALSE(ltr(s, '(', 409, ')'));
    EXPECT_TRUE(ltr(s, '(', 403, ';'));
    EXPECT_FALSE(rtr(s, 409, 41, 61));  // the stored order counts
    EXPECT_TRUE(ltr(s, 35, 401, 402));
}

TEST(Triples, LookupsOfNonSymbolsAreFalse) {
    const Grammar& s = builtgrammar();
    // Each position gets the bad code in turn while the other two come from a real triple, so a
    // false result is due to that code alone. The large values show that a code is not used as an
    // index unchecked.
    for (std::int32_t bad : {-1, 0, 26, 299, 415, 100000, -100000}) {
        EXPECT_FALSE(ltr(s, bad, 40, 403));
        EXPECT_FALSE(ltr(s, 414, bad, 403));
        EXPECT_FALSE(ltr(s, 414, 40, bad));
        EXPECT_FALSE(rtr(s, bad, 41, 406));
        EXPECT_FALSE(rtr(s, 40, bad, 406));
        EXPECT_FALSE(rtr(s, 40, 41, bad));
    }
    // Every code that is no symbol has the one index past the last, which is in no triple.
    const std::int32_t none = s.lastsym + 1;
    // The loops include the outside index itself, so combinations with two or three of them are
    // covered too.
    for (std::int32_t i = 0; i <= none; ++i)
        for (std::int32_t j = 0; j <= none; ++j) {
            EXPECT_FALSE(isltr(s, none, i, j) || isltr(s, i, none, j) || isltr(s, i, j, none));
            EXPECT_FALSE(isrtr(s, none, i, j) || isrtr(s, i, none, j) || isrtr(s, i, j, none));
        }
}

TEST(Triples, LookupsBeforeTheTriplesAreBuiltAreFalse) {
    Grammar empty;  // nothing built yet
    EXPECT_FALSE(ltr(empty, 414, 40, 403));
    EXPECT_FALSE(rtr(empty, 40, 41, 406));
    // This grammar has its rules but no triples yet, which is a different state from the empty one
    // above; the lookup must return false in both.
    Grammar nosets;
    makegrammar(nosets);
    EXPECT_FALSE(ltr(nosets, 414, 40, 403));
    EXPECT_FALSE(rtr(nosets, 40, 41, 406));
}

// ---- report files ----

TEST(Reports, TextsMatchTheGoldenFiles) {
    const Grammar& s = builtgrammar();
    // An absent or empty golden file stops the test here under its own name, before the
    // comparisons print whole reports.
    for (const char* name : {"tab.txt", "mp.txt", "tr.txt"})
        ASSERT_FALSE(readfile(sourcetree(std::string("tests/golden/") + name)).empty()) << name;
    EXPECT_EQ(rendertab(s), readfile(sourcetree("tests/golden/tab.txt")));
    EXPECT_EQ(rendermp(s), readfile(sourcetree("tests/golden/mp.txt")));
    EXPECT_EQ(rendertr(s), readfile(sourcetree("tests/golden/tr.txt")));
}

TEST(Reports, TabFileShape) {
    const std::string text = rendertab(builtgrammar());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = crlflines(text);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "-------LU----------");
    EXPECT_EQ(lines[16], "-------RU----------");
    EXPECT_EQ(lines[1], "35\t");
    EXPECT_EQ(lines[15], "309\t");
    EXPECT_EQ(lines[31], "309\t");
}

TEST(Reports, TwoBuildsInARowGiveTheSameTables) {
    Grammar s;
    buildgrammar(s);
    // The tables and texts must be taken before the damage below, because the same object is built
    // again.
    const Tables first = tables(s);
    const std::string texts = rendertab(s) + rendermp(s) + rendertr(s);
    // Leftovers in the tables must not show through.
    s.mp[5][5] = 777;
    // The counts matter as much as the contents: tables() reads members and triples by lrcount and
    // nltr, so a stale count would appear in the comparison. The lookup set is given a wrong size
    // as well.
    s.lrcount[3] = {40, 40};
    s.nltr = 99;
    s.ltrset.assign(3, 1);
    buildgrammar(s);
    EXPECT_TRUE(tables(s) == first);
    EXPECT_EQ(rendertab(s) + rendermp(s) + rendertr(s), texts);
}

TEST(Reports, EveryRunWritesTheThreeFiles) {
    // The second source stops after its first keyword. The reports describe the built-in grammar
    // and not the source, so both runs must write the same files.
    const std::string sources[] = {
        "# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }\r\n",
        "# int\r\n",
    };
    for (const std::string& text : sources) {
        ScratchDir dir;
        runsource(text, dir.path());
        for (const char* name : {"tab.txt", "mp.txt", "tr.txt"})
            EXPECT_EQ(readfile(dir / name),
                      readfile(sourcetree(std::string("tests/golden/") + name)))
                << name << " after " << text;
    }
}

// Why a cell holds its value: every relation in a cell has a rule that puts it there, every
// conflict the triples that settle it, and a cell of 0 has no reason.
TEST(Why, EveryCellIsExplainedByItsRelations) {
    const Grammar& g = builtgrammar();
    for (std::int32_t i = 0; i <= g.lastsym; ++i)
        for (std::int32_t j = 0; j <= g.lastsym; ++j) {
            // The indices i and j are matrix positions, not symbol codes.
            const std::int32_t v = relation(g, i, j);
            const std::vector<CellReason> why = whycell(g, i, j);
            auto has = [&](CellReason::Kind k) {
                return std::any_of(why.begin(), why.end(),
                                   [k](const CellReason& r) { return r.kind == k; });
            };
            // Equal is part of 100, 130, 90 and 120, the last being equal, less and greater
            // together (100 + 30 - 10).
            const bool equal = v == kEqual || v == kEqualLess || v == kEqualGreater || v == 120;
            const bool less = v == kLess || v == kEqualLess || v == 120;
            const bool greater = v == kGreater || v == kEqualGreater || v == 120;
            EXPECT_EQ(has(CellReason::equal), equal) << i << "," << j;
            EXPECT_EQ(has(CellReason::less), less) << i << "," << j;
            // A greater never goes over a less: a cell of 30 may have greater reasons too.
            if (greater) {
                EXPECT_TRUE(has(CellReason::greater)) << i << "," << j;
            }
            // Together with the three checks above this works both ways: a relation has its
            // reason, and an empty cell gives an empty list.
            if (v == kNone) {
                EXPECT_TRUE(why.empty()) << i << "," << j;
            }
            // Triples may appear only as reasons for a conflict they can settle: LTR for equal
            // with less, RTR for equal with greater.
            if (has(CellReason::ltr)) {
                EXPECT_EQ(v, kEqualLess);
            }
            if (has(CellReason::rtr)) {
                EXPECT_EQ(v, kEqualGreater);
            }
        }
    // "{" STMTLIST: equal, side by side in rule 9 (BLOCK -> "{" STMTLIST ";" "}"); the triple
    // ("{", STMTLIST, ";") settles the conflict of "{" and STMTLIST, which is also less.
    const auto why = whycell(g, symidx(g, '{'), symidx(g, STMTLIST));
    // The rule number is checked as well as the kind, since an equal reason from another rule
    // would not explain this pair.
    EXPECT_TRUE(std::any_of(why.begin(), why.end(), [](const CellReason& r) {
        return r.kind == CellReason::equal && r.rule == 9;
    }));
    EXPECT_TRUE(std::any_of(why.begin(), why.end(), [](const CellReason& r) {
        return r.kind == CellReason::ltr && r.settles.first == '{' &&
               r.settles.second == STMTLIST && r.settles.third == ';';
    }));
}
