// Pass 2, expressions: takes lexemes from the scanner (which appends each operator to the postfix
// stream as it reads it) and gives, per expression, one result entry in the postfix stream, a
// temporary in table 3 and a triad per operation, and the triads appended when a statement ends.
#include "translator/expressions.h"

#include <algorithm>
#include <string>

#include "lexer/scanner.h"
#include "translator/notes.h"

namespace {

// What a product or a sum has translated so far: the value position of its result, and the
// position at which the scanner recorded the lexeme now current (temporaries lie behind it).
struct Part {
    std::int32_t value;
    std::int32_t cur;
};

// The lexeme at `pos`; a position before the stream (what a malformed text can leave a triad
// naming) reads as the empty entry.
lexref lexat(const Pass2& s, std::int32_t pos) {
    return pos >= 0 ? lexemeat(s, pos) : lexref{};
}

// An operator that the scanner appended to the postfix stream.
bool ispostfixop(lexref r) {
    return r.table == 2 && ispostfixrow(r.index);
}

bool isarithmetic(std::int32_t lex) {
    return lex == '+' || lex == '-' || lex == '*' || lex == '/';
}

// Replaces the group (left operand, operator, right operand) at the end of the postfix stream by
// the temporary, in place; an operator entry behind the group moves down behind the temporary.
// A stream too short for a whole group (operands were missing) folds what it has.
void foldgroup(Pass2& s, lexref temp, bool opbehind) {
    opbehind = opbehind && s.npostfix > 0;
    lexref behind = opbehind ? s.postfix[asindex(s.npostfix - 1)] : lexref{};
    s.npostfix = std::max(s.npostfix - (opbehind ? 1 : 0) - 3, 0);
    addpostfix(s, temp);
    if (opbehind) addpostfix(s, behind);
}

// One operation: its temporary (table 3 and the lexeme stream), its triad, and the fold.
// `cur` is the position of the current lexeme, which the temporary goes behind.
void makeop(Pass2& s, std::int32_t left, std::int32_t op, std::int32_t right, std::int32_t cur) {
    std::int32_t temp = s.ntab3;
    // A temporary is kept as its number, its name made when written. Temporaries never match a
    // word, so they stay out of the identifier index.
    s.tab3.puttemp(asindex(s.ntab3), s.tempcount);
    ++s.ntab3;
    addlexeme(s, {3, temp});
    addtriad(s, triad{s.nlex - 1, left, op, right});
    foldgroup(s, {3, temp}, ispostfixop(lexat(s, cur)));
    ++s.tempcount;
}

Part termpart(Pass2& s) {
    // TERM -> FACTOR { ( "*" | "/" ) FACTOR }
    std::int32_t left = factor(s);
    std::int32_t op = s.nlex - 1;  // a factor leaves nothing behind the lexeme after it
    while (testlex(s, '*') || testlex(s, '/')) {
        nextlex(s);
        std::int32_t right = factor(s);
        if (s.halted) break;
        makeop(s, left, op, right, s.nlex - 1);
        left = s.nlex - 1;
        op = s.nlex - 2;
    }
    return {left, op};
}

std::int32_t exprvalue(Pass2& s) {
    // EXPR -> TERM { ( "+" | "-" ) TERM }
    Part left = termpart(s);
    std::int32_t value = left.value;
    std::int32_t op = left.cur;
    while (testlex(s, '+') || testlex(s, '-')) {
        nextlex(s);
        Part right = termpart(s);
        if (s.halted) break;
        makeop(s, value, op, right.value, right.cur);
        value = s.nlex - 1;
        op = right.cur;
    }
    return value;
}

// A call is whole only as the right side of an assignment: right behind its "=" and followed
// by no arithmetic operator. Any other call is reported once its arguments are read.
void call(Pass2& s, std::int32_t name) {
    if (const lexref called = lexat(s, name); called.table == 3)
        s.called.emplace_back(std::int32_t{called.index}, s.stmtline);
    const lexref fn = lexat(s, name);
    Within within(s, Reading::arguments, s.nst, fn.table == 3 ? fn.index : -1);
    callargs(s);
    bool whole = name > 0 && name - 1 == s.assignpos && lexat(s, name - 1) == lexref{2, ROW_PRI} &&
                 !isarithmetic(s.lex);
    if (!whole) logerror(s, "Nedopustimiy vyzov funkcii v stroke nst=" + std::to_string(s.nst));
}

// "<", ">" or "=" followed by an "=" of its own ("> =") becomes the one comparison that the
// glued form gives: the scanner's (2, 0) for the second "=" goes, and the first entry turns into
// row 10, 11 or 9.
void gluecomparison(Pass2& s) {
    if (s.npostfix < 2) return;
    lexref& first = s.postfix[asindex(s.npostfix - 2)];
    if (s.postfix[asindex(s.npostfix - 1)] != lexref{2, ROW_PRI} || first.table != 2) return;
    switch (first.index) {
        case ROW_MEN:
            first.index = ROW_MR;
            break;
        case ROW_BOL:
            first.index = ROW_BR;
            break;
        case ROW_PRI:
            first.index = ROW_EQU;
            break;
        default:
            return;
    }
    --s.npostfix;
}

}  // namespace

bool enternest(Pass2& s) {
    if (s.halted) return false;
    if (s.depth >= kMaxNesting) {
        logerror(s, "Slishkom glubokaya vlozhennost v stroke nst=" + std::to_string(s.nst));
        s.halted = true;
        s.lex = LEX_END;
        return false;
    }
    ++s.depth;
    return true;
}

void leavenest(Pass2& s) {
    --s.depth;
}

void expect(Pass2& s, std::int32_t lx) {
    if (s.halted) return;
    if (s.lex == lx) {
        nextlex(s);
        return;
    }
    noteerror(s, {lx});
    logerror(s, "Ne sovpadaut lexsemi lex=" + std::to_string(s.lex) +
                    " \xE8 lx=" + std::to_string(lx) + " v stroke nst=" + std::to_string(s.nst));
}

std::int32_t factor(Pass2& s) {
    // FACTOR -> "(" EXPR ")" | number | identifier [ "(" ARGS ")" ]
    if (testlex(s, '(')) {
        if (!enternest(s)) return std::max(s.nlex - 2, 0);
        nextlex(s);
        std::int32_t value = exprvalue(s);  // where the expression's result stands
        expect(s, ')');
        leavenest(s);
        return value;
    }
    if (testlex(s, LEX_NUMBER) || testlex(s, LEX_IDENT)) {
        std::int32_t pos = s.nlex - 1;
        bool ident = s.lex == LEX_IDENT;
        addpostfix(s, lexat(s, pos));
        nextlex(s);
        if (!ident || !testlex(s, '(')) return pos;
        call(s, pos);
    }
    return std::max(s.nlex - 2, 0);
}

// The routines behind these two also give what a caller inside this file needs: the position
// of the current lexeme, and the value position of an expression's result.
std::int32_t term(Pass2& s) {
    return termpart(s).value;
}

void expr(Pass2& s) {
    exprvalue(s);
}

void cond(Pass2& s) {
    // COND -> EXPR [ ( "<" | ">" | "=" ) [ "=" ] EXPR ]
    Within within(s, Reading::condition, s.nst);
    expr(s);
    if (!testlex(s, '>') && !testlex(s, '<') && !testlex(s, '='))
        return;  // the left side's triads stay pending
    nextlex(s);
    if (testlex(s, '=')) {
        gluecomparison(s);
        nextlex(s);
    }
    expr(s);
    flushtriads(s);
    s.tempbase = s.tempcount;
}

void callargs(Pass2& s) {
    // ARGS -> [ identifier { "," identifier } ]
    nextlex(s);
    addpostfix(s, {2, ROW_PER});
    if (!testlex(s, ')')) {
        for (;;) {
            addpostfix(s, current(s));
            expect(s, LEX_IDENT);
            if (!testlex(s, ',')) break;
            nextlex(s);
        }
    }
    expect(s, ')');
    addpostfix(s, {2, ROW_PER});
}

void flushtriads(Pass2& s) {
    if (s.halted) return;
    const std::int32_t first = s.ntriads - (s.tempcount - s.tempbase);
    if (first >= s.ntriads) return;
    if (s.lines || first < 0) [[unlikely]] {  // entries one at a time, each noting its line
        for (std::int32_t t = first; t < s.ntriads; ++t) {
            const triad d = t >= 0 ? triadat(s, t) : triad{};
            addpostfix(s, lexat(s, d.result));
            addpostfix(s, {2, ROW_PRI});
            addpostfix(s, lexat(s, d.left));
            addpostfix(s, lexat(s, d.op));
            addpostfix(s, lexat(s, d.right));
        }
        return;
    }
    // The same five entries a triad, written behind the stream's count in room made at once.
    const std::size_t n = 5 * asindex(s.ntriads - first), at = asindex(s.npostfix);
    if (at + n > s.postfix.size()) growahead(s.postfix, at + n - 1);
    lexref* out = s.postfix.data() + at;
    for (std::int32_t t = first; t < s.ntriads; ++t, out += 5) {
        const triad& d = triadat(s, t);
        out[0] = lexat(s, d.result);
        out[1] = {2, ROW_PRI};
        out[2] = lexat(s, d.left);
        out[3] = lexat(s, d.op);
        out[4] = lexat(s, d.right);
    }
    s.npostfix += static_cast<std::int32_t>(n);
}
