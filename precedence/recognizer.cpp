// Pass 1: pulls lexeme codes from the scanner, shifts and reduces them on a stack of grammar
// symbols by the precedence matrix and the conflict triples, and gives `errflag` with at most one
// message ("Error1" .. "Error4"). It stops at the end of the source without reducing what is left.
#include "precedence/recognizer.h"

#include <algorithm>

#include "lexer/scanner.h"

namespace {

// ARGLIST -> EXPR, the rule by which the first argument of a call is reduced on its own.
constexpr std::int32_t kArgRule = 31;

std::int32_t cell(const Pass1& s, std::int32_t i) {
    return s.stack[at(i)];
}

// The matrix index of stack cell i.
std::int32_t num(const Pass1& s, const Grammar& g, std::int32_t i) {
    return symnum(g, cell(s, i));
}

// The relation of cell i - 1 and cell i; 0 at cell 0, since no cell lies below it.
std::int32_t relbelow(const Pass1& s, const Grammar& g, std::int32_t i) {
    return i <= 0 ? kNone : relation(g, num(s, g, i - 1), num(s, g, i));
}

[[gnu::noinline]] void grow(Pass1& s, std::int32_t i) {
    s.stack.resize(std::max(s.stack.size() * 2, at(i) + kStackMargin + 1), 0);
    s.automaton.cellstate.resize(s.stack.size());
}

// Keeps the margin of empty cells above cell i.
inline void room(Pass1& s, std::int32_t i) {
    if (at(i) + kStackMargin >= s.stack.size()) grow(s, i);
}

// Cell i was written: the marks of cells i - 1 and up no longer hold, nor the states of cells i
// and up.
void forget(Pass1& s, std::int32_t i) {
    if (i - 1 < s.marked) s.marked = std::max(i - 1, 1);
    if (i < s.automaton.synced) s.automaton.synced = std::max(i, 0);
}

void put(Pass1& s, std::int32_t i, std::int32_t code) {
    room(s, i);
    s.stack[at(i)] = code;
    forget(s, i);
}

bool failed(const Pass1& s) {
    return s.errflag != 0;
}

void tell(Pass1& s, TraceAction action, std::int32_t keep, std::int32_t pushed,
          std::int32_t rule = -1, const char* error = nullptr, std::int32_t pushed2 = 0) {
    if (!s.trace) return;
    TraceStep t;
    t.action = action;
    t.line = s.curline;
    t.input = s.cursym;
    t.relation = action == TraceAction::restore ? kNoRelation : s.decided;
    t.rule = rule;
    t.error = error;
    t.keep = keep;
    t.pushed = {pushed, pushed2};
    s.trace->step(s, t);
}

void fail(Pass1& s, const char* error) {
    logerror(s, error);
    tell(s, TraceAction::error, s.sp + 1, 0, -1, error);
}

// One search and one reduction, as every reduce of a step does; false when either failed.
// `widen` is for a "}": "{" STMTLIST ";" "}" becomes BLOCK, but the search from "}" stops at
// STMTLIST (the LTR triple "{" STMTLIST ";"), so the handle takes in the cell below it too.
void searchhandle(Pass1& s, const Grammar& g);
void matchhandle(Pass1& s, const Grammar& g, std::int32_t m);

bool reduce(Pass1& s, const Grammar& g, bool widen = false) {
    s.hlen = 1;
    searchhandle(s, g);
    // ltrholds and the argument rule look this far; a search that failed, no farther.
    s.reach = std::min(s.reach, s.hp - (widen ? 3 : 2));
    if (failed(s)) return false;
    if (widen) {
        --s.hp;
        ++s.hlen;
    }
    matchhandle(s, g, s.hlen - 1);
    return !failed(s);
}

// A function's block closed before the next function: BLOCK, then its parameter part (which
// swallows the BLOCK as a handle one longer than the rule, so it is put back), then FUNC and
// FUNCLIST. No relation reaches from "}" to "int" or "void", hence the fixed sequence.
bool closefunction(Pass1& s, const Grammar& g) {
    if (!reduce(s, g, /*widen=*/true)) return false;
    s.rel = relbelow(s, g, s.hp);
    if (!reduce(s, g)) return false;
    ++s.sp;
    ++s.hp;
    put(s, s.sp, BLOCK);
    tell(s, TraceAction::restore, s.sp, BLOCK);
    s.rel = relbelow(s, g, s.hp);
    return reduce(s, g) && reduce(s, g);
}

// Any other closed block: BLOCK, then the statement that ends with it ("if").
bool closeblock(Pass1& s, const Grammar& g) {
    if (!reduce(s, g, /*widen=*/true)) return false;
    s.rel = relbelow(s, g, s.hp);
    return reduce(s, g);
}

// Settles equal-and-greater between the top and the input: greater where an RTR triple holds.
// An identifier before "=" without a triple starts an assignment only after "{" or ";";
// anywhere else it ends an operand of "==", ">=" or "<=" and is reduced. `below`: the cell
// under the top, null when the top is cell 0.
std::int32_t settle90(const Grammar& g, const std::int32_t* below, std::int32_t top,
                      std::int32_t in) {
    if (below && isrtr(g, symnum(g, *below), symnum(g, top), symnum(g, in))) return kGreater;
    if (top == IDENT && in == '=') {
        const std::int32_t b = below ? *below : 0;
        return b == '{' || b == ';' ? kEqual : kGreater;
    }
    return kEqual;
}

std::int32_t settle90(const Pass1& s, const Grammar& g) {
    const std::int32_t* below = s.sp >= 1 ? &s.stack[at(s.sp - 1)] : nullptr;
    return settle90(g, below, cell(s, s.sp), s.cursym);
}

// What precstep does over `below`, the top and the input until it needs a handle of more than
// one cell, meets a "}" or an error: first the top, over `below`, reduced again and again as a
// handle of its own (LEX_IDENT to IDENT to FACTOR to TERM to EXPR before a "+", say) wherever
// the relation of the top and the input is greater (or settled so) and the one below the top
// less, matchrule taking the first rule one symbol long (the empty cell above the top fails
// every longer one); then the input shifted where the relation allows. Packed as a number: the
// top the reductions leave (0: none, kTopMask bits), the index in kShiftRel of the relation
// that shifts (0: none), and kKnown. Bounded, as a cycle of such rules would not end.
constexpr std::int32_t kTopMask = 0x3ff, kShiftAt = 10, kKnown = 1 << 14;
constexpr std::int32_t kShiftRel[] = {kNone, kEqual, kLess, kEqualLess, kEqualGreater};

std::int32_t stepahead(const Grammar& g, std::int32_t below, std::int32_t top, std::int32_t in) {
    std::int32_t runs = 0, shifted = 0;
    for (; runs < 64 && top != '}'; ++runs) {
        const std::int32_t raw = relation(g, symnum(g, top), symnum(g, in));
        const std::int32_t rel = raw == kEqualGreater ? settle90(g, &below, top, in) : raw;
        if (rel == kEqual || rel == kLess || rel == kEqualLess) {
            shifted = static_cast<std::int32_t>(
                std::find(std::begin(kShiftRel), std::end(kShiftRel), raw) - std::begin(kShiftRel));
            break;
        }
        if (rel != kGreater || relation(g, symnum(g, below), symnum(g, top)) != kLess) break;
        std::int32_t lhs = 0;
        for (const std::int32_t r : rulesforhandle(g, symnum(g, top), 1)) {
            if (g.rulelen[at(r)] == 1) {
                lhs = g.rules[at(r)][0];
                break;
            }
        }
        if (lhs == 0) break;
        top = lhs;
    }
    return kKnown | shifted << kShiftAt | (runs > 0 ? top : 0);
}

// The grammar's lookups of pass 1, made when a step first meets the grammar.
void learn(Pass1& s, const Grammar& g) {
    const auto n = static_cast<std::size_t>(g.lastsym) + 2;
    s.steps.assign(n * n * n, 0);
    s.stops.assign(n * n, 0);
    for (std::size_t b = 0; b < n; ++b) {
        for (std::size_t c = 0; c < n; ++c) {
            const std::int32_t rel = g.mp[b][c];
            s.stops[b * n + c] = rel == kEqual || rel == kEqualGreater ? kGoesOn
                                 : rel == kEqualLess                   ? kByTriple
                                                                       : kStops;
        }
    }
    s.learned = &g;
    startautomaton(s.automaton, g);
}

// precstep's way from the cell below the top, the top and the input, `in` its matrix index
// (see stepahead).
std::int32_t knownstep(Pass1& s, const Grammar& g, std::int32_t in) {
    const auto n = static_cast<std::size_t>(g.lastsym) + 2;
    const std::int32_t below = cell(s, s.sp - 1), top = cell(s, s.sp);
    const std::size_t key = (at(symnum(g, below)) * n + at(symnum(g, top))) * n + at(in);
    std::int16_t& known = s.steps[key];
    if (known == 0) known = static_cast<std::int16_t>(stepahead(g, below, top, s.cursym));
    return known;
}

// Whether an LTR triple marks the start of the handle at h (0 < h < sp). IDENT "(" ")" is a
// handle of its own only in a function head ("int" below the IDENT, where "( )" becomes
// PARAMS); in a call the search goes on down so that the whole call is reduced.
bool ltrholds(const Pass1& s, const Grammar& g, std::int32_t h) {
    if (!isltr(g, num(s, g, h - 1), num(s, g, h), num(s, g, h + 1))) return false;
    if (cell(s, h - 1) == IDENT && cell(s, h) == '(' && cell(s, h + 1) == ')')
        return h >= 2 && cell(s, h - 2) == LEX_INT;
    return true;
}

// Whether a search come down to cell j below the top stops there: at the relation less, at
// equal-and-less where an LTR triple holds, or at a dead end (Error2 or Error4).
bool stopsat(const Pass1& s, const Grammar& g, std::int32_t j) {
    const auto n = static_cast<std::size_t>(g.lastsym) + 2;
    const std::uint8_t how = s.stops[at(num(s, g, j - 1)) * n + at(num(s, g, j))];
    return how == kStops || (how == kByTriple && ltrholds(s, g, j));
}

// Brings the marks up to cell `top`, which lies below the stack's top.
void mark(Pass1& s, const Grammar& g, std::int32_t top) {
    if (s.marks.size() < s.stack.size()) s.marks.resize(s.stack.size(), 0);
    for (; s.marked <= top; ++s.marked) {
        const std::int32_t j = s.marked;
        const std::int32_t below = s.marks[at(j - 1)];
        s.marks[at(j)] = stopsat(s, g, j) ? j : below;
    }
}

void shift(Pass1& s) {
    ++s.sp;
    put(s, s.sp, s.cursym);
    tell(s, TraceAction::shift, s.sp, s.cursym);
    nextlex(s);
    s.inbuf = s.lex;
    s.inbufline = s.nst;
}

// Takes the step's way as far as it is looked up (see stepahead), when no trace wants to see
// each action on it; true when it comes to the shift. `in`: the input's matrix index.
bool stepknown(Pass1& s, const Grammar& g, std::int32_t in) {
    const std::int32_t known = knownstep(s, g, in);
    if (const std::int32_t top = known & kTopMask) {  // as the last reduction leaves it
        s.stack[at(s.sp)] = top;
        forget(s, s.sp);
        s.hp = s.sp;
        s.hlen = 1;
        s.rel = kLess;
    }
    const std::int32_t raw = kShiftRel[at((known >> kShiftAt) & 7)];
    if (raw == kNone) return false;
    s.decided = raw;
    s.rel = raw == kEqualGreater ? kEqual : raw;
    return true;
}

// Rule r's right-hand side equals the cells from hp upwards. Its first symbol is known to
// equal cell hp (the rule index holds only such rules), so the comparison starts above it.
bool rhsmatches(const Pass1& s, const Grammar& g, std::int32_t r) {
    const std::int32_t* row = g.rules[at(r)].data() + 1;
    const std::int32_t* c = s.stack.data() + s.hp;
    for (std::int32_t j = 1, len = g.rulelen[at(r)]; j < len; ++j)
        if (row[j] != c[j]) return false;
    return true;
}

void replacehandle(Pass1& s, std::int32_t lhs) {
    for (std::int32_t i = s.hp + 1; i <= s.sp; ++i) s.stack[at(i)] = 0;  // a few cells at most
    s.stack[at(s.hp)] = lhs;
    forget(s, s.hp);
    s.sp = s.hp;
}

// The last action of a pass that ended with no error.
void traceend(Pass1& s) {
    s.cursym = LEX_END;
    s.curline = s.nst;
    s.decided = kNoRelation;
    tell(s, TraceAction::end, s.sp + 1, 0);
}

// The states of cells `from` to `top`, each from the one below it.
void setstates(Automaton& a, const Grammar& g, const std::int32_t* cells, std::int32_t* states,
               std::int32_t from, std::int32_t top) {
    for (std::int32_t i = from; i <= top; ++i)
        states[i] = stepstate(a, i > 0 ? states[i - 1] : Automaton::kRoot, symnum(g, cells[i]));
}

// Brings the states of the cells up to the top.
void sync(Pass1& s, const Grammar& g) {
    Automaton& a = s.automaton;
    if (a.synced > s.sp) return;
    if (a.cellstate.size() < s.stack.size()) a.cellstate.resize(s.stack.size());
    setstates(a, g, s.stack.data(), a.cellstate.data(), a.synced, s.sp);
    a.synced = s.sp + 1;
}

// The step's input taken: the pass's registers as precstep begins. Gives its matrix index.
std::int32_t beginstep(Pass1& s, const Grammar& g) {
    room(s, s.sp);
    s.cursym = s.inbuf;
    s.curline = s.inbufline;
    ++s.inpos;
    if (s.learned != &g) learn(s, g);
    return symnum(g, s.cursym);  // the input stays while the step reduces
}

// The rest of a begun step, one action at a time, up to its shift or an error.
void finishstep(Pass1& s, const Grammar& g, std::int32_t in) {
    for (;;) {
        const Turn t = precturn(s, g, in);
        if (t == Turn::shifts) shift(s);
        if (t != Turn::again) return;
    }
}

// The stack as learnedsteps holds it in registers.
struct HeldStack {
    std::int32_t sp = 0;
    std::int32_t low = 0;  // the lowest cell written
    std::int32_t* cells = nullptr;
    std::int32_t* states = nullptr;
    std::int32_t limit = 0;  // a top below it keeps the margin for three more cells

    void hold(Pass1& s) {
        sp = s.sp;
        cells = s.stack.data();
        states = s.automaton.cellstate.data();
        limit = static_cast<std::int32_t>(s.stack.size() - kStackMargin) - 3;
    }
    void put(Pass1& s) {
        s.sp = sp;
        forget(s, low);
        s.automaton.synced = sp + 1;
    }
    // More room, should the top come near the margin.
    void keepmargin(Pass1& s) {
        if (sp < limit) return;
        put(s);
        grow(s, sp + 3);
        hold(s);
    }
};

// Pass 1's steps by the learned turns, the stack held in registers, until the end of the
// source (false) or a turn not yet learnable (true: that step is begun and its turns up to
// there are taken, for finishstep). Without a trace only.
bool learnedsteps(Pass1& s, const Grammar& g) {
    Automaton& a = s.automaton;
    if (s.learned != &g) learn(s, g);
    room(s, s.sp);
    sync(s, g);
    HeldStack h;
    h.hold(s);
    h.low = h.sp + 1;
    bool begun = false;
    std::int32_t last = 0;  // the effect taken last, by index: learning may move the effects
    while (s.lex != LEX_END && !begun) {
        s.cursym = s.inbuf;
        s.curline = s.inbufline;
        ++s.inpos;
        const std::int32_t in = symnum(g, s.cursym);
        for (;;) {
            const std::int32_t q = h.states[h.sp];
            std::int32_t k = a.turns[at(q * a.width + in)];
            if (k == 0) k = learnturn(a, g, q, s.cursym);
            if (k == Automaton::kDeeper && h.sp >= kWindow)
                k = deepturn(a, g, h.states[h.sp - kWindow], q, s.cursym);
            if (k < 0) {
                begun = true;
                break;
            }
            const TurnEffect* e = &a.effects[at(k)];
            last = k;
            if ((e->pop | e->npush) != 0) {
                const std::int32_t c = h.sp + 1 - e->pop;
                h.cells[c] = e->push[0];  // zeros past npush
                h.cells[c + 1] = e->push[1];
                h.cells[c + 2] = e->push[2];
                for (std::int32_t i = c + 3; i <= h.sp; ++i) h.cells[i] = 0;
                h.sp = c + e->npush - 1;
                h.low = std::min(h.low, c);
                setstates(a, g, h.cells, h.states, c, h.sp);
                h.keepmargin(s);
            }
            if (e->shifts) break;
        }
        if (begun) break;
        ++h.sp;  // the shift
        h.cells[h.sp] = s.cursym;
        h.states[h.sp] = stepstate(a, h.states[h.sp - 1], in);
        h.low = std::min(h.low, h.sp);
        h.keepmargin(s);
        nextlex(s);
        s.inbuf = s.lex;
        s.inbufline = s.nst;
    }
    h.put(s);
    if (last > 0) {
        s.rel = a.effects[at(last)].rel;
        s.decided = a.effects[at(last)].decided;
    }
    return begun;
}

}  // namespace

void precparse(Pass1& s, const Grammar& g) {
    s.stack.assign(kStackMargin + 2, 0);
    s.marked = 1;
    s.learned = nullptr;
    s.rel = s.hp = s.hlen = 0;
    for (std::int32_t i = 0; i <= 1; ++i) {  // the first two lexemes go on without a test
        nextlex(s);
        put(s, i, s.lex);
        s.sp = i;
        s.cursym = s.lex;
        s.curline = s.nst;
        tell(s, TraceAction::push, i, s.lex);
    }
    nextlex(s);
    s.inbuf = s.lex;
    s.inbufline = s.nst;
    s.inpos = 1;
    s.errflag = 0;
    while (s.lex != LEX_END) {
        if (s.trace) {
            precstep(s, g);
        } else if (learnedsteps(s, g)) {
            finishstep(s, g, symnum(g, s.cursym));
        }
        if (failed(s)) return;
    }
    traceend(s);
}

Turn precturn(Pass1& s, const Grammar& g, std::int32_t in) {
    if (s.learned != &g) learn(s, g);
    s.reach = std::min(s.reach, s.sp - 1);
    if (!s.trace && s.sp >= 1 && stepknown(s, g, in)) return Turn::shifts;
    if (cell(s, s.sp) == '}') {
        s.decided = kNoRelation;
        if ((s.cursym == LEX_INT || s.cursym == LEX_VOID) && !closefunction(s, g))
            return Turn::failed;
        if (cell(s, s.sp) == '}' && !closeblock(s, g)) return Turn::failed;
    }
    s.rel = relation(g, num(s, g, s.sp), in);
    s.decided = s.rel;
    if (s.rel == kNone) {
        fail(s, "Error1");
        return Turn::failed;
    }
    if (s.rel == kEqualGreater) s.rel = settle90(s, g);
    if (s.rel == kGreater) return reduce(s, g) ? Turn::again : Turn::failed;
    if (s.rel == kEqual || s.rel == kLess || s.rel == kEqualLess) return Turn::shifts;
    fail(s, "Error4");  // all three relations: no way on
    return Turn::failed;
}

// One step, action by action (precparse takes the learned ones whole, see learnedsteps).
void precstep(Pass1& s, const Grammar& g) {
    finishstep(s, g, beginstep(s, g));
}

void findhandle(Pass1& s, const Grammar& g) {
    room(s, s.sp);  // a stack set up by hand may lack the margin
    if (s.learned != &g) learn(s, g);
    searchhandle(s, g);
}

void matchrule(Pass1& s, const Grammar& g, std::int32_t m) {
    room(s, std::max(s.sp, s.hp));
    matchhandle(s, g, m);
}

namespace {

// findhandle and matchrule within a step, which has made the stack's margin and learned the
// grammar already.
void searchhandle(Pass1& s, const Grammar& g) {
    s.hp = s.sp;
    if (s.rel == kLess) return;
    std::int32_t h = s.sp, rel = s.rel;
    // At the top no triple is looked up: only a relation other than the three equal ones stops
    // the search there. Below it the marks tell where it stops.
    if (h > 0) {
        rel = relbelow(s, g, h);
        if (rel == kEqual || rel == kEqualGreater || rel == kEqualLess) {
            mark(s, g, h - 1);
            h = s.marks[at(h - 1)];
            rel = relbelow(s, g, std::max(h, 1));         // at 0: the last relation passed
            if (h > 0 && rel == kEqualLess) rel = kLess;  // an LTR triple marks the start
        }
    }
    const char* error = nullptr;
    if (h <= 0)
        error = "Error3";
    else if (rel == kNone)
        error = "Error2";
    else if (rel != kLess)
        error = "Error4";  // greater inside the stack: the search would stand still
    s.hlen += s.sp - h;    // one for every cell the search moved down
    s.hp = h;
    s.rel = rel;
    if (error) fail(s, error);
}

void matchhandle(Pass1& s, const Grammar& g, std::int32_t m) {
    if (m == 0) m = 1;
    // First argument of a call: IDENT "(" EXPR ... reduces the EXPR alone to ARGLIST. With a
    // single argument the handle "(" EXPR ")" fits no rule, so only the EXPR cell is replaced.
    if (s.hp >= 1 && cell(s, s.hp - 1) == IDENT && cell(s, s.hp) == '(' &&
        cell(s, s.hp + 1) == EXPR) {
        ++s.hp;
        if (s.sp == s.hp + 1 && cell(s, s.sp) == ')') {
            s.stack[at(s.hp)] = ARGLIST;
            forget(s, s.hp);
            tell(s, TraceAction::reduce, s.hp, ARGLIST, kArgRule, nullptr, ')');
            return;
        }
    }
    for (const std::int32_t r : rulesforhandle(g, num(s, g, s.hp), m)) {
        if (rhsmatches(s, g, r)) {
            replacehandle(s, g.rules[at(r)][0]);
            tell(s, TraceAction::reduce, s.hp, g.rules[at(r)][0], r);
            return;
        }
    }
    fail(s, "Error4");  // no rule fits the handle
}

}  // namespace
