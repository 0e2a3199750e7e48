// Pass 1's actions explained from the record: the stack replayed by each action's keep and
// pushed cells, and at each action the comparisons the recognizer makes (precedence/
// recognizer.cpp: precreduce, settle90, findhandle, matchrule) read off the grammar's matrix and
// triples for the cells it had.
#include "views/stepfacts.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

struct Replay {
    const Grammar& g;
    StepFacts& f;
    std::vector<std::int32_t> stack;

    std::int32_t at(std::int32_t i) const { return stack[static_cast<std::size_t>(i)]; }
    std::int32_t num(std::int32_t code) const { return symnum(g, code); }
    std::int32_t rel(std::int32_t a, std::int32_t b) const { return relation(g, num(a), num(b)); }
    // The relation of cell i to the cell below it (none at the bottom).
    std::int32_t below(std::int32_t i) const { return i <= 0 ? kNone : rel(at(i - 1), at(i)); }
    void settle(std::int32_t cell, std::int32_t value, Settled how,
                std::array<std::int32_t, 3> triple = {}) {
        f.settlements.push_back({cell, value, how, triple});
    }
    Search search(std::int32_t top, bool kept);
    void handle(Search& s, std::int32_t top, bool block) const;
    std::int32_t compared(const TraceStep& a, std::int32_t top);
    void step(const TraceStep& a, std::int32_t mark);
};

// findhandle from cell `top` down (`kept`: the relation in hand is less, so it does not move).
Search Replay::search(std::int32_t top, bool kept) {
    Search s;
    s.from = top;
    s.passed = static_cast<std::uint32_t>(f.settlements.size());
    std::int32_t hp = top;
    if (kept) {
        s.stopped = Stopped::kept;
    } else {
        for (;; --hp) {
            if (hp == 0) {
                s.stopped = Stopped::bottom;
                break;
            }
            const std::int32_t v = below(hp);
            if (v == kNone) {
                s.stopped = Stopped::none;
                break;
            }
            if (v == kLess) {
                s.stopped = Stopped::less;
                break;
            }
            if (v == kEqualLess && hp == top) {
                settle(hp, v, Settled::top);
            } else if (v == kEqualLess) {
                const std::array<std::int32_t, 3> t{at(hp - 1), at(hp), at(hp + 1)};
                if (!isltr(g, num(t[0]), num(t[1]), num(t[2]))) {
                    settle(hp, v, Settled::noltr, t);
                } else if (t[0] == IDENT && t[1] == '(' && t[2] == ')' &&
                           !(hp >= 2 && at(hp - 2) == LEX_INT)) {
                    settle(hp, v, Settled::callparen, t);
                } else {
                    settle(hp, v, Settled::ltr, t);
                    s.stopped = Stopped::ltr;
                    break;
                }
            } else if (v == kEqualGreater) {
                settle(hp, v, Settled::equal);
            } else if (v != kEqual) {
                s.stopped = Stopped::inside;
                break;
            }
        }
    }
    s.stop = hp;
    s.npassed = static_cast<std::uint32_t>(f.settlements.size()) - s.passed;
    return s;
}

// Where matchrule takes the handle to be, from the search's stop: a block's "}" takes in the
// cell below; IDENT "(" EXPR starts at the EXPR, which alone is the handle before a ")" on top.
void Replay::handle(Search& s, std::int32_t top, bool block) const {
    s.start = s.stop;
    s.end = top;
    if (block && s.start > 0) {
        --s.start;
        s.adjusted = Adjusted::block;
    }
    if (s.start >= 1 && s.start + 1 <= top && at(s.start - 1) == IDENT && at(s.start) == '(' &&
        at(s.start + 1) == EXPR) {
        ++s.start;
        s.adjusted = Adjusted::firstarg;
        if (top == s.start + 1 && at(top) == ')') s.end = s.start;
    }
}

// The top and the input compared (settle90's and precreduce's reading of the cell).
std::int32_t Replay::compared(const TraceStep& a, std::int32_t top) {
    const std::int32_t v = a.relation;
    const std::int32_t cell = at(top);
    if (v == kEqualLess) {
        settle(-1, v, Settled::shift);
    } else if (v == kEqualGreater) {
        const std::array<std::int32_t, 3> t{top >= 1 ? at(top - 1) : 0, cell, a.input};
        if (top >= 1 && isrtr(g, num(t[0]), num(t[1]), num(t[2])))
            settle(-1, v, Settled::rtr, t);
        else if (cell == IDENT && a.input == '=')
            settle(-1, v, t[0] == '{' || t[0] == ';' ? Settled::assign : Settled::operand);
        else
            settle(-1, v, Settled::nortr, top >= 1 ? t : std::array<std::int32_t, 3>{});
    } else if (v != kNone && v != kEqual && v != kLess && v != kGreater) {
        settle(-1, v, Settled::all);
    } else {
        return -1;
    }
    return static_cast<std::int32_t>(f.settlements.size()) - 1;
}

bool searcherror(const TraceStep& a) {
    if (a.action != TraceAction::error || !a.error) return false;
    const std::string_view e = a.error;
    return e == "Error2" || e == "Error3" ||
           (e == "Error4" &&
            (a.relation == kNoRelation || a.relation == kEqual || a.relation == kLess ||
             a.relation == kGreater || a.relation == kEqualLess || a.relation == kEqualGreater));
}

void Replay::step(const TraceStep& a, std::int32_t mark) {
    StepFact fact;
    fact.mark = mark;
    const auto top = static_cast<std::int32_t>(stack.size()) - 1;
    const bool compares = a.relation != kNoRelation && a.action != TraceAction::push &&
                          a.action != TraceAction::end && top >= 0;
    if (compares) {
        fact.left = at(top);
        fact.settle = compared(a, top);
    }
    const bool reduce = a.action == TraceAction::reduce;
    if ((reduce || searcherror(a)) && top >= 0) {
        const bool fixed = a.relation == kNoRelation;
        const bool block = fixed && at(top) == '}';
        const std::size_t mark0 = f.settlements.size();
        Search s = search(top, false);
        const bool found = s.stopped == Stopped::less || s.stopped == Stopped::ltr;
        if (found) handle(s, top, block);
        if (reduce) {
            s.agrees = found && s.start == a.keep;
            // After a reduce that stopped at less, the next one of a function's fixed sequence
            // starts with that relation in hand: its handle is the top cell alone.
            if (!s.agrees && fixed && a.keep == top) {
                f.settlements.resize(mark0);
                s = search(top, true);
                handle(s, top, false);
                s.agrees = s.start == a.keep;
            }
        } else {
            const std::string_view e = a.error;
            s.fits = !found;  // the search found a handle: no rule fits it
            s.agrees = (e == "Error2" && s.stopped == Stopped::none) ||
                       (e == "Error3" && s.stopped == Stopped::bottom) ||
                       (e == "Error4" && (s.stopped == Stopped::inside || found));
        }
        fact.search = static_cast<std::int32_t>(f.searches.size());
        f.searches.push_back(s);
    }
    stack.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, a.keep)));
    for (std::size_t k = 0; k < a.pushed.size(); ++k) {
        if (a.pushed[k] == 0) continue;
        stack.push_back(a.pushed[k]);
        fact.rels[k] = below(static_cast<std::int32_t>(stack.size()) - 1);
    }
    f.steps.push_back(fact);
}

}  // namespace

StepFacts stepfacts(std::span<const TraceStep> actions, const Grammar& g, std::size_t marks) {
    StepFacts f;
    f.steps.reserve(actions.size());
    Replay r{g, f, {}};
    std::size_t taken = 0;
    for (const TraceStep& a : actions) {
        const bool end = a.action == TraceAction::end;
        r.step(a, !end && taken < marks ? static_cast<std::int32_t>(taken) : -1);
        if (a.action == TraceAction::push || a.action == TraceAction::shift) ++taken;
    }
    return f;
}
