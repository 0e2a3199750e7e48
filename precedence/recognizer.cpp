// Pass 1: pulls lexeme codes from the scanner, shifts and reduces them on a stack of grammar
// symbols by the precedence matrix and the conflict triples, and gives `errflag` with at most one
// message ("Error1" .. "Error4"). It stops at the end of the source without reducing what is left.
//
// The routines below are the whole recognizer. The pass takes most steps by what it learned of
// them (see automaton.h), which comes to the same stacks, messages and told actions.
#include "precedence/recognizer.h"

#include <algorithm>

#include "lexer/scanner.h"

namespace {

std::int32_t cell(const Pass1& s, std::int32_t i) {
    return s.stack[static_cast<std::size_t>(i)];
}

void setcell(Pass1& s, std::int32_t i, std::int32_t code) {
    s.stack[static_cast<std::size_t>(i)] = code;
}

// The matrix index of stack cell i.
std::int32_t num(const Pass1& s, const Grammar& g, std::int32_t i) {
    return symnum(g, cell(s, i));
}

// The relation of cell i - 1 and cell i; 0 at cell 0, since no cell lies below it.
std::int32_t relbelow(const Pass1& s, const Grammar& g, std::int32_t i) {
    return i <= 0 ? kNone : relation(g, num(s, g, i - 1), num(s, g, i));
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

// sp := sp + 1; stack[sp] := code. The stack grows as needed, keeping its empty margin.
void push(Pass1& s, std::int32_t code) {
    ++s.sp;
    const std::size_t need = static_cast<std::size_t>(s.sp) + kStackMargin + 1;
    if (s.stack.size() < need) s.stack.resize(std::max(need, 2 * s.stack.size()), 0);
    setcell(s, s.sp, code);
}

// Step 8 of precstep: the input onto the stack, and the next lexeme into the buffer.
void shift(Pass1& s) {
    push(s, s.cursym);
    tell(s, TraceAction::shift, s.sp, s.cursym);
    nextlex(s);
    s.inbuf = s.lex;
    s.inbufline = s.nst;
}

// "hlen := 1; findhandle; matchrule(hlen - 1)"; false when either failed. `widen` is for a
// "}": "{" STMTLIST ";" "}" becomes BLOCK, but the search from "}" stops at STMTLIST (the LTR
// triple "{" STMTLIST ";"), so the handle takes in the cell below it too.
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

// Step 2: a function's block closed before the next function. BLOCK, then its parameter part
// (which swallows the BLOCK as a handle one longer than the rule, so it is put back), then FUNC
// and FUNCLIST. No relation reaches from "}" to "int" or "void", hence the fixed sequence.
bool closefunction(Pass1& s, const Grammar& g) {
    if (!reduce(s, g, /*widen=*/true)) return false;
    s.rel = relbelow(s, g, s.hp);
    if (!reduce(s, g)) return false;
    ++s.hp;
    push(s, BLOCK);
    tell(s, TraceAction::restore, s.sp, BLOCK);
    s.rel = relbelow(s, g, s.hp);
    return reduce(s, g) && reduce(s, g);
}

// Step 3: any other closed block. BLOCK, then the statement that ends with it ("if").
bool closeblock(Pass1& s, const Grammar& g) {
    if (!reduce(s, g, /*widen=*/true)) return false;
    s.rel = relbelow(s, g, s.hp);
    return reduce(s, g);
}

// Step 6: equal-and-greater between the top and the input is greater where an RTR triple holds.
// An identifier before "=" without a triple starts an assignment only after "{" or ";";
// anywhere else it ends an operand of "==", ">=" or "<=" and is reduced.
std::int32_t settle90(const Pass1& s, const Grammar& g) {
    const std::int32_t top = cell(s, s.sp);
    if (s.sp >= 1 && isrtr(g, num(s, g, s.sp - 1), symnum(g, top), symnum(g, s.cursym)))
        return kGreater;
    if (top == IDENT && s.cursym == '=') {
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

// Rule r's right-hand side equals the cells from hp upwards. Its first symbol is known to
// equal cell hp (the rule index holds only such rules), so the comparison starts above it.
bool rhsmatches(const Pass1& s, const Grammar& g, std::int32_t r) {
    const auto& row = g.rules[static_cast<std::size_t>(r)];
    for (std::int32_t j = 1, len = g.rulelen[static_cast<std::size_t>(r)]; j < len; ++j)
        if (row[static_cast<std::size_t>(j) + 1] != cell(s, s.hp + j)) return false;
    return true;
}

// Step 4 of matchrule: every cell from hp to sp := 0; stack[hp] := lhs; sp := hp.
void replacehandle(Pass1& s, std::int32_t lhs) {
    for (std::int32_t i = s.hp + 1; i <= s.sp; ++i) setcell(s, i, 0);
    setcell(s, s.hp, lhs);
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
    s.sp = -1;
    for (std::int32_t i = 0; i <= 1; ++i) {  // the first two lexemes go on without a test
        nextlex(s);
        push(s, s.lex);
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
        if (s.plain || (s.trace && s.trace->readspass()))
            precstep(s, g);
        else
            learnedsteps(s, g);  // one or more steps, each as precstep would take it
        if (failed(s)) return;
    }
    traceend(s);
}

void precstep(Pass1& s, const Grammar& g) {
    s.cursym = s.inbuf;
    s.curline = s.inbufline;
    ++s.inpos;
    if (precreduce(s, g)) shift(s);
}

bool precreduce(Pass1& s, const Grammar& g) {
    const std::int32_t in = symnum(g, s.cursym);  // the input stays while the step reduces
    for (;;) {
        if (cell(s, s.sp) == '}') {
            s.decided = kNoRelation;
            if ((s.cursym == LEX_INT || s.cursym == LEX_VOID) && !closefunction(s, g)) return false;
            if (cell(s, s.sp) == '}' && !closeblock(s, g)) return false;
        }
        s.rel = relation(g, num(s, g, s.sp), in);
        s.decided = s.rel;
        if (s.rel == kNone) {
            fail(s, "Error1");
            return false;
        }
        if (s.rel == kEqualGreater) s.rel = settle90(s, g);
        if (s.rel == kEqual || s.rel == kLess || s.rel == kEqualLess) return true;
        if (s.rel != kGreater) {
            fail(s, "Error4");  // all three relations: no way on
            return false;
        }
        if (!reduce(s, g)) return false;
    }
}

void findhandle(Pass1& s, const Grammar& g) {
    s.hp = s.sp;
    if (s.rel == kLess) return;
    for (;;) {
        if (s.hp == 0) return fail(s, "Error3");
        s.rel = relbelow(s, g, s.hp);
        if (s.rel == kNone) return fail(s, "Error2");
        // At the top no triple is looked up: the search moves down.
        if (s.rel == kEqualLess && s.hp < s.sp && ltrholds(s, g, s.hp)) {
            s.rel = kLess;
            return;
        }
        if (s.rel == kLess) return;
        if (s.rel != kEqual && s.rel != kEqualGreater && s.rel != kEqualLess)
            return fail(s, "Error4");  // greater inside the stack: the search would stand still
        --s.hp;
        ++s.hlen;
    }
}

void matchrule(Pass1& s, const Grammar& g, std::int32_t m) {
    if (m == 0) m = 1;
    // First argument of a call: IDENT "(" EXPR ... reduces the EXPR alone to ARGLIST. With a
    // single argument the handle "(" EXPR ")" fits no rule, so only the EXPR cell is replaced.
    if (s.hp >= 1 && cell(s, s.hp - 1) == IDENT && cell(s, s.hp) == '(' &&
        cell(s, s.hp + 1) == EXPR) {
        ++s.hp;
        if (s.sp == s.hp + 1 && cell(s, s.sp) == ')') {
            setcell(s, s.hp, ARGLIST);
            tell(s, TraceAction::reduce, s.hp, ARGLIST, kArgRule, nullptr, ')');
            return;
        }
    }
    // The rules that can fit, in table order (the grammar indexes them by first symbol and m).
    for (const std::int32_t r : rulesforhandle(g, num(s, g, s.hp), m)) {
        if (rhsmatches(s, g, r)) {
            const std::int32_t lhs = g.rules[static_cast<std::size_t>(r)][0];
            replacehandle(s, lhs);
            tell(s, TraceAction::reduce, s.hp, lhs, r);
            return;
        }
    }
    fail(s, "Error4");  // no rule fits the handle
}
