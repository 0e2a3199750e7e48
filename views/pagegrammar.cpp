// The stage page's data of the grammar alone, through the JSON library: it is small, and the
// built-in grammar's is made once.
#include "views/pagegrammar.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "grammar/why.h"
#include "lexer/entries.h"
#include "platform/textsink.h"
#include "views/names.h"
#include "views/setwhy.h"

namespace {

using nlohmann::json;

// A count or position that may be negative, as an index: 0 then.
std::size_t nonneg(std::int32_t i) {
    return static_cast<std::size_t>(std::max(i, 0));
}

// Why each member of a set is in it, in the set's order: [rule, via].
json setreasons(const Grammar& g, std::int32_t k, bool left) {
    json out = json::array();
    for (std::int32_t member : lrset(g, k, left)) {
        const SetReason why = whyinset(g, k, left, member).value_or(SetReason{});
        out.push_back({why.rule, why.via});
    }
    return out;
}

json grammar(const Grammar& g) {
    json rules = json::array(), sets = json::array(), ltr = json::array(), rtr = json::array();
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        json rhs = json::array();
        for (std::int32_t j = 1; j <= g.rulelen[nonneg(r)]; ++j)
            rhs.push_back(g.rules[nonneg(r)][nonneg(j)]);
        rules.push_back({{"number", r}, {"lhs", g.rules[nonneg(r)][0]}, {"rhs", rhs}});
    }
    for (std::int32_t k = 0; k <= g.lastnt; ++k) {
        const nterm& n = g.nterms[nonneg(k)];
        const auto lu = lrset(g, k, true), ru = lrset(g, k, false);
        sets.push_back({{"nt", n.sym},
                        {"lu", std::vector<std::int32_t>(lu.begin(), lu.end())},
                        {"ru", std::vector<std::int32_t>(ru.begin(), ru.end())},
                        {"luwhy", setreasons(g, k, true)},
                        {"ruwhy", setreasons(g, k, false)}});
    }
    for (std::int32_t t = 0; t < g.nltr; ++t)
        ltr.push_back({g.ltr[nonneg(t)].first, g.ltr[nonneg(t)].second, g.ltr[nonneg(t)].third});
    for (std::int32_t t = 0; t < g.nrtr; ++t)
        rtr.push_back({g.rtr[nonneg(t)].first, g.rtr[nonneg(t)].second, g.rtr[nonneg(t)].third});
    return {{"rules", rules}, {"sets", sets}, {"ltr", ltr}, {"rtr", rtr}};
}

json relations(const Grammar& g, json& why) {
    static constexpr const char* kKinds[] = {"equal", "less", "greater", "ltr", "rtr"};
    json matrix = json::array();
    why = json::array();
    for (std::int32_t i = 0; i <= g.lastsym; ++i) {
        json row = json::array();
        for (std::int32_t j = 0; j <= g.lastsym; ++j) {
            row.push_back(relation(g, i, j));
            const std::vector<CellReason> reasons = whycell(g, i, j);
            if (reasons.empty()) continue;
            json list = json::array();
            for (const CellReason& c : reasons) {
                json e = {{"kind", kKinds[c.kind]}};
                if (c.rule >= 0) e["rule"] = c.rule;
                if (c.nt != 0) e["nt"] = c.nt;
                if (c.kind == CellReason::ltr || c.kind == CellReason::rtr)
                    e["triple"] = {c.settles.first, c.settles.second, c.settles.third};
                list.push_back(e);
            }
            why.push_back({i, j, list});
        }
        matrix.push_back(row);
    }
    return matrix;
}

// The codes the page tells symbols apart by, so that the script repeats none of them.
json codes() {
    return {{"nonterminals", {PROGRAM, IDENT}},
            {"keywords", {LEX_INT, LEX_NUMBER - 1}},
            {"number", LEX_NUMBER},
            {"identifier", LEX_IDENT},
            {"end", LEX_END},
            {"hash", '#'}};
}

// The relation weights, and every sum of them a matrix cell can hold, by name.
json relationnames() {
    return {
        {"weights", {{"none", kNone}, {"equal", kEqual}, {"less", kLess}, {"greater", kGreater}}},
        {"values",
         {{{"value", kNone}, {"name", "none"}},
          {{"value", kEqual}, {"name", "equal"}},
          {{"value", kLess}, {"name", "less"}},
          {{"value", kGreater}, {"name", "greater"}},
          {{"value", kEqualLess}, {"name", "equal and less"}},
          {{"value", kEqualGreater}, {"name", "equal and greater"}},
          {{"value", kEqual + kLess + kGreater}, {"name", "equal, less and greater"}}}}};
}

// What a reference's table number means: in the lexeme stream (1..4) and the postfix stream.
json tablekinds() {
    return {
        {"stream", {{"1", "keyword"}, {"2", "delimiter"}, {"3", "identifier"}, {"4", "number"}}},
        {"postfix",
         {{"0", "jump"},
          {"1", "keyword"},
          {"2", "operation"},
          {"3", "operand"},
          {"4", "number"},
          {"5", "target"}}}};
}

// The data of the grammar alone, as the text that follows "source".
std::string grammardata(const Grammar& g) {
    json symbols = json::array();
    for (std::int32_t i = 0; i <= g.lastsym; ++i)
        symbols.push_back({{"code", idxsym(g, i)}, {"name", symbolname(idxsym(g, i))}});
    json why;
    const json matrix = relations(g, why);
    platform::StringSink text;
    TextOut o(text);
    o.raw(",").key("symbols").value(symbols);
    o.raw(",").key("codes").value(codes());
    o.raw(",").key("relations").value(relationnames());
    o.raw(",").key("tables").value(tablekinds());
    o.raw(",").key("grammar").value(grammar(g));
    o.raw(",").key("matrix").value(matrix);
    o.raw(",").key("why").value(why);
    o.flush();
    return std::move(text.take());
}

}  // namespace

// Every run reads the one built-in grammar, so its data is made once.
void putgrammar(TextOut& o, const std::shared_ptr<const Grammar>& g) {
    static const std::shared_ptr<const Grammar> builtin = builtingrammar();
    static const std::string builtindata = grammardata(*builtin);
    if (g == builtin)
        o.raw(builtindata);
    else
        o.raw(grammardata(*g));
}
