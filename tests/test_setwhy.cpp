// Why a symbol is in an LU or RU set, as the page explains a wrong answer about a set: for every
// nonterminal and every symbol, a reason exactly for the members, and each reason one that the
// definition of the sets accepts; and the page data carries the reasons beside the sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tests/support.h"
#include "views/page.h"
#include "views/setwhy.h"

using namespace testing_support;

namespace {

bool member(const Grammar& g, std::int32_t nt, bool left, std::int32_t sym) {
    const auto set = lrset(g, nt - PROGRAM, left);
    return std::find(set.begin(), set.end(), sym) != set.end();
}

// The rule's first (LU) or last (RU) symbol.
std::int32_t endof(const Grammar& g, std::int32_t rule, bool left) {
    return g.rules[asindex(rule)][asindex(left ? 1 : g.rulelen[asindex(rule)])];
}

}  // namespace

TEST(SetWhy, EveryMemberHasAReasonThatTheDefinitionAccepts) {
    const Grammar& g = builtgrammar();
    for (bool left : {true, false})
        for (std::int32_t k = 0; k <= g.lastnt; ++k) {
            const std::int32_t nt = PROGRAM + k;
            for (std::int32_t i = 0; i <= g.lastsym; ++i) {
                const std::int32_t sym = idxsym(g, i);
                const auto why = whyinset(g, k, left, sym);
                const std::string where =
                    std::to_string(nt) + (left ? " LU " : " RU ") + std::to_string(sym);
                ASSERT_EQ(why.has_value(), member(g, nt, left, sym)) << where;
                if (!why) continue;
                EXPECT_EQ(g.rules[asindex(why->rule)][0], nt) << where;
                const std::int32_t end = endof(g, why->rule, left);
                if (why->via == 0) {
                    EXPECT_EQ(end, sym) << where;
                    continue;
                }
                EXPECT_EQ(end, why->via) << where;
                EXPECT_TRUE(member(g, why->via, left, sym)) << where;
                // Through another nonterminal only when no rule of nt has the member itself.
                for (std::int32_t r = 0; r <= g.lastrule; ++r)
                    EXPECT_TRUE(g.rules[asindex(r)][0] != nt || endof(g, r, left) != sym) << where;
            }
        }
}

TEST(SetWhy, TheReasonsAreTheFirstRulesAndAvoidTheNonterminalItself) {
    const Grammar& g = builtgrammar();
    struct Case {
        std::int32_t nt;
        bool left;
        std::int32_t sym, rule, via;
    };
    const Case cases[] = {
        {PROGRAM, true, '#', 0, 0},
        {401, true, 401, 3, 0},      // FUNCLIST -> FUNCLIST FUNC begins with FUNCLIST itself
        {401, true, 300, 2, 402},    // through FUNC (rule 2), not through FUNCLIST (rule 3)
        {407, false, 308, 12, 408},  // a number ends STMTLIST through STMT
        {409, true, 309, 20, 410},   // EXPR -> TERM, and LU(TERM) holds identifier
        {IDENT, false, 309, 38, 0},
    };
    for (const Case& c : cases) {
        const auto why = whyinset(g, c.nt - PROGRAM, c.left, c.sym);
        ASSERT_TRUE(why) << c.nt << ' ' << c.sym;
        EXPECT_EQ(why->rule, c.rule) << c.nt << ' ' << c.sym;
        EXPECT_EQ(why->via, c.via) << c.nt << ' ' << c.sym;
    }
    EXPECT_FALSE(whyinset(g, 0, true, 300));  // PROGRAM begins with "#" only
    EXPECT_FALSE(whyinset(g, -1, true, 35));
    EXPECT_FALSE(whyinset(g, g.lastnt + 1, true, 35));
}

TEST(SetWhy, ThePageDataGivesEachMembersReason) {
    const auto run = runinmemory(workedsource(), pagerequest());
    const std::string page = renderpage(run->run.record);
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    const std::size_t begin = page.find(open) + open.size();
    const auto d = nlohmann::json::parse(page.substr(begin, page.find("</script>", begin) - begin));
    const Grammar& g = builtgrammar();
    ASSERT_EQ(d["grammar"]["sets"].size(), 15u);
    for (const auto& s : d["grammar"]["sets"]) {
        const std::int32_t k = s["nt"].get<std::int32_t>() - PROGRAM;
        for (bool left : {true, false}) {
            const auto& members = s[left ? "lu" : "ru"];
            const auto& reasons = s[left ? "luwhy" : "ruwhy"];
            ASSERT_EQ(members.size(), reasons.size());
            for (std::size_t m = 0; m < members.size(); ++m) {
                const auto why = whyinset(g, k, left, members[m].get<std::int32_t>());
                ASSERT_TRUE(why);
                EXPECT_EQ(reasons[m], nlohmann::json({why->rule, why->via}));
            }
        }
    }
}
