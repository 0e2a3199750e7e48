// Pass 1: outcomes and final stacks of the worked sources, the mended dead ends, a table of valid
// programs, sentences drawn from the grammar itself, a long source, and mangled sources that must
// all end with at most one error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <tuple>

#include "grammar/grammar.h"
#include "lexer/scanner.h"
#include "precedence/recognizer.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

using Stack = std::vector<std::int32_t>;

struct Outcome {
    std::string error;  // the log line, "" when the source passed
    std::size_t lines;  // log lines written
    std::int32_t errflag;
    Stack stack;  // cells 0..sp at the end
    std::vector<std::string> boxes;
    std::int64_t inpos;
    bool clearabove;  // every cell above sp is 0
    bool operator==(const Outcome&) const = default;
};

Outcome outcome(const ::Pass1& p) {
    const std::vector<std::string> lines = loglines(p);
    const bool clear = std::all_of(p.stack.begin() + p.sp + 1, p.stack.end(),
                                   [](std::int32_t c) { return c == 0; });
    Outcome o{"", lines.size(), p.errflag, {}, boxes(p), p.inpos, clear};
    if (!lines.empty()) o.error = lines[0];
    for (std::int32_t i = 0; i <= p.sp; ++i) o.stack.push_back(p.stack.at(i));
    return o;
}

std::string show(const Stack& st) {
    std::string out;
    for (auto c : st) out += std::to_string(c) + " ";
    return out;
}

// Every action told, as a trace that reads only the actions takes it (so the pass tells it
// the steps it has learned too).
class Told : public TraceSink {
  public:
    using Action = std::tuple<TraceAction, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              std::string, std::int32_t, std::int32_t, std::int32_t>;
    void step(const ::Pass1&, const TraceStep& t) override {
        actions.emplace_back(t.action, t.line, t.input, t.relation, t.rule,
                             t.error ? t.error : "", t.keep, t.pushed[0], t.pushed[1]);
    }
    bool readspass() const override { return false; }
    std::vector<Action> actions;
};

// A copy of the built grammar tables, which a test may change; every check runs pass 1 over a
// new source, step by step as precstep takes them and by the steps it learns, untraced and
// telling every action to a trace, which must all come to the same, the actions told included.
class Checker {
  public:
    Outcome check(const std::string& text) {
        Told plaintold, learnedtold;
        const Outcome plain = run(text, true, &plaintold);
        const Outcome learned = run(text, false);
        EXPECT_EQ(learned, plain) << text << "\n  learned: " << show(learned.stack)
                                  << "\n  plain:   " << show(plain.stack);
        EXPECT_EQ(run(text, false, &learnedtold), plain) << text;
        EXPECT_TRUE(learnedtold.actions == plaintold.actions) << text;
        return learned;
    }

    // The pass that ran last.
    ::Pass1& state() { return p_; }
    Grammar& grammar() { return g_; }

  private:
    Outcome run(const std::string& text, bool plain, TraceSink* trace = nullptr) {
        p_ = ::Pass1{};
        p_.plain = plain;
        p_.trace = trace;
        p_.errflag = 7;  // the pass must set it
        startsource(p_, text);
        precparse(p_, g_);
        return outcome(p_);
    }

    Grammar g_ = builtgrammar();
    ::Pass1 p_;
};

Checker& pass1() {
    static Checker p;
    return p;
}

void expectpasses(const std::string& text) {
    Outcome o = pass1().check(text);
    EXPECT_EQ(o.error, "") << text << "\n  stack: " << show(o.stack);
    EXPECT_EQ(o.errflag, 0) << text;
    EXPECT_EQ(o.lines, 0u) << text;
}

// The stack a whole program leaves: "#", one FUNCLIST per function, and the main function with
// its block unreduced (the last "}" is never processed).
Stack programstack(int functions, std::int32_t mainword) {
    Stack st{'#'};
    st.insert(st.end(), static_cast<std::size_t>(functions), FUNCLIST);
    const Stack head{mainword, LEX_MAIN, '(', ')', '{', STMTLIST, ';', '}'};
    st.insert(st.end(), head.begin(), head.end());
    return st;
}

struct Case {
    const char* text;
    const char* error;
    std::optional<Stack> stack;
};

}  // namespace

TEST(Recognizer, WorkedSources) {
    const Stack mainvoid = programstack(0, LEX_VOID);
    const Case cases[] = {
        {"# void main ( ) { int a , int b ; a = 5 ; print ( a ) ; }", "", mainvoid},
        {"# void main ( ) { int a ; a = b c ; }", "Error1", std::nullopt},
        {"# void main ( ) { a , int b ; a = b ; }", "Error2", std::nullopt},
        {"int f ( ) { a = b ; } int main ( ) { a = b ; }", "Error3", std::nullopt},
        {"# int f ( ) { a = b ; } int g ( ) { a = b ; } int main ( ) { a = b ; }", "",
         programstack(2, LEX_INT)},
        {"# int main ( ) { if ( a >= b ) { a = b ; } ; print ( a ) ; }", "",
         programstack(0, LEX_INT)},
        {"# int main ( ) { if ( a >= b ) { a = b ; } print ( a ) ; }", "Error1", std::nullopt},
        {"# void main ( ) { a = ( b + c ) * 2 ; }", "", mainvoid},
        {"# void main ( ) { a = f ( b , c ) ; }", "", mainvoid},
        {"# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }", "", mainvoid},
        {"# void", "", Stack{'#', LEX_VOID}},
        {"#", "", Stack{'#', LEX_END}},
        {"", "", Stack{LEX_END, LEX_END}},
        // An incomplete source passes as long as no relation is broken on the way.
        {"# void main ( ) { a = b ;", "", std::nullopt},
        {"# int f ( int a ) { a = b ; }", "", std::nullopt},
    };
    for (const Case& c : cases) {
        Outcome o = pass1().check(c.text);
        EXPECT_EQ(o.error, c.error) << c.text << "\n  stack: " << show(o.stack);
        EXPECT_EQ(o.lines, *c.error ? 1u : 0u) << c.text;
        EXPECT_EQ(o.errflag, *c.error ? 1 : 0) << c.text;
        if (c.stack) {
            EXPECT_EQ(o.stack, *c.stack) << c.text;
        }
    }
}

TEST(Recognizer, EachFunctionLeavesAFunclistOfItsOwn) {
    Checker& p = pass1();
    // Stop right after the second function's block was closed by the "int" of the third.
    p.check("# int f ( ) { a = b ; } int g ( int x ) { a = b ; } int");
    EXPECT_EQ(show(Stack(p.state().stack.begin(), p.state().stack.begin() + p.state().sp + 1)),
              show(Stack{'#', FUNCLIST, FUNCLIST, LEX_INT}));
}

// Cells above the top read as empty: a reduction clears what it pops, and a new pass starts
// from an empty stack however high the last one left it.
TEST(Recognizer, CellsAboveTheTopAreEmpty) {
    Checker& p = pass1();
    const ::Pass1& s = p.state();
    for (const char* text :
         {"# void main ( ) { a = f ( b + c * ( d - e ) , g ( ) ) ; b = 1 ; }",
          "# int f ( int a , int b ) { if ( a > b ) { if ( a > ( ( ( b", "# void"}) {
        p.check(text);
        for (std::size_t i = static_cast<std::size_t>(s.sp) + 1; i < s.stack.size(); ++i)
            ASSERT_EQ(s.stack[i], 0) << text << ": cell " << i;
    }
}

// The dead ends of the plain design, each settled by a decision, and a code that is no symbol.
TEST(Recognizer, DecidedCases) {
    const Stack mainvoid = programstack(0, LEX_VOID);
    const Case cases[] = {
        // A bad character before the first lexemes leaves the run's lex 1 on the stack, which
        // has no relation to anything.
        {"$ a = b ;", "Error2", std::nullopt},
        {"$ $ a = b ;", "Error1", std::nullopt},
        // A call with exactly one argument.
        {"# void main ( ) { a = f ( b ) ; }", "", mainvoid},
        // An identifier before "=": an assignment only after "{" or ";".
        {"# void main ( ) { if ( a == b ) { a = b ; } ; }", "", mainvoid},
        {"# void main ( ) { if ( a = = b ) { a = b ; } ; }", "", mainvoid},
        {"# void main ( ) { if ( 1 + a == b ) { a = b ; } ; }", "", mainvoid},
        // The other dead ends: a handle that no rule fits.
        {"# void main ( ) { int a , b ; a = b ; }", "Error4", std::nullopt},
        // A call without arguments.
        {"# void main ( ) { a = g ( ) ; }", "", mainvoid},
    };
    for (const Case& c : cases) {
        Outcome o = pass1().check(c.text);
        EXPECT_EQ(o.error, c.error) << c.text << "\n  stack: " << show(o.stack);
        EXPECT_EQ(o.lines, *c.error ? 1u : 0u) << c.text;
        if (c.stack) {
            EXPECT_EQ(o.stack, *c.stack) << c.text;
        }
    }
    EXPECT_EQ(pass1().check("$ # void main ( ) { a = b ; }").stack.front(), 1);
}

TEST(Recognizer, ValidPrograms) {
    const char* programs[] = {
        // Calls with no, one and several arguments, alone and inside expressions.
        "# void main ( ) { a = g ( ) ; }",
        "# void main ( ) { a = g ( ) + h ( ) * 2 ; }",
        "# void main ( ) { a = f ( 1 ) ; }",
        "# void main ( ) { a = f ( b + 1 ) ; }",
        "# void main ( ) { a = f ( ( b ) ) ; }",
        "# void main ( ) { a = f ( b * c ) - f ( c ) ; }",
        "# void main ( ) { a = 2 * f ( b ) ; }",
        "# void main ( ) { a = f ( g ( b ) ) ; }",
        "# void main ( ) { a = f ( g ( ) ) ; }",
        "# void main ( ) { a = f ( g ( ) , h ( ) ) ; }",
        "# void main ( ) { a = f ( b , g ( c ) ) ; }",
        "# void main ( ) { a = f ( g ( c ) , b ) ; }",
        "# void main ( ) { a = f ( b , c , d , e , 5 ) ; }",
        "# void main ( ) { print ( f ( a ) ) ; return ( g ( ) ) ; }",
        "# void main ( ) { print ( a + f ( b ) ) ; }",
        // "==" after an identifier and after an expression, on either side.
        "# void main ( ) { if ( a == b ) { a = b ; } ; }",
        "# void main ( ) { if ( a == 1 ) { a = b ; } ; }",
        "# void main ( ) { if ( 1 == a ) { a = b ; } ; }",
        "# void main ( ) { if ( a + 1 == b ) { a = b ; } ; }",
        "# void main ( ) { if ( a == b + 1 ) { a = b ; } ; }",
        "# void main ( ) { if ( ( a ) == b ) { a = b ; } ; }",
        "# void main ( ) { if ( f ( a ) == b ) { a = b ; } ; }",
        "# void main ( ) { if ( a == f ( b ) ) { a = b ; } ; }",
        "# void main ( ) { if ( g ( ) == b ) { a = b ; } ; }",
        "# void main ( ) { if ( a == g ( ) ) { a = b ; } ; }",
        // Every comparison, also written with a blank between its two characters.
        "# void main ( ) { if ( a < b ) { a = b ; } ; }",
        "# void main ( ) { if ( a <= b ) { a = b ; } ; }",
        "# void main ( ) { if ( a < = b ) { a = b ; } ; }",
        "# void main ( ) { if ( a > b ) { a = b ; } ; }",
        "# void main ( ) { if ( a >= b ) { a = b ; } ; }",
        "# void main ( ) { if ( a > = b ) { a = b ; } ; }",
        "# void main ( ) { if ( a = = b ) { a = b ; } ; }",
        "# void main ( ) { if ( a * 2 < b - 1 ) { a = b ; } ; }",
        "# void main ( ) { if ( f ( a , b ) > g ( c ) ) { a = b ; } ; }",
        // Nested and consecutive ifs, and every statement inside an if block.
        "# void main ( ) { if ( a > b ) { if ( b > c ) { a = b ; } ; } ; }",
        "# void main ( ) { if ( a > b ) { if ( b > c ) { if ( c == d ) { a = b ; } ; } ; } ; }",
        "# void main ( ) { if ( a > b ) { a = b ; } ; if ( b == c ) { a = c ; } ; a = b ; }",
        "# void main ( ) { if ( a > b ) { scan a ; print ( a ) ; return ( a ) ; a = b ; } ; }",
        // Declarations, assignments, arithmetic.
        "# void main ( ) { scan a ; }",
        "# void main ( ) { int a , int b , int c ; scan a ; }",
        "# void main ( ) { a = b * c / d - e + f ; }",
        "# void main ( ) { a = b - ( c - d ) * ( ( e + f ) ) ; }",
        "# int main ( ) { return ( 0 ) ; }",
        // Several functions with 0..5 parameters, bodies with declarations and ifs.
        "# int f ( ) { return ( 1 ) ; } int g ( int a ) { return ( a ) ; } "
        "int h ( int a , int b ) { return ( a ) ; } void main ( ) { a = f ( ) + g ( 1 ) ; }",
        "# int f ( int a , int b , int c ) { int d ; d = a ; return ( d ) ; } "
        "int g ( int a , int b , int c , int d ) { return ( a ) ; } "
        "int h ( int a , int b , int c , int d , int e ) { return ( e ) ; } "
        "int main ( ) { a = h ( 1 , 2 , 3 , 4 , 5 ) ; }",
        "# int f ( int a ) { if ( a > 1 ) { a = f ( a - 1 ) ; } ; return ( a ) ; } "
        "void main ( ) { print ( f ( 5 ) ) ; }",
    };
    for (const char* text : programs) expectpasses(text);
}

// Sources whose lexemes are glued together scan to the same codes.
TEST(Recognizer, LayoutDoesNotMatter) {
    expectpasses(
        "#\r\nint f(int a,int b){\r\n  if(a<=b){a=b;};\r\n  return(a);\r\n}\r\n"
        "void main(){int x;scan x;x=f(x,2)*(x-1);print(x);}\r\n");
}

// A long program: many functions, each with a few statements, then a long main.
TEST(Recognizer, LongSourcePasses) {
    std::string text = "#\n";
    const int functions = 150;
    for (int i = 0; i < functions; ++i)
        text += "int f" + std::to_string(i) +
                " ( int a , int b ) { int c ; c = a * b + f ( a , b ) ; "
                "if ( c >= a ) { c = g ( c ) ; } ; return ( c ) ; }\n";
    text += "void main ( ) { int x ;\n";
    for (int i = 0; i < 300; ++i)
        text += "x = x + f" + std::to_string(i % functions) + " ( x , 1 ) ;\n";
    text += "print ( x ) ; }\n";
    Outcome o = pass1().check(text);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.stack, programstack(functions, LEX_VOID));
    EXPECT_GT(pass1().state().inpos, 8000);
}

namespace {

// Random sentences of the built-in grammar, drawn from its own rule table.
class Sentences {
  public:
    explicit Sentences(const Grammar& s, unsigned seed) : s_(s), rng_(seed) {}

    // A whole program and the number of functions in it.
    std::pair<std::vector<std::int32_t>, int> program(int depthlimit) {
        limit_ = depthlimit;
        functions_ = 0;
        std::vector<std::int32_t> out;
        expand(PROGRAM, 0, out);
        return {out, functions_};
    }

  private:
    void expand(std::int32_t sym, int depth, std::vector<std::int32_t>& out) {
        if (sym < PROGRAM) {
            out.push_back(sym);
            return;
        }
        if (sym == FUNC) ++functions_;
        std::vector<std::size_t> alts;
        for (std::int32_t r = 0; r <= s_.lastrule; ++r)
            if (s_.rules[static_cast<std::size_t>(r)][0] == sym)
                alts.push_back(static_cast<std::size_t>(r));
        std::size_t r = alts[std::uniform_int_distribution<std::size_t>(0, alts.size() - 1)(rng_)];
        if (depth > limit_) r = shortest(alts);
        for (std::int32_t j = 1; j <= s_.rulelen[r]; ++j)
            expand(s_.rules[r][static_cast<std::size_t>(j)], depth + 1, out);
    }

    // The alternative with the fewest nonterminals other than IDENT: it leads to an end.
    std::size_t shortest(const std::vector<std::size_t>& alts) const {
        std::size_t best = alts[0];
        int bestn = 99;
        for (std::size_t r : alts) {
            int n = 0;
            for (std::int32_t j = 1; j <= s_.rulelen[r]; ++j) {
                std::int32_t c = s_.rules[r][static_cast<std::size_t>(j)];
                n += c >= PROGRAM && c != IDENT;
            }
            if (n < bestn) best = r, bestn = n;
        }
        return best;
    }

    const Grammar& s_;
    std::mt19937 rng_;
    int limit_ = 0;
    int functions_ = 0;
};

std::string text(std::int32_t code, std::mt19937& rng) {
    static const char* const words[] = {"int",  "void",  "if",   "else",
                                        "main", "print", "scan", "return"};
    static const char* const names[] = {"a", "b", "x1", "count"};
    if (code >= LEX_INT && code <= LEX_RETURN) return words[code - LEX_INT];
    if (code == LEX_NUMBER) return std::to_string(rng() % 100);
    if (code == LEX_IDENT) return names[rng() % 4];
    return std::string(1, static_cast<char>(code));
}

std::string join(const std::vector<std::int32_t>& codes, std::mt19937& rng) {
    std::string out;
    for (auto c : codes) out += text(c, rng) + " ";
    return out;
}

}  // namespace

TEST(Recognizer, SentencesOfTheGrammarPass) {
    Checker& p = pass1();
    Sentences gen(p.grammar(), 12345);
    std::mt19937 rng(1);
    for (int n = 0; n < 3000; ++n) {
        auto [codes, functions] = gen.program(5 + n % 8);
        std::string src = join(codes, rng);
        Outcome o = p.check(src);
        ASSERT_EQ(o.error, "") << src << "\n  stack: " << show(o.stack);
        auto mainat = std::find(codes.begin(), codes.end(), LEX_MAIN);
        ASSERT_NE(mainat, codes.begin());
        EXPECT_EQ(o.stack, programstack(functions, *(mainat - 1))) << src;
    }
}

// Mangled programs and random lexeme strings: the pass always ends, with at most one line.
TEST(Recognizer, AnyInputEndsWithAtMostOneLine) {
    Checker& p = pass1();
    Sentences gen(p.grammar(), 777);
    std::mt19937 rng(2);
    const std::int32_t alphabet[] = {'#', '(', ')', '*', '+', ',', '-', '/', ';', '<', '=', '>',
                                     '{', '}', 300, 301, 302, 303, 304, 305, 306, 307, 308, 309};
    auto any = [&] { return alphabet[rng() % std::size(alphabet)]; };
    int errors = 0;
    for (int n = 0; n < 4000; ++n) {
        std::vector<std::int32_t> codes;
        if (n % 4 == 3) {
            for (int i = 0, len = static_cast<int>(rng() % 40); i < len; ++i)
                codes.push_back(any());
        } else {
            codes = gen.program(6).first;
            for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
                auto at = codes.begin() + static_cast<long>(rng() % codes.size());
                switch (rng() % 3) {
                    case 0:
                        codes.erase(at);
                        break;
                    case 1:
                        codes.insert(at, any());
                        break;
                    default:
                        *at = any();
                }
            }
        }
        std::string src = join(codes, rng);
        Outcome o = p.check(src);
        ASSERT_LE(o.lines, 1u) << src;
        ASSERT_EQ(o.errflag, o.lines == 1 ? 1 : 0) << src;
        if (o.lines == 1) {
            ++errors;
            ASSERT_TRUE(o.error == "Error1" || o.error == "Error2" || o.error == "Error3" ||
                        o.error == "Error4")
                << src << ": " << o.error;
        }
    }
    EXPECT_GT(errors, 3000);
}

TEST(Recognizer, TheRunShowsTheSyntaxErrorBoxAndGoesOn) {
    ScratchDir dir;
    auto bad = runsource("# void main ( ) { int a ; a = b c ; }", dir.path());
    ASSERT_FALSE(bad->host.log.empty());
    EXPECT_EQ(bad->host.log[0], "Error1");
    EXPECT_EQ(bad->host.boxes.front(), "Sintaksis Error!");
    EXPECT_EQ(bad->host.boxes.back(), "Finich!");
    EXPECT_TRUE(std::filesystem::exists(dir / "all.txt"));

    ScratchDir dir2;
    auto good = runsource("# void main ( ) { int a ; a = f ( a ) ; print ( a ) ; }", dir2.path());
    for (const auto& box : good->host.boxes) EXPECT_NE(box, "Sintaksis Error!");
}

// Dead ends that the built-in grammar never reaches still end the pass with "Error4": a greater
// relation between two stacked cells, and a cell holding all three relations.
TEST(Recognizer, DeadEndsOutsideTheGrammarEndThePass) {
    const Grammar& g = pass1().grammar();
    ASSERT_EQ(relation(g, symnum(g, FUNC), symnum(g, FUNC)), kGreater);
    ::Pass1 s;
    s.stack.assign(kStackMargin + 3, 0);
    s.stack[0] = '#';
    s.stack[1] = FUNC;
    s.stack[2] = FUNC;
    s.sp = 2;
    s.rel = 0;
    s.hlen = 1;
    s.errflag = 0;
    findhandle(s, g);
    EXPECT_EQ(loglines(s), std::vector<std::string>{"Error4"});
    EXPECT_EQ(s.errflag, 1);

    Checker changed;
    Grammar& c = changed.grammar();
    c.mp[static_cast<std::size_t>(symidx(c, LEX_VOID))]
        [static_cast<std::size_t>(symidx(c, LEX_MAIN))] = kLess + kEqual + kGreater;
    Outcome o = changed.check("# void main ( ) { a = b ; }");
    EXPECT_EQ(o.error, "Error4");
    EXPECT_EQ(o.stack, (Stack{'#', LEX_VOID}));
}

// A bad character is reported with the line it stands on, wherever the pass has read to.
TEST(Recognizer, BadCharactersAreReportedOnTheirLines) {
    const struct {
        const char* text;
        const char* box;
    } cases[] = {
        {"# void main ( ) {\n int a ;\n\x80 a = 1 ; }", "Nedopustimiy simvol v stroke 3"},
        {"# void main ( ) {\r\n int a ;\r\n\r\n\r\n\x80"
         "a = 1 ; }",
         "Nedopustimiy simvol v stroke 5"},
        {"# void main ( ) { int a ;\x80 a = 1 ; }", "Nedopustimiy simvol v stroke 1"},
        {"# void main ( ) {\n\n int a ; a = 1 ; } \n\n\x80", "Nedopustimiy simvol v stroke 5"},
    };
    for (const auto& c : cases) {
        const Outcome o = pass1().check(c.text);
        ASSERT_FALSE(o.boxes.empty()) << c.text;
        EXPECT_EQ(o.boxes.front(), c.box) << c.text;
    }
}

TEST(Recognizer, CommandLineExitStatus) {
    ScratchDir dir;
    writebytes(dir / "bad.cpp", "# void main ( ) { int a ; a = b c ; }");
    CliOutcome bad = runcli(dir, {"-C", dir.path().string(), (dir / "bad.cpp").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("Error1\nSintaksis Error!\n", 0), 0u) << bad.err;

    // Programs that the second pass translates too (it takes calls only as a whole right-hand
    // side, with identifiers as arguments).
    const char* good[] = {
        ("# int f ( ) { return ( 1 ) ; } int g ( int a ) { return ( a ) ; } "
         "int h ( int a , int b , int c , int d , int e ) { return ( e ) ; } "
         "void main ( ) { int x ; x = f ( ) ; x = g ( x ) ; x = h ( x , x , x , x , x ) ; }"),
        ("# void main ( ) { int a , int b ; scan a ; if ( a == b ) { a = b ; } ; "
         "if ( a + 1 = = b ) { if ( a > = b ) { print ( a ) ; } ; } ; }"),
        "# int main ( ) { int a ; if ( a < = 2 * a ) { a = ( a - 1 ) / 2 ; } ; return ( a ) ; }",
    };
    for (const char* text : good) {
        writebytes(dir / "good.cpp", text);
        CliOutcome o = runcli(dir, {"-C", dir.path().string(), (dir / "good.cpp").string()});
        EXPECT_EQ(o.status, 0) << text << "\n" << o.err;
    }
}

namespace {

// Pass 1 step by step: the start of precparse, then precstep until the end or an error.
Outcome stepwise(const Grammar& g, const std::string& text) {
    ::Pass1 s;
    s.errflag = 7;
    startsource(s, text);
    s.stack.assign(kStackMargin + 2, 0);
    s.rel = s.hp = s.hlen = 0;
    nextlex(s);
    s.stack[0] = s.lex;
    s.sp = 0;
    nextlex(s);
    s.stack[1] = s.lex;
    s.sp = 1;
    nextlex(s);
    s.inbuf = s.lex;
    s.inpos = 1;
    s.errflag = 0;
    while (s.lex != LEX_END) {
        precstep(s, g);
        if (s.errflag == 1) break;
    }
    return outcome(s);
}

// The whole pass with a trace, which takes every action one by one where a plain pass looks
// up runs of them.
Outcome traced(const Grammar& g, const std::string& text) {
    struct Quiet : TraceSink {
        void step(const ::Pass1&, const TraceStep&) override {}
    } quiet;
    ::Pass1 s;
    s.trace = &quiet;
    startsource(s, text);
    precparse(s, g);
    return outcome(s);
}

}  // namespace

namespace {

// The whole pass with few states to learn in: it goes from learned turns to single actions and
// back all the time.
Outcome capped(const Grammar& g, const std::string& text, std::int32_t states) {
    ::Pass1 s;
    s.automaton.maxstates = states;
    startsource(s, text);
    precparse(s, g);
    return outcome(s);
}

// A program nested `depth` times in both blocks and parentheses, so that the stack grows far
// past its first room and past what one learned state tells apart.
std::string nested(int depth) {
    std::string text = "# int f ( int x ) { return ( x ) ; } void main ( ) { int a , int b ; ";
    for (int i = 0; i < depth; ++i) text += "if ( a + 1 < = ( b * ( a - 2 ) ) ) { b = a ; ";
    text += "a = ";
    for (int i = 0; i < depth; ++i) text += "( a + ( b * ";
    text += "f ( a , b )";
    for (int i = 0; i < depth; ++i) text += " ) - 1 )";
    text += " ; ";
    for (int i = 0; i < depth; ++i) text += "} ; ";
    return text + "print ( a ) ; }";
}

void expectagree(const std::string& text) {
    Outcome whole = pass1().check(text);
    EXPECT_TRUE(whole.clearabove) << text;
    const Grammar& g = pass1().grammar();
    for (const Outcome& other : {stepwise(g, text), traced(g, text), capped(g, text, 12),
                                 capped(g, text, 60), capped(g, text, 300)}) {
        EXPECT_EQ(whole.error, other.error) << text;
        EXPECT_EQ(whole.lines, other.lines) << text;
        EXPECT_EQ(whole.errflag, other.errflag) << text;
        EXPECT_EQ(whole.stack, other.stack) << text;
        EXPECT_EQ(whole.boxes, other.boxes) << text;
        EXPECT_EQ(whole.inpos, other.inpos) << text;
        EXPECT_TRUE(other.clearabove) << text;
    }
}

}  // namespace

TEST(Recognizer, TheWholePassSingleStepsAndATracedPassAgree) {
    // The pass takes the turns it has learned whole; single steps and a traced pass take every
    // action on its own. Mangled programs reach the dead ends as well as the common paths, the
    // nested ones stacks deeper than the learned states and than the stack's first room.
    const std::string programs[] = {
        "# int f ( int x , int y ) { int t ; scan t ; return ( x + t ) ; } void main ( ) { int a , "
        "int b ; "
        "scan a ; b = 3 ; if ( a >= b ) { b = f ( a , b ) ; } ; print ( b ) ; }",
        "# int g ( ) { a = ( b + c ) * 2 ; } int main ( ) { if ( a == b ) { if ( a + 1 > = b * ( c "
        "- d ) ) "
        "{ x = g ( ) ; } ; } ; y = h ( a ) ; print ( y / 2 - 1 ) ; }",
        nested(3),
        nested(40),
    };
    const std::string pieces[] = {"(", ")", "{", "}", ";", ",",   "=", "<",
                                  ">", "+", "*", "a", "5", "int", "if"};
    std::mt19937 rng(1234);
    for (int k = 0; k < 300; ++k) {
        std::string text = programs[static_cast<std::size_t>(k) % std::size(programs)];
        for (int cuts = static_cast<int>(rng() % 4); cuts > 0; --cuts) {
            std::size_t at = rng() % text.size();
            if (rng() % 2)
                text.insert(at, " " + pieces[rng() % std::size(pieces)] + " ");
            else
                text.erase(at, 1 + rng() % 3);
        }
        expectagree(text);
    }
    expectpasses(nested(40));
}

// Matrices other than the built one: wherever a relation is changed, the steps the pass learns
// come to what the plain loop does (Checker runs both), a "}" shifted by less among them.
TEST(Recognizer, LearnedStepsAgreeOnChangedMatrices) {
    const std::int32_t rels[] = {
        kNone, kLess, kEqual, kGreater, kEqualLess, kEqualGreater, kLess + kEqual + kGreater};
    const std::int32_t pairs[][2] = {{';', '}'},  {STMTLIST, '}'}, {'}', ';'},      {IDENT, '='},
                                     {EXPR, ')'}, {'(', EXPR},     {FACTOR, '*'},   {'{', STMTLIST},
                                     {')', '{'},  {'}', LEX_INT},  {'#', FUNCLIST}, {IDENT, '('}};
    const std::string programs[] = {
        nested(3),
        "# int f ( int a , int b ) { if ( a > b ) { a = f ( a - 1 , b ) ; } ; return ( a ) ; } "
        "int g ( ) { return ( 1 ) ; } void main ( ) { int x ; scan x ; x = g ( ) * ( x + 1 ) ; }",
    };
    for (const auto& [left, right] : pairs) {
        for (const std::int32_t rel : rels) {
            Checker changed;
            Grammar& g = changed.grammar();
            g.mp[static_cast<std::size_t>(symidx(g, left))]
                [static_cast<std::size_t>(symidx(g, right))] = rel;
            for (const std::string& text : programs) changed.check(text);
        }
    }
}

// An automaton handed on from pass to pass (as a batch's runs on one thread do) keeps what it
// learned of the grammar, and every pass still comes to what a fresh one does, the actions it
// tells included; a pass that tells where the last did not starts it anew.
TEST(Recognizer, AnAutomatonHandedOnFromPassToPassAgrees) {
    const Grammar g = builtgrammar();
    const auto run = [&g](const std::string& text, Automaton* carried, TraceSink* trace) {
        ::Pass1 s;
        if (carried) s.automaton = std::move(*carried);
        s.trace = trace;
        startsource(s, text);
        precparse(s, g);
        if (carried) *carried = std::move(s.automaton);
        return outcome(s);
    };
    const std::string pieces[] = {"( ", ") ", "{ ", "} ", "; ", "a ", "= ", "+ ", "5 ", "int "};
    std::mt19937 rng(77);
    Automaton carried, carriedtold;
    for (int k = 0; k < 200; ++k) {
        std::string text = k % 2 ? nested(1 + k % 7) : "# void main ( ) { a = b * ( c + 1 ) ; }";
        if (k % 3 == 0) text.insert(rng() % text.size(), pieces[rng() % std::size(pieces)]);
        Told fresh, handed;
        EXPECT_EQ(run(text, &carried, nullptr), run(text, nullptr, nullptr)) << text;
        EXPECT_EQ(run(text, &carriedtold, &handed), run(text, nullptr, &fresh)) << text;
        EXPECT_TRUE(handed.actions == fresh.actions) << text;
        if (k % 50 == 49) {
            EXPECT_EQ(run(text, &carriedtold, nullptr), run(text, nullptr, nullptr));
        }
    }
    EXPECT_GT(carried.keys.size(), 2u);  // it kept what it learned
}
