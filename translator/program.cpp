// Pass 2, program level: takes lexemes from the scanner from the start of the source and gives
// the postfix stream of functions, main, declarations and statements (expressions are done in
// expressions.cpp), with a log line and errflag for every mismatch.
#include "translator/program.h"

#include <string>

#include "lexer/scanner.h"
#include "translator/expressions.h"
#include "translator/notes.h"

namespace {

void flushstatement(Pass2& s) {
    flushtriads(s);
    s.tempbase = s.tempcount;
}

void assignment(Pass2& s) {
    // STMT -> identifier "=" EXPR
    addpostfix(s, {5, current(s).index});
    nextlex(s);  // the scanner appends "$Pri" for the "="
    s.assignpos = s.nlex - 1;
    expect(s, '=');
    expr(s);
    s.assignpos = -1;
    flushstatement(s);
}

// "print E" and "return E": the statement's operation, then the expression.
void valuestatement(Pass2& s, std::int32_t row) {
    // STMT -> ( "print" | "return" ) EXPR
    addpostfix(s, {2, row});
    nextlex(s);
    expr(s);
    flushstatement(s);
}

void scanstatement(Pass2& s) {
    // STMT -> "scan" identifier
    addpostfix(s, {2, ROW_SCAN});
    nextlex(s);
    addpostfix(s, {5, current(s).index});
    expect(s, LEX_IDENT);
}

// The jump target of an if, "!", and the block; the target then names the entry after it.
void jumpblock(Pass2& s) {
    std::int32_t target = s.npostfix;  // this if's own jump target; ifjump follows the innermost
    std::int32_t outer = s.ifjump;
    addpostfix(s, {0, 0});
    s.ifjump = target;
    addpostfix(s, {2, ROW_JUMP});
    body(s);
    if (s.halted) return;
    s.postfix[asindex(target)].index = s.npostfix + 1;
    s.ifjump = outer;
}

void ifstatement(Pass2& s) {
    // STMT -> "if" "(" COND ")" BLOCK
    if (!enternest(s)) return;
    addpostfix(s, {2, ROW_IF});
    nextlex(s);
    expect(s, '(');
    cond(s);
    expect(s, ')');
    if (!s.halted) jumpblock(s);
    leavenest(s);
}

}  // namespace

void translate(Pass2& s) {
    // PROGRAM -> "#" { "int" ( FUNC | MAIN ) | "void" MAIN }
    s.nlex = s.ntab3 = s.ntab4 = s.lasttab2 = s.lasttab1 = 0;
    s.tempcount = s.tempbase = s.npostfix = s.ifjump = s.ntriads = s.nst = 0;
    s.depth = 0;
    s.halted = false;
    s.assignpos = -1;
    s.foldeq = false;  // the scanner starts the pass without a pending two-character comparison
    inittab2(s);
    nextlex(s);
    nextlex(s);  // the "#" goes untested
    while (s.lex != LEX_END) {
        switch (s.lex) {
            case LEX_INT:
                intstart(s);
                break;
            case LEX_VOID:
                nextlex(s);
                break;
            case LEX_MAIN:
                maindef(s);
                break;
            default:
                noteerror(s, {LEX_INT, LEX_VOID, LEX_MAIN});
                logerror(s, "Oshibka sintaksisa v stroke nst=" + std::to_string(s.nst) +
                                ". Lexsema lex=" + std::to_string(s.lex));
                return;
        }
    }
}

void intstart(Pass2& s) {
    // after "int": "main" MAIN | FUNC
    s.stmtline = s.nst;  // a function head's entries carry the line of its "int"
    nextlex(s);
    if (s.lex == LEX_MAIN) return;  // the program loop runs maindef, as after "void"
    funcdef(s);
}

void funcdef(Pass2& s) {
    // FUNC -> identifier PARAMS BLOCK
    addpostfix(s, {2, ROW_FUN});
    lexref name = current(s);
    Within within(s, Reading::function, s.stmtline, name.table == 3 ? name.index : -1);
    addpostfix(s, name);
    if (name.table == 3) {  // not a number's index
        s.tab3.setisfunc(asindex(name.index), 1);
        s.defined.emplace_back(std::int32_t{name.index}, s.stmtline);
    }
    nextlex(s);
    paramlist(s);
    body(s);
    if (s.halted) return;
    s.stmtline = s.closeline;  // the entries that close a function carry the line of its "}"
    addpostfix(s, {2, ROW_JUMP});
    addpostfix(s, {2, ROW_FUN});
}

void paramlist(Pass2& s) {
    // PARAMS -> "(" [ "int" identifier { "," "int" identifier } ] ")"
    Within within(s, Reading::parameters, s.nst);
    expect(s, '(');
    if (!testlex(s, ')')) {
        for (;;) {
            expect(s, LEX_INT);
            addpostfix(s, current(s));
            expect(s, LEX_IDENT);
            if (!testlex(s, ',')) break;
            nextlex(s);
        }
    }
    addpostfix(s, {2, ROW_FUN});
    expect(s, ')');
}

void maindef(Pass2& s) {
    // MAIN -> "main" "(" ")" BLOCK
    s.stmtline = s.nst;
    Within within(s, Reading::main, s.nst);
    if (s.mainline == 0) s.mainline = s.nst;
    nextlex(s);
    addpostfix(s, {2, ROW_MAINF});
    expect(s, '(');
    expect(s, ')');
    body(s);
}

void body(Pass2& s) {
    // BLOCK -> "{" [ DECLS ] STMTS "}"
    Within within(s, Reading::body, s.nst);
    expect(s, '{');
    if (testlex(s, LEX_INT)) decls(s);
    stmts(s);
    s.closeline = s.nst;
    expect(s, '}');
    bodyended(s, s.closeline);
}

void decls(Pass2& s) {
    // DECLS -> "int" identifier { "," "int" identifier } ";"
    Within within(s, Reading::declarations, s.nst);
    nextlex(s);
    expect(s, LEX_IDENT);
    // The end of the source ends the list too: expect would consume nothing there for ever.
    while (!testlex(s, ';') && s.lex != LEX_END) {
        nextlex(s);  // the separator, untested
        expect(s, LEX_INT);
        expect(s, LEX_IDENT);
    }
    expect(s, ';');
}

void stmts(Pass2& s) {
    // STMTS -> STMT { ";" STMT } [ ";" ]  (before "}")
    for (;;) {
        betweenstatements(s);
        stat(s);
        if (!testlex(s, ';')) return;
        nextlex(s);
        if (testlex(s, '}')) return;
    }
}

void stat(Pass2& s) {
    // STMT -> assignment | "scan" identifier | "print" EXPR | "return" EXPR | if
    if (s.halted) return;
    s.stmtline = s.nst;
    Within within(s, Reading::statement, s.nst, s.lex);
    switch (s.lex) {
        case LEX_IDENT:
            assignment(s);
            break;
        case LEX_SCAN:
            scanstatement(s);
            break;
        case LEX_PRINT:
            valuestatement(s, ROW_PRINT);
            break;
        case LEX_RETURN:
            valuestatement(s, ROW_RET);
            break;
        case LEX_IF:
            ifstatement(s);
            break;
        default:
            noteerror(s, {LEX_IDENT, LEX_SCAN, LEX_PRINT, LEX_RETURN, LEX_IF});
            logerror(s, "stat nst=" + std::to_string(s.nst));
            break;
    }
}
