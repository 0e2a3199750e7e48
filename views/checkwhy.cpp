// The sentences' parameters are names as the trace and the page write them (views/names.h) and,
// beside a symbol's name, its code, so that the page can link to the matrix.
#include "views/checkwhy.h"

#include <algorithm>

#include "grammar/why.h"
#include "views/names.h"
#include "views/setwhy.h"

namespace {

using json = nlohmann::json;

// Takes both by value and moves them on. A caller that hands over a named set of parameters gives
// a copy, and can go on adding to its own.
Said say(std::string key, json params = json::object()) {
    return {std::move(key), std::move(params)};
}

// The rule, the first in table order, whose right side begins (or ends) with b c.
std::int32_t rulewith(const Grammar& g, bool begins, std::int32_t b, std::int32_t c) {
    // Rules are numbered from 0 and lastrule is itself a rule, hence the inclusive bound.
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        const auto& row = g.rules[asindex(r)];
        const std::int32_t n = g.rulelen[asindex(r)];
        // A right side of one symbol or none has no pair to compare.
        if (n < 2) continue;
        // Place 0 of a row is the left side, so the right side is at 1 to n. For n = 4 the first
        // pair is at 1 and 2, the last at 3 and 4; for n = 2 both are the same pair.
        const std::int32_t at = begins ? 1 : n - 1;
        if (row[asindex(at)] == b && row[asindex(at + 1)] == c) return r;
    }
    return -1;
}

const char* setname(bool left) {
    return left ? "LU" : "RU";
}

}  // namespace

json symparam(std::int32_t code) {
    return {{"name", symbolname(code)}, {"code", code}};
}

std::string production(const Grammar& g, std::int32_t rule) {
    // A number outside the table must not index it; rule 900 in a smaller grammar gives the text
    // "rule 900".
    if (rule < 0 || rule > g.lastrule) return "rule " + std::to_string(rule);
    const auto& row = g.rules[asindex(rule)];
    std::string text = symbolname(row[0]);
    text += " ->";
    // The length counts the right side alone, so the last symbol is at the length itself. A rule
    // with an empty right side gives just the left side and the arrow.
    for (std::int32_t p = 1; p <= g.rulelen[asindex(rule)]; ++p)
        text.append(" ").append(symbolname(row[asindex(p)]));
    return text;
}

// Keeps references to the record and its grammar, so the record must outlive this object and must
// have a grammar. The lexemes are gone through once here, so that tablerow can find a row's first
// lexeme without a search.
Whys::Whys(const RunRecord& r) : r_(r), g_(*r.grammar) {
    const Translation& t = r.translation;
    firstlex3_.assign(t.tab3.size(), -1);
    firstlex4_.assign(t.tab4.size(), -1);
    for (std::size_t k = 0; k < t.lexemes.size(); ++k) {
        const lexref& e = t.lexemes[k];
        // Any table but 3 also picks the second list, but the test that follows lets only tables 3
        // and 4 write. Lexemes are met in order, and a place is filled only while it is -1, so the
        // earliest one stays.
        auto& first = e.table == 3 ? firstlex3_ : firstlex4_;
        if ((e.table == 3 || e.table == 4) && e.index >= 0 && asindex(e.index) < first.size() &&
            first[asindex(e.index)] < 0)
            first[asindex(e.index)] = static_cast<std::int32_t>(k);
    }
}

// Worked out at the first call and kept; the member is mutable because the callers are const.
// Without recorded actions the answer is null, which step has to allow for.
const StepFacts* Whys::facts() const {
    if (!facts_ && r_.actions)
        facts_ = stepfacts(r_.actions->steps, g_, r_.scan ? r_.scan->size() : 0);
    return facts_ ? &*facts_ : nullptr;
}

std::vector<Said> Whys::cell(std::int32_t i, std::int32_t j) const {
    // The matrix is addressed by index but the sentences name symbols, so both indices are turned
    // into codes first.
    const std::int32_t x = idxsym(g_, i), y = idxsym(g_, j);
    std::vector<Said> out;
    // An empty cell has no rule behind it, so the absence of one is the whole reason.
    if (relation(g_, i, j) == kNone) {
        out.push_back(say("check.why.nocell", {{"row", symparam(x)}, {"col", symparam(y)}}));
        return out;
    }
    // Indexed by the reason's kind, so the order here must follow that of CellReason's kinds.
    static constexpr const char* kKeys[] = {"check.why.equal", "check.why.less",
                                            "check.why.greater", "check.why.ltr", "check.why.rtr"};
    for (const CellReason& c : whycell(g_, i, j)) {
        json p = {{"row", symparam(x)}, {"col", symparam(y)}};
        // A negative rule and a zero nonterminal mean that the reason has none. They are left out
        // of the parameters instead of being named.
        if (c.rule >= 0) p["rule"] = {{"number", c.rule}, {"text", production(g_, c.rule)}};
        if (c.nt != 0) p["nt"] = symparam(c.nt);
        if (c.kind == CellReason::ltr || c.kind == CellReason::rtr)
            p["triple"] = {symparam(c.settles.first), symparam(c.settles.second),
                           symparam(c.settles.third)};
        out.push_back(say(kKeys[c.kind], std::move(p)));
    }
    return out;
}

std::vector<Said> Whys::member(bool left, std::int32_t k, std::int32_t sym) const {
    // Sets are numbered from 0 and nonterminal codes from PROGRAM: k = 2 is the code PROGRAM + 2.
    const std::int32_t nt = PROGRAM + k;
    json p = {{"set", setname(left)}, {"nt", symparam(nt)}};
    // No symbol was given, so there is nothing to explain; this comes before the code is used to
    // look up a name.
    if (sym < 0) return {};
    p["sym"] = symparam(sym);
    // Seeded by a rule of the nonterminal, or gained through a nonterminal its rule begins (or
    // ends) with; or no member at all.
    const std::optional<SetReason> why = whyinset(g_, k, left, sym);
    // No reason found means that the symbol is not in the set, which is what explains a member the
    // student wrote in excess.
    if (!why) return {say(left ? "check.why.notlu" : "check.why.notru", p)};
    p["rule"] = {{"number", why->rule}, {"text", production(g_, why->rule)}};
    // A zero here means that the rule gives the symbol directly; otherwise it is the nonterminal
    // through which the symbol came.
    if (why->via == 0) return {say(left ? "check.why.seedlu" : "check.why.seedru", p)};
    p["via"] = symparam(why->via);
    return {say("check.why.through", p)};
}

// Tests the conditions of a triple in turn (known symbols, the cell's value, a fitting rule) and
// gives the first that fails, or the rule that makes the triple hold.
std::vector<Said> Whys::triple(bool left, const std::array<std::int32_t, 3>& t) const {
    // LTR (a, b, c): (a, b) equal and less, a rule begins b c. RTR (c, a, b): (a, b) equal and
    // greater, a rule ends c a.
    const std::int32_t a = left ? t[0] : t[1], b = left ? t[1] : t[2];
    // The symbol outside the compared pair. For (5, 6, 7) the LTR list compares 5 with 6 and
    // leaves 7; the RTR list compares 6 with 7 and leaves 5.
    const std::int32_t other = left ? t[2] : t[0];
    const std::int32_t i = symidx(g_, a), j = symidx(g_, b);
    json p = {{"list", left ? "LTR" : "RTR"},
              {"a", symparam(a)},
              {"b", symparam(b)},
              {"c", symparam(other)}};
    // A code outside the grammar has a negative index, which must not reach the matrix below.
    if (i < 0 || j < 0 || symidx(g_, other) < 0) return {say("check.why.nosymbol", p)};
    const std::int32_t need = left ? kEqualLess : kEqualGreater;
    p["value"] = relation(g_, i, j);
    if (relation(g_, i, j) != need) {
        p["need"] = need;
        return {say("check.why.triplecell", p)};
    }
    // The pair asked for follows the triple's order: b and the other symbol at a beginning, the
    // other symbol and a at an end.
    const std::int32_t rule = left ? rulewith(g_, true, b, other) : rulewith(g_, false, other, a);
    if (rule < 0) return {say(left ? "check.why.nobegins" : "check.why.noends", p)};
    p["rule"] = {{"number", rule}, {"text", production(g_, rule)}};
    return {say(left ? "check.why.ltrholds" : "check.why.rtrholds", p)};
}

// Positions count from 0 here and from 1 in the sentence, so position 0 is entry 1. A position
// past the end has no reasons.
std::vector<Said> Whys::entry(std::size_t pos) const {
    const Translation& t = r_.translation;
    if (pos >= t.postfix.size()) return {};
    const lexref e = t.postfix[pos];
    json p = {{"entry", pos + 1}, {"table", e.table}, {"index", e.index}};
    if (t.lines) p["line"] = lineof(t.lines->postfix, pos);
    const auto name3 = [&t](std::int32_t k) {
        // An index outside the table is shown as its digits, so the sentence can still be made.
        if (k < 0 || asindex(k) >= t.tab3.size()) return std::to_string(k);
        const idd e = t.tab3[asindex(k)];
        return std::string(e.name.view());
    };
    // The entry's table number decides what it stands for. Tables 3 and 5 both name a row of tab3
    // and differ only in the sentence.
    switch (e.table) {
        case 0:
            return {say("check.why.entry0", p)};
        case 2:
            p["name"] = e.index >= 0 && asindex(e.index) < t.tab2.size()
                            ? t.tab2[asindex(e.index)].name
                            : std::to_string(e.index);
            return {say("check.why.entry2", p)};
        case 3:
        case 5:
            p["name"] = name3(e.index);
            return {say(e.table == 3 ? "check.why.entry3" : "check.why.entry5", p)};
        case 4:
            p["value"] = e.index >= 0 && asindex(e.index) < t.tab4.size()
                             ? std::to_string(t.tab4[asindex(e.index)])
                             : std::to_string(e.index);
            return {say("check.why.entry4", p)};
        default:
            return {};
    }
}

std::vector<Said> Whys::tablerow(int table, std::size_t row) const {
    const Translation& t = r_.translation;
    json p = {{"row", row}};
    const auto lineat = [&t](std::int32_t lexeme) {
        return t.lines && lexeme >= 0 ? lineof(t.lines->lexemes, asindex(lexeme)) : 0;
    };
    switch (table) {
        case 1:
            if (row >= t.tab1.size()) return {};
            p["code"] = t.tab1[row];
            p["word"] = symbolname(t.tab1[row]);
            return {say("check.why.tab1", p)};
        case 2:
            if (row >= t.tab2.size()) return {};
            p["name"] = t.tab2[row].name;
            return {say("check.why.tab2", p)};
        case 3: {
            if (row >= t.tab3.size()) return {};
            const idd e = t.tab3[row];
            const std::string name(e.name.view());
            p["name"] = name;
            p["line"] = lineat(firstlex3_[row]);
            // A temporary is "T" and a number; an identifier is lower-case.
            const bool temp = name.size() > 1 && name[0] == 'T';
            // Asked before the name is judged, so a function gets its own sentence whatever its
            // name looks like.
            if (e.isfunc == 1) return {say("check.why.tab3func", p)};
            return {say(temp ? "check.why.tab3temp" : "check.why.tab3ident", p)};
        }
        case 4:
            if (row >= t.tab4.size()) return {};
            p["value"] = t.tab4[row];
            p["line"] = lineat(firstlex4_[row]);
            return {say("check.why.tab4", p)};
        default:
            return {};
    }
}

// Gives the action's own reason first and, where a conflict was settled at this step, how it was
// settled as a second one.
std::vector<Said> Whys::step(std::size_t pos) const {
    if (!r_.actions || pos >= r_.actions->steps.size()) return {};
    const TraceStep& a = r_.actions->steps[pos];
    json p = {{"step", pos + 1}, {"line", a.line}};
    // The end action compares no input, so its sentence gets none.
    if (a.action != TraceAction::end) p["input"] = symparam(a.input);
    const StepFacts* facts = this->facts();
    // The facts may be absent or hold fewer steps than the record; the sentence is then made
    // without the top and the settlement.
    const StepFact* f = facts && pos < facts->steps.size() ? &facts->steps[pos] : nullptr;
    if (f && f->left != 0) p["top"] = symparam(f->left);
    if (a.relation != kNoRelation) p["value"] = a.relation;
    std::vector<Said> out;
    switch (a.action) {
        case TraceAction::push:
            out.push_back(say("check.why.push", p));
            break;
        case TraceAction::reduce:
            p["rule"] = {{"number", a.rule}, {"text", production(g_, a.rule)}};
            out.push_back(say("check.why.reduce", p));
            break;
        case TraceAction::restore:
            out.push_back(say("check.why.restore", p));
            break;
        case TraceAction::end:
            out.push_back(say("check.why.end", p));
            break;
        case TraceAction::error:
            // The error's name is a pointer that can be null, and a string must not be made from
            // null.
            p["error"] = a.error ? a.error : "error";
            out.push_back(say("check.why.error", p));
            break;
        case TraceAction::shift:
            out.push_back(say("check.why.shift", p));
            break;
    }
    // How a conflict between the top and the input was settled, where one was.
    static constexpr const char* kHow[] = {"either", "rtr", "nortr", "assign", "operand", "all"};
    // A negative number means that nothing was in conflict at this step.
    if (f && f->settle >= 0 && asindex(f->settle) < facts->settlements.size()) {
        const Settlement& s = facts->settlements[asindex(f->settle)];
        const auto how = static_cast<std::size_t>(s.how);
        if (how < std::size(kHow)) {
            // Parameters of its own: the settlement's value is not necessarily the relation noted
            // for the action.
            json q = {{"value", s.value}};
            if (s.triple[0] != 0)
                q["triple"] = {symbolname(s.triple[0]), symbolname(s.triple[1]),
                               symbolname(s.triple[2])};
            // The settlement's number picks the word that ends the key, so the words must stand in
            // the order of its enum. Number 1 gives "check.why.settled.rtr".
            out.push_back(say(std::string("check.why.settled.") + kHow[how], q));
        }
    }
    return out;
}
