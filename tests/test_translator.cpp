// Pass 2: the postfix stream of programs, statements and expressions, temporaries and triads,
// the log lines of mismatches, and the bounds that keep any source from hanging or crashing it.
#include <gtest/gtest.h>

#include <random>

#include "run/reports.h"
#include "run/run.h"
#include "tests/support.h"
#include "translator/expressions.h"
#include "translator/program.h"

using namespace testing_support;

namespace {

const std::string kLetterI = "\xE8";  // Windows-1251 for the Cyrillic letter in mismatch lines

// Pass 2 run over a source, with its log.
struct Translated {
    ::Pass2 s;
    // The state is a member and run() may be called again on it, which is how a second pass over
    // used tables is tested.
    explicit Translated(const std::string& text) { run(text); }
    // startsource sets the state up for the text, so it has to come before translate.
    void run(const std::string& text) {
        startsource(s, text);
        translate(s);
    }
    std::vector<std::string> log() const { return loglines(s); }
};

// The postfix stream in words: operations by their table-2 name, operands as table:name
// (table 4 shows the number's value, table 0 the jump target), separated by blanks.
std::string show(const ::Pass2& s) {
    // An index outside its table is not an error here: the entry falls through to the last branch
    // and is shown as bare numbers. After "scan 5" there is no identifier in table 3, so the
    // receiving variable shows as "5:0".
    std::string out;
    for (std::int32_t k = 0; k < s.npostfix; ++k) {
        const lexref& e = s.postfix[static_cast<std::size_t>(k)];
        if (!out.empty()) out += ' ';
        // The index may be negative and the cast then gives a huge value. It is used only in
        // branches that have checked the range of e.index first.
        auto i = static_cast<std::size_t>(e.index);
        // lasttab2 is the index of the last row, hence "<=", while ntab3 and ntab4 are counts,
        // hence "<". Tables 3 and 5 both take their names from tab3; 5 marks a variable that
        // receives a value.
        if (e.table == 2 && e.index >= 0 && e.index <= s.lasttab2)
            out += s.tab2[i].name;
        else if ((e.table == 3 || e.table == 5) && e.index >= 0 && e.index < s.ntab3)
            out += std::to_string(e.table) + ":" + std::string(s.tab3[i].name);
        else if (e.table == 4 && e.index >= 0 && e.index < s.ntab4)
            out += "4:" + std::to_string(s.tab4[i]);
        else
            out += std::to_string(e.table) + ":" + std::to_string(e.index);
    }
    return out;
}

// Everything stays on one line, so the errors of these sources are all reported with nst=1. The
// head is six lexemes long, which the tests that name lexeme positions rely on.
std::string inmain(const std::string& statements) {
    return "# void main ( ) { " + statements + " }";
}

// lex is the code of the lexeme met and lx the code of the one wanted. Single characters have
// their ASCII codes: 41 is ")", 59 is ";", 123 is "{" and 125 is "}". A number is 308, an
// identifier 309 and the word int 300.
std::string mismatch(int lex, int lx, int nst) {
    return "Ne sovpadaut lexsemi lex=" + std::to_string(lex) + " " + kLetterI +
           " lx=" + std::to_string(lx) + " v stroke nst=" + std::to_string(nst);
}

// Its lexemes are separated by blanks, and the test that cuts this program at every blank needs
// that. The entry numbers and a golden file also depend on the exact text.
const char* const kFunctions =
    "# int f ( int x , int y ) { int t ; scan t ; return ( x + t ) ; } void main ( ) { int a , int "
    "b ; "
    "scan a ; b = 3 ; if ( a >= b ) { b = f ( a , b ) ; } ; print ( b ) ; }";

struct Case {
    const char* source;
    const char* stream;
};

}  // namespace

// A triad is written as five entries: result, $Pri, left operand, operation, right operand. In x =
// a - b * c the product is made first and is T0, the difference a - T0 is T1, and the statement's
// own entry, x $Pri T1, stands before both.
TEST(Expressions, StatementsGiveResultEntryThenTriadsOldestFirst) {
    const Case cases[] = {
        {"x = a + b - c ;", "main 5:x $Pri 3:T1 3:T0 $Pri 3:a $Plu 3:b 3:T1 $Pri 3:T0 $Min 3:c"},
        {"y = a * b + c * d ;",
         "main 5:y $Pri 3:T2 3:T0 $Pri 3:a $Mul 3:b 3:T1 $Pri 3:c $Mul 3:d 3:T2 $Pri 3:T0 $Plu "
         "3:T1"},
        {"x = ( a + b ) * c ;",
         "main 5:x $Pri 3:T1 3:T0 $Pri 3:a $Plu 3:b 3:T1 $Pri 3:T0 $Mul 3:c"},
        {"x = a - b * c ;", "main 5:x $Pri 3:T1 3:T0 $Pri 3:b $Mul 3:c 3:T1 $Pri 3:a $Min 3:T0"},
        {"x = a / b / c ;", "main 5:x $Pri 3:T1 3:T0 $Pri 3:a $Dlv 3:b 3:T1 $Pri 3:T0 $Dlv 3:c"},
        {"x = a * 2 + 1 ;", "main 5:x $Pri 3:T1 3:T0 $Pri 3:a $Mul 4:2 3:T1 $Pri 3:T0 $Plu 4:1"},
        {"print ( a ) ;", "main P 3:a"},
        {"print a + b ;", "main P 3:T0 3:T0 $Pri 3:a $Plu 3:b"},
        {"x = a ;", "main 5:x $Pri 3:a"},
        {"x = ;", "main 5:x $Pri"},
        {"x = a + b ; y = c * d ;",
         "main 5:x $Pri 3:T0 3:T0 $Pri 3:a $Plu 3:b 5:y $Pri 3:T1 3:T1 $Pri 3:c $Mul 3:d"},
        // A parenthesised operand stands for its own value, however many parentheses.
        {"x = ( a ) + b ;", "main 5:x $Pri 3:T0 3:T0 $Pri 3:a $Plu 3:b"},
        {"x = ( ( a ) ) * ( ( b + c ) ) ;",
         "main 5:x $Pri 3:T1 3:T0 $Pri 3:b $Plu 3:c 3:T1 $Pri 3:a $Mul 3:T0"},
        {"x = ( ( a ) ) ;", "main 5:x $Pri 3:a"},
    };
    for (const Case& c : cases) {
        Translated p(inmain(c.source));
        EXPECT_EQ(show(p.s), c.stream) << c.source;
        EXPECT_TRUE(p.log().empty()) << c.source;
        EXPECT_EQ(p.s.errflag, 0) << c.source;
    }
}

// A jump target counts entries from 1 and names the one after the block. For if ( a == b ) { x = 1
// ; } the stream has 10 entries and the target is 11, just past its end. With a + b on the left,
// one triad adds five entries and the target becomes 16.
TEST(Expressions, ConditionsAndTheirJumpTargets) {
    const Case cases[] = {
        {"if ( a + b > c ) { x = 1 ; } ;",
         "main F 3:T0 $Bol 3:c 3:T0 $Pri 3:a $Plu 3:b 0:16 ! 5:x $Pri 4:1"},
        {"if ( a == b ) { x = 1 ; } ;", "main F 3:a $Equ 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a > b + c ) { x = 1 ; } ;",
         "main F 3:a $Bol 3:T0 3:T0 $Pri 3:b $Plu 3:c 0:16 ! 5:x $Pri 4:1"},
        {"if ( a < b ) { x = 1 ; } ;", "main F 3:a $Men 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a <= b ) { x = 1 ; } ;", "main F 3:a $MR 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a = b ) { x = 1 ; } ;", "main F 3:a $Pri 3:b 0:11 ! 5:x $Pri 4:1"},
        // Without a comparison the left side's triad waits for the first statement that flushes.
        {"if ( a + b ) { x = c * d ; } ;",
         "main F 3:T0 0:19 ! 5:x $Pri 3:T1 3:T0 $Pri 3:a $Plu 3:b 3:T1 $Pri 3:c $Mul 3:d"},
        // A comparison written with a blank gives the stream of the glued one.
        {"if ( a > = b ) { x = 1 ; } ;", "main F 3:a $BR 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a < = b ) { x = 1 ; } ;", "main F 3:a $MR 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a = = b ) { x = 1 ; } ;", "main F 3:a $Equ 3:b 0:11 ! 5:x $Pri 4:1"},
        {"if ( a + b > = c * d ) { x = 1 ; } ;",
         "main F 3:T0 $BR 3:T1 3:T0 $Pri 3:a $Plu 3:b 3:T1 $Pri 3:c $Mul 3:d 0:21 ! 5:x $Pri 4:1"},
    };
    for (const Case& c : cases) {
        Translated p(inmain(c.source));
        EXPECT_EQ(show(p.s), c.stream) << c.source;
        EXPECT_TRUE(p.log().empty()) << c.source;
    }
}

TEST(Expressions, SpacedComparisonsGiveExactlyTheGluedStream) {
    for (const char* op : {">", "<", "="}) {
        Translated spaced(inmain(std::string("if ( a ") + op + " = b ) { print a ; } ;"));
        Translated glued(inmain(std::string("if ( a ") + op + "= b ) { print a ; } ;"));
        // Whole reports are compared and not just the postfix stream, so a blank inside the
        // operator may leave no trace in the lexemes or tables they show either.
        EXPECT_EQ(renderall(snapshot(spaced.s)), renderall(snapshot(glued.s))) << op;
        EXPECT_EQ(spaced.s.errflag, 0) << op;
    }
}

// A triad holds positions in the lexeme list, not table entries; at() goes from a position to the
// entry there. The sum's operands are the very positions where the two products put their results,
// which is how triads are linked to each other.
TEST(Expressions, TriadsNameLexemePositions) {
    Translated p(inmain("y = a * b + c * d ;"));
    ASSERT_EQ(p.s.ntriads, 3);
    auto at = [&](std::int32_t pos) { return p.s.lexemes[static_cast<std::size_t>(pos)]; };
    const triad& plus = p.s.triads[2];
    EXPECT_EQ(at(plus.op), (lexref{2, ROW_PLU}));
    EXPECT_EQ(plus.left, p.s.triads[0].result);
    EXPECT_EQ(plus.right, p.s.triads[1].result);
    EXPECT_EQ(at(plus.result).table, 3);
    EXPECT_EQ(p.s.tab3[static_cast<std::size_t>(at(plus.result).index)].name, "T2");
    EXPECT_EQ(at(p.s.triads[1].op), (lexref{2, ROW_MUL}));

    // Each temporary stands right behind the lexeme that was current when it was made.
    Translated q(inmain("x = a + b ;"));
    // The first six lexemes are the head up to "{". After them the list reads x = a + b ; T0 }:
    // the ";" was already current when the sum was made, so T0 stands behind it. Its table-3 row
    // is 3 because x, a and b hold rows 0 to 2.
    std::vector<lexref> stream(q.s.lexemes.begin() + 6, q.s.lexemes.begin() + q.s.nlex);
    EXPECT_EQ(
        stream,
        (std::vector<lexref>{
            {3, 0}, {2, ROW_PRI}, {3, 1}, {2, ROW_PLU}, {3, 2}, {2, ROW_TZP}, {3, 3}, {2, 15}}));
    EXPECT_EQ(q.s.tab3[3].name, "T0");
}

TEST(Program, FunctionAndMainWithCallGiveThe37Entries) {
    Translated p(kFunctions);
    EXPECT_EQ(show(p.s),
              "Fun 3:f 3:x 3:y Fun S 5:t R 3:T0 3:T0 $Pri 3:x $Plu 3:t ! Fun "
              "main S 5:a 5:b $Pri 4:3 F 3:a $BR 3:b 0:36 ! 5:b $Pri 3:f Per 3:a 3:b Per P 3:b");
    ASSERT_EQ(p.s.npostfix, 37);
    EXPECT_EQ(p.s.postfix[26], (lexref{0, 36}));  // entry 27: "P" is entry 36
    EXPECT_EQ(p.s.postfix[35], (lexref{2, ROW_PRINT}));
    EXPECT_EQ(p.s.postfix[1], (lexref{3, 0}));
    EXPECT_EQ(p.s.postfix[6], (lexref{5, 3}));
    EXPECT_EQ(p.s.tab3[0].isfunc, 1);
    // The rows after f include the parameters, the variables and the temporary, and none of them
    // may be marked as a function.
    for (std::int32_t i = 1; i < p.s.ntab3; ++i)
        EXPECT_EQ(p.s.tab3[static_cast<std::size_t>(i)].isfunc, 0) << i;
    EXPECT_TRUE(p.log().empty());
    // No if block is left open after a complete program.
    EXPECT_EQ(p.s.ifjump, 0);
}

TEST(Program, HeadsBodiesAndStatements) {
    // A function gives Fun, its name and parameters, Fun, its body, then "!" and Fun. A call puts
    // its arguments between two Per entries, which stand side by side when there are none.
    // Declarations in a body write nothing, so int a , int b ; leaves only the assignment after
    // it. In the nested ifs without a statement between their ends, both targets are 13.
    const Case cases[] = {
        {"# void main ( ) { scan a ; }", "main S 5:a"},
        {"# void main ( ) { int a , int b ; a = 1 ; }", "main 5:a $Pri 4:1"},
        {"# int main ( ) { print ( a ) ; }", "main P 3:a"},
        {"# int g ( ) { return a ; } void main ( ) { x = g ( ) ; }",
         "Fun 3:g Fun R 3:a ! Fun main 5:x $Pri 3:g Per Per"},
        {"# int h ( int p ) { return p ; } void main ( ) { x = h ( y ) ; }",
         "Fun 3:h 3:p Fun R 3:p ! Fun main 5:x $Pri 3:h Per 3:y Per"},
        {"# int f ( int a , int b , int c ) { return a ; } void main ( ) { x = f ( a , b , c ) ; }",
         "Fun 3:f 3:a 3:b 3:c Fun R 3:a ! Fun main 5:x $Pri 3:f Per 3:a 3:b 3:c Per"},
        {"# void main ( ) { a = b }", "main 5:a $Pri 3:b"},  // no ";" before "}"
        {"# void main ( ) { if ( a > b ) { if ( b > c ) { x = 1 ; } ; y = 2 ; } ; print ( x ) ; }",
         "main F 3:a $Bol 3:b 0:20 ! F 3:b $Bol 3:c 0:17 ! 5:x $Pri 4:1 5:y $Pri 4:2 P 3:x"},
        {"# void main ( ) { if ( a ) { if ( b ) { x = 1 ; } ; } ; }",
         "main F 3:a 0:13 ! F 3:b 0:13 ! 5:x $Pri 4:1"},
        {"void main ( ) { scan a ; }",
         "main S 5:a"},  // the first lexeme goes untested: here "void"
    };
    for (const Case& c : cases) {
        Translated p(c.source);
        EXPECT_EQ(show(p.s), c.stream) << c.source;
        EXPECT_TRUE(p.log().empty()) << c.source;
        EXPECT_EQ(p.s.errflag, 0) << c.source;
        EXPECT_EQ(p.s.ifjump, 0) << c.source;
    }
}

// A lexeme that does not match is reported and stays current, so one fault can give several lines.
// In scan 5 the number is met where an identifier is wanted, then where "}" is wanted, and at last
// the program level refuses it. A missing ")" costs just one line, because the "{" that was met is
// what comes next anyway.
TEST(Program, ErrorsAreLoggedAndThePassGoesOnOrEnds) {
    struct ErrorCase {
        const char* source;
        std::vector<std::string> log;
        const char* stream;
    };
    const ErrorCase cases[] = {
        {"# void main ( ) { a = b ; 5 ; }",
         {"stat nst=1", mismatch(308, 125, 1),
          "Oshibka sintaksisa v stroke nst=1. Lexsema lex=308"},
         "main 5:a $Pri 3:b"},
        {"# foo", {"Oshibka sintaksisa v stroke nst=1. Lexsema lex=309"}, ""},
        {"# void main ( { a = b ; }", {mismatch(123, 41, 1)}, "main 5:a $Pri 3:b"},
        {"#\r\nvoid main ( )\r\n{\r\n a = b ;\r\n 5 ;\r\n}\r\n",
         {"stat nst=5", mismatch(308, 125, 5),
          "Oshibka sintaksisa v stroke nst=5. Lexsema lex=308"},
         "main 5:a $Pri 3:b"},
        {"# void main ( ) { }", {"stat nst=1"}, "main"},
        {"# void main ( ) { x = f ( 5 ) ; }",
         {mismatch(308, 309, 1), mismatch(308, 41, 1), mismatch(308, 125, 1),
          "Oshibka sintaksisa v stroke nst=1. Lexsema lex=308"},
         "main 5:x $Pri 3:f Per 4:5 Per"},
        {"# void main ( ) { scan 5 ; }",
         {mismatch(308, 309, 1), mismatch(308, 125, 1),
          "Oshibka sintaksisa v stroke nst=1. Lexsema lex=308"},
         "main S 5:0"},
        {"# int f ( x ) { return x ; } void main ( ) { }",
         {mismatch(309, 300, 1), "stat nst=1"},
         "Fun 3:f 3:x Fun R 3:x ! Fun main"},
    };
    for (const ErrorCase& c : cases) {
        Translated p(c.source);
        EXPECT_EQ(p.log(), c.log) << c.source;
        EXPECT_EQ(show(p.s), c.stream) << c.source;
        EXPECT_EQ(p.s.errflag, 1) << c.source;
        // The last sources contain only errors, so every message of the pass must be a line of the
        // log.
        EXPECT_EQ(p.s.messages.size(), c.log.size()) << c.source;  // no box among them
    }
}

TEST(Program, TheEndOfTheSourceInsideDeclarationsEndsThePass) {
    for (const char* source :
         {"# void main ( ) { int a", "# void main ( ) { int a , int b", "# void main ( ) { int"}) {
        Translated p(source);
        // back() needs a log that is not empty, so this is an assertion that ends the test.
        ASSERT_FALSE(p.log().empty()) << source;
        EXPECT_EQ(p.log().back(), mismatch(-1, 125, 1)) << source;
        // The small bound shows that the pass does not report the end of the source again and
        // again while it looks for the rest of a declaration.
        EXPECT_LE(p.log().size(), 5u) << source;
        EXPECT_EQ(p.s.lex, LEX_END);
    }
    // At the end the lexeme is -1. It is met where ";" is wanted after the declaration, then no
    // statement is found, then "}" is wanted.
    Translated p("# void main ( ) { int a");
    EXPECT_EQ(p.log(),
              (std::vector<std::string>{mismatch(-1, 59, 1), "stat nst=1", mismatch(-1, 125, 1)}));
}

TEST(Program, EveryPrefixOfAProgramEnds) {
    // Cut the program after each of its lexemes: the pass must end and stay inside its tables.
    const std::string text = kFunctions;
    // The loop runs to the full length, so the uncut program is tried as well. Other positions
    // count only where a blank follows a lexeme, which makes "#" alone the shortest source.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        if (cut < text.size() && text[cut] != ' ') continue;
        Translated p(text.substr(0, cut));
        EXPECT_EQ(p.s.lex, LEX_END) << cut;
    }
}

TEST(Program, AFunctionHeadThatIsNoIdentifierMarksNothing) {
    // The head "7" is the number at tab4 position 1, the same index as "a" in table 3.
    Translated p(
        "# int f ( int a ) { return 5 ; } int 7 ( ) { return a ; } void main ( ) { print ( a ) ; "
        "}");
    // The number still appears in the stream as the head, 4:7, and the function's body is written
    // as usual. Only the marking in table 3 depends on the head being an identifier.
    EXPECT_EQ(show(p.s), "Fun 3:f 3:a Fun R 4:5 ! Fun Fun 4:7 Fun R 3:a ! Fun main P 3:a");
    ASSERT_EQ(p.s.tab3[1].name, "a");
    EXPECT_EQ(p.s.tab3[1].isfunc, 0);
    EXPECT_EQ(p.s.tab3[0].isfunc, 1);
    EXPECT_TRUE(p.log().empty());
    Translated q(
        "# int 0 ( ) { return 1 ; } void main ( ) { print ( a ) ; }");  // before any identifier
    EXPECT_EQ(q.s.tab3[0].isfunc, 0);
}

TEST(Calls, OnlyTheWholeRightSideOfAnAssignment) {
    const std::string refused = "Nedopustimiy vyzov funkcii v stroke nst=1";
    const char* const accepted[] = {"x = f ( a ) ;", "x = g ( ) ;", "y = 1 ; x = f ( a , b ) ;",
                                    "x = f ( a )"};
    for (const char* source : accepted) {
        // f and g are defined nowhere in these sources. The pass judges where a call stands, not
        // whether the function exists.
        Translated p(inmain(source));
        EXPECT_TRUE(p.log().empty()) << source;
        EXPECT_EQ(p.s.errflag, 0) << source;
    }
    const char* const others[] = {
        "x = f ( a ) + 1 ;",
        "x = f ( a ) * 2 ;",
        "x = 1 + f ( a ) ;",
        "x = ( f ( a ) ) ;",
        "print f ( a ) ;",
        "if ( f ( a ) ) { x = 1 ; } ;",
        "if ( b = f ( a ) ) { x = 1 ; } ;",  // the (2, 0) in front is a comparison's
        "if ( b < = f ( a ) ) { x = 1 ; } ;",
    };
    for (const char* source : others) {
        Translated p(inmain(source));
        // Exactly one line is expected, so the refusal of a call must not throw the parser off and
        // cause mismatches after it.
        EXPECT_EQ(p.log(), std::vector<std::string>{refused}) << source;
        EXPECT_EQ(p.s.errflag, 1) << source;
    }
    Translated r("# int g ( int a ) { return f ( a ) ; } void main ( ) { print g ( ) ; }");
    EXPECT_EQ(r.log(), (std::vector<std::string>{refused, refused}));
    // The entries are written all the same.
    EXPECT_EQ(show(r.s), "Fun 3:g 3:a Fun R 3:f Per 3:a Per ! Fun main P 3:g Per Per");
}

TEST(Nesting, ParenthesesAndIfBlocksUpTo1000Levels) {
    // Each helper closes as many levels as it opens, so the only thing that can be wrong with its
    // source is the depth.
    auto parens = [](int n) {
        return inmain("x = " + std::string(static_cast<std::size_t>(n), '(') + " a " +
                      std::string(static_cast<std::size_t>(n), ')') + " + b ;");
    };
    auto ifs = [](int n, const std::string& inner) {
        std::string text = "# void main ( ) { ";
        for (int i = 0; i < n; ++i) text += "if ( a ) { ";
        text += inner;
        for (int i = 0; i < n; ++i) text += " } ;";
        return text + " }";
    };
    const std::string refused = "Slishkom glubokaya vlozhennost v stroke nst=1";

    Translated deep(parens(1000));
    EXPECT_TRUE(deep.log().empty());
    EXPECT_EQ(show(deep.s), "main 5:x $Pri 3:T0 3:T0 $Pri 3:a $Plu 3:b");
    Translated deepifs(ifs(1000, "x = 1 ;"));
    EXPECT_TRUE(deepifs.log().empty());
    // One entry is main, each if adds four (F, 3:a, the target, "!"), and x = 1 adds three, which
    // makes 4004. The target of level k, counted from 0, is postfix[4 * k + 3]. All blocks end
    // after the same assignment, so the targets are equal: the next entry counted from 1, 4005.
    ASSERT_EQ(deepifs.s.npostfix, 1 + 4 * 1000 + 3);
    EXPECT_EQ(deepifs.s.postfix[3], (lexref{0, 4005}));            // outermost: after everything
    EXPECT_EQ(deepifs.s.postfix[4 * 999 + 3], (lexref{0, 4005}));  // innermost: after x = 1

    // Parentheses and if blocks draw on one limit: 600 blocks with 401 parentheses inside are 1001
    // levels. The sources with 200000 levels show that the pass stops at the limit however deep
    // the text goes on.
    for (const std::string& source :
         {parens(1001), ifs(1001, "x = 1 ;"),
          ifs(600, "x = " + std::string(401, '(') + "a" + std::string(401, ')') + " ;"),
          parens(200000), ifs(200000, "")}) {
        Translated p(source);
        // The unclosed levels must not add mismatches of their own on the way out. Setting the
        // lexeme to the end of the source is what the check below finds.
        EXPECT_EQ(p.log(), std::vector<std::string>{refused}) << source.size();
        EXPECT_EQ(p.s.errflag, 1);
        EXPECT_EQ(p.s.lex, LEX_END);
    }
    // The pass ends where it was refused.
    Translated cut(parens(1001));
    EXPECT_EQ(show(cut.s), "main 5:x $Pri");
    // One block and 1000 parentheses in the inner condition also exceed the limit. The outer
    // target is still 0:0, since its value is known only when the block has ended, and of the
    // inner if only F was written.
    Translated cutif(ifs(
        1, "if ( " + std::string(1000, '(') + "a" + std::string(1000, ')') + " ) { x = 1 ; } ;"));
    EXPECT_EQ(show(cutif.s), "main F 3:a 0:0 ! F");
}

TEST(Pass2, EveryPassStartsAfresh) {
    // Run 1 leaves a function name at tab3 position 3, where run 2 puts its first temporary.
    Translated p(
        "# int a ( ) { return 0 ; } int b ( ) { return 0 ; } int c ( ) { return 0 ; } "
        "int d ( ) { return 0 ; } void main ( ) { x = a ( ) ; y = p + q ; }");
    ASSERT_EQ(p.s.tab3[3].isfunc, 1);
    EXPECT_EQ(p.s.ntriads, 1);
    // The flag is put to 0 by hand, so that the check at the end speaks of the second run alone.
    p.s.errflag = 0;
    p.run(inmain("x = a + b ; y = a * b ;"));
    EXPECT_EQ(p.s.ntriads, 2);
    EXPECT_EQ(p.s.tempcount, 2);
    // The rows are x, a, b, T0, y, T1: a temporary takes the next free row when it is made, so T0
    // comes before y, and T1 is in row 5.
    EXPECT_EQ(p.s.ntab3, 6);
    EXPECT_EQ(p.s.tab3[3].name, "T0");
    EXPECT_EQ(p.s.tab3[3].isfunc, 0);
    EXPECT_EQ(p.s.tab3[5].name, "T1");
    // Lexemes 0 to 5 are the head and 6 to 11 are x = a + b ; so T0 lands at position 12.
    EXPECT_EQ(p.s.triads[0].result, 12);  // the first triad of this pass is triad 0 again
    EXPECT_EQ(show(p.s),
              "main 5:x $Pri 3:T0 3:T0 $Pri 3:a $Plu 3:b 5:y $Pri 3:T1 3:T1 $Pri 3:a $Mul 3:b");
    EXPECT_EQ(p.s.errflag, 0);
    // These are the last indices of the two word tables, and a second run may not make them grow.
    EXPECT_EQ(p.s.lasttab1, 9);
    EXPECT_EQ(p.s.lasttab2, 21);
}

TEST(Pass2, ArbitraryLexemeSoupEndsInsideItsTables) {
    // Sources made of random lexemes (and a bad character): the pass ends, every postfix entry
    // names an existing table row (a receiving variable after a mismatch may name none), and every
    // triad names lexemes that exist.
    const char* const words[] = {"#",    "int", "void", "main", "if", "print", "scan", "return",
                                 "else", "a",   "b",    "f",    "7",  "(",     ")",    "{",
                                 "}",    ";",   ",",    "=",    "==", "<",     ">=",   "+",
                                 "-",    "*",   "/",    "$",    "< ="};
    // The fixed seed makes every run try the same sources. The remainders are taken by hand
    // because the standard fixes the numbers of mt19937 but not those of its distributions.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds begin inside the body of main and reach statements and expressions. Even ones
        // begin at the program level, where most random text would otherwise never get past the
        // head.
        std::string text = round % 2 ? "# void main ( ) { " : "# ";
        int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) text += std::string(words[rng() % std::size(words)]) + " ";
        Translated p(text);
        // The pass ends at the end of the source or at a lexeme the program level refuses.
        ASSERT_TRUE(p.s.lex == LEX_END || p.log().back().rfind("Oshibka sintaksisa", 0) == 0)
            << text;
        for (std::int32_t k = 0; k < p.s.npostfix; ++k) {
            const lexref& e = p.s.postfix[static_cast<std::size_t>(k)];
            bool ok = (e.table == 0 && e.index >= 0) ||
                      (e.table == 1 && e.index >= 300 && e.index <= 309) ||
                      (e.table == 2 && e.index >= 0) ||
                      (e.table == 3 && e.index >= 0 && e.index < p.s.ntab3) ||
                      (e.table == 4 && e.index >= 0 && e.index < p.s.ntab4) || e.table == 5;
            ASSERT_TRUE(ok) << text << " entry " << k;
        }
        // All four positions are checked, as a triad made after an error must still have operands
        // that can be looked up.
        for (std::int32_t t = 0; t < p.s.ntriads; ++t) {
            const triad& d = p.s.triads[static_cast<std::size_t>(t)];
            for (std::int32_t pos : {d.result, d.left, d.op, d.right})
                ASSERT_TRUE(pos >= 0 && pos < p.s.nlex) << text;
        }
    }
}

// Whole runs: all.txt and tablex.txt byte for byte.
TEST(Pass2Files, MatchTheGoldenFiles) {
    struct FileCase {
        std::string source;
        const char* golden;
    };
    // The last source has errors, and its two reports are compared all the same: an error in pass
    // 2 does not keep them from being written.
    const FileCase cases[] = {
        {readfile(sourcetree("examples/overview.cpp")), "overview"},
        {kFunctions, "functions"},
        {"# void main ( ) { a = b ; 5 ; }", "stat_error"},
    };
    for (const FileCase& c : cases) {
        // A new directory for each case keeps a file left by an earlier one from being compared by
        // mistake.
        ScratchDir dir;
        auto r = runsource(c.source, dir.path());
        EXPECT_EQ(readfile(dir / "all.txt"),
                  readfile(sourcetree(std::string("tests/golden/") + c.golden + "_all.txt")))
            << c.golden;
        EXPECT_EQ(readfile(dir / "tablex.txt"),
                  readfile(sourcetree(std::string("tests/golden/") + c.golden + "_tablex.txt")))
            << c.golden;
    }
}

TEST(Pass2Files, TheOverviewExampleGives18Entries) {
    Translated p(readfile(sourcetree("examples/overview.cpp")));
    EXPECT_EQ(show(p.s),
              "main S 5:a 5:a $Pri 3:T1 3:T0 $Pri 3:a $Mul 4:2 3:T1 $Pri 3:T0 $Plu 4:1 P 3:a");
    EXPECT_EQ(p.s.npostfix, 18);
    EXPECT_TRUE(p.log().empty());
}

// The lexemes are all valid and the call is refused only because + 1 follows it, so the error flag
// can come from pass 2 alone. The run still reaches its final box and writes all.txt, but no
// assembly text.
TEST(Pass2Files, AnErrorOfPass2AloneStopsTheAssemblyText) {
    ScratchDir dir;
    auto r = runsource("# void main ( ) { int a , int x ; x = f ( a ) + 1 ; }", dir.path());
    EXPECT_EQ(r->host.log, std::vector<std::string>{"Nedopustimiy vyzov funkcii v stroke nst=1"});
    EXPECT_EQ(r->host.boxes, std::vector<std::string>{"Finich!"});
    EXPECT_EQ(r->run.record.errflag(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "asm.asm"));
    EXPECT_TRUE(std::filesystem::exists(dir / "all.txt"));
}
