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
}

// Keeps the margin of empty cells above cell i.
inline void room(Pass1& s, std::int32_t i) {
    if (at(i) + kStackMargin >= s.stack.size()) grow(s, i);
}

void put(Pass1& s, std::int32_t i, std::int32_t code) {
    room(s, i);
    s.stack[at(i)] = code;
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
bool reduce(Pass1& s, const Grammar& g, bool widen = false) {
    s.hlen = 1;
    findhandle(s, g);
    if (failed(s)) return false;
    if (widen) {
        --s.hp;
        ++s.hlen;
    }
    matchrule(s, g, s.hlen - 1);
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
// anywhere else it ends an operand of "==", ">=" or "<=" and is reduced.
std::int32_t settle90(const Pass1& s, const Grammar& g) {
    if (s.sp >= 1 && isrtr(g, num(s, g, s.sp - 1), num(s, g, s.sp), symnum(g, s.cursym)))
        return kGreater;
    if (cell(s, s.sp) == IDENT && s.cursym == '=') {
        const std::int32_t below = s.sp >= 1 ? cell(s, s.sp - 1) : 0;
        return below == '{' || below == ';' ? kEqual : kGreater;
    }
    return kEqual;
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

void shift(Pass1& s) {
    ++s.sp;
    put(s, s.sp, s.cursym);
    tell(s, TraceAction::shift, s.sp, s.cursym);
    nextlex(s);
    s.inbuf = s.lex;
    s.inbufline = s.nst;
}

// Rule r's right-hand side equals the cells from hp upwards.
bool rhsmatches(const Pass1& s, const Grammar& g, std::int32_t r) {
    for (std::int32_t j = 1; j <= g.rulelen[at(r)]; ++j)
        if (g.rules[at(r)][at(j)] != cell(s, s.hp + j - 1)) return false;
    return true;
}

void replacehandle(Pass1& s, std::int32_t lhs) {
    std::fill(s.stack.begin() + s.hp, s.stack.begin() + std::max(s.sp, s.hp) + 1, 0);
    s.stack[at(s.hp)] = lhs;
    s.sp = s.hp;
}

// The last action of a pass that ended with no error.
void traceend(Pass1& s) {
    s.cursym = LEX_END;
    s.curline = s.nst;
    s.decided = kNoRelation;
    tell(s, TraceAction::end, s.sp + 1, 0);
}

}  // namespace

void precparse(Pass1& s, const Grammar& g) {
    s.stack.assign(kStackMargin + 2, 0);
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
        precstep(s, g);
        if (failed(s)) return;
    }
    traceend(s);
}

void precstep(Pass1& s, const Grammar& g) {
    room(s, s.sp);
    s.cursym = s.inbuf;
    s.curline = s.inbufline;
    ++s.inpos;
    for (;;) {
        if (cell(s, s.sp) == '}') {
            s.decided = kNoRelation;
            if ((s.cursym == LEX_INT || s.cursym == LEX_VOID) && !closefunction(s, g)) return;
            if (cell(s, s.sp) == '}' && !closeblock(s, g)) return;
        }
        s.rel = relation(g, num(s, g, s.sp), symnum(g, s.cursym));
        s.decided = s.rel;
        if (s.rel == kNone) {
            fail(s, "Error1");
            return;
        }
        if (s.rel == kEqualGreater) s.rel = settle90(s, g);
        if (s.rel == kGreater) {
            if (!reduce(s, g)) return;
            continue;
        }
        if (s.rel == kEqual || s.rel == kLess || s.rel == kEqualLess) {
            shift(s);
            return;
        }
        fail(s, "Error4");  // all three relations: no way on
        return;
    }
}

void findhandle(Pass1& s, const Grammar& g) {
    room(s, s.sp);  // a stack set up by hand may lack the margin
    s.hp = s.sp;
    if (s.rel == kLess) return;
    std::int32_t h = s.sp, rel = s.rel;
    const char* error = nullptr;
    for (;;) {
        if (h <= 0) {
            error = "Error3";
            break;
        }
        rel = relbelow(s, g, h);
        if (rel == kNone) {
            error = "Error2";
            break;
        }
        if (rel == kLess) break;
        if (rel == kEqualLess && h < s.sp && ltrholds(s, g, h)) {
            rel = kLess;
            break;
        }
        if (rel != kEqual && rel != kEqualGreater && rel != kEqualLess) {
            error = "Error4";  // greater inside the stack: the search would stand still
            break;
        }
        --h;
    }
    s.hlen += s.sp - h;  // one for every cell the search moved down
    s.hp = h;
    s.rel = rel;
    if (error) fail(s, error);
}

void matchrule(Pass1& s, const Grammar& g, std::int32_t m) {
    room(s, std::max(s.sp, s.hp));
    if (m == 0) m = 1;
    // First argument of a call: IDENT "(" EXPR ... reduces the EXPR alone to ARGLIST. With a
    // single argument the handle "(" EXPR ")" fits no rule, so only the EXPR cell is replaced.
    if (s.hp >= 1 && cell(s, s.hp - 1) == IDENT && cell(s, s.hp) == '(' &&
        cell(s, s.hp + 1) == EXPR) {
        ++s.hp;
        if (s.sp == s.hp + 1 && cell(s, s.sp) == ')') {
            s.stack[at(s.hp)] = ARGLIST;
            tell(s, TraceAction::reduce, s.hp, ARGLIST, kArgRule, nullptr, ')');
            return;
        }
    }
    const std::int32_t first = symidx(g, cell(s, s.hp));
    if (first >= 0 && at(first) + 1 < g.firstrule.size()) {
        for (std::int32_t k = g.firstrule[at(first)]; k < g.firstrule[at(first) + 1]; ++k) {
            const std::int32_t r = g.rulesbyfirst[at(k)];
            const std::int32_t len = g.rulelen[at(r)];
            if ((m == len || m == len - 1) && rhsmatches(s, g, r)) {
                replacehandle(s, g.rules[at(r)][0]);
                tell(s, TraceAction::reduce, s.hp, g.rules[at(r)][0], r);
                return;
            }
        }
    }
    fail(s, "Error4");  // no rule fits the handle
}
