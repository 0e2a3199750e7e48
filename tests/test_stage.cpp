// The views of a run: the pass-1 trace line for line, the listing, the line numbers they rest
// on (line ends CR LF, CR and LF), and the command-line options that write them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

// The generator is one small library-free file; the test compiles it in.
#include "bench/generator.h"
#include "platform/sourcelines.h"
#include "precedence/recognizer.h"
#include "tests/support.h"
#include "views/listing.h"
#include "views/names.h"
#include "views/page.h"
#include "views/tracetext.h"

using namespace testing_support;

namespace {

struct Traced {
    std::vector<std::string> lines;  // without the header
    Pass1 pass;
};

Traced trace(const std::string& text) {
    Traced t;
    std::string out;
    TraceText sink([&out](std::string_view piece) { out.append(piece); });
    startsource(t.pass, text);
    t.pass.trace = &sink;
    precparse(t.pass, builtgrammar());
    sink.flush();
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "step\tline\tstack\tinput\trelation\taction");
    while (std::getline(in, line)) t.lines.push_back(line);
    return t;
}

std::string finalstack(const Pass1& p) {
    std::string s;
    for (std::int32_t i = 0; i <= p.sp; ++i)
        s += (i ? " " : "") + symbolname(p.stack[static_cast<std::size_t>(i)]);
    return s;
}

std::string field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string f;
    for (int i = 0; i <= n; ++i) std::getline(in, f, '\t');
    return f;
}

}  // namespace

TEST(Trace, WorkedExampleLineForLine) {
    const Traced t = trace(workedsource());
    ASSERT_GT(t.lines.size(), 60u);
    const std::vector<std::string> first = {
        "1\t1\t#\t#\t\tpush",
        "2\t2\t# int\tint\t\tpush",
        "3\t2\t# int identifier\tidentifier\t30\tshift",
        "4\t2\t# int IDENT\t(\t-10\treduce 38",
        "5\t2\t# int IDENT (\t(\t130\tshift",
    };
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(t.lines[i], first[i]);
    // The block closed before "void": the fixed sequence, without relations.
    const std::vector<std::string> close = {
        "# int IDENT ( DECLLIST ) BLOCK\tvoid\t\treduce 9",
        "# int IDENT PARAMS\tvoid\t\treduce 6",
        "# int IDENT PARAMS BLOCK\tvoid\t\trestore",
        "# FUNC\tvoid\t\treduce 4",
        "# FUNCLIST\tvoid\t\treduce 2",
        "# FUNCLIST void\tvoid\t30\tshift",
    };
    auto at = std::find_if(t.lines.begin(), t.lines.end(), [](const std::string& l) {
        return l.find("\t# int IDENT ( DECLLIST ) BLOCK\tvoid") != std::string::npos;
    });
    ASSERT_NE(at, t.lines.end());
    for (std::size_t i = 0; i < close.size(); ++i, ++at) {
        ASSERT_NE(at, t.lines.end());
        EXPECT_EQ(at->substr(at->find('\t', at->find('\t') + 1) + 1), close[i]);
        EXPECT_EQ(field(*at, 1), "8");  // "void main()" is line 8
    }
    EXPECT_EQ(t.lines.back(), std::to_string(t.lines.size()) +
                                  "\t20\t# FUNCLIST void main ( ) { STMTLIST ; }\t\t\tend");
}

// Each outcome's last line, and a step that only such a source has.
TEST(Trace, OutcomesAndTheirActions) {
    struct Case {
        const char* text;
        const char* last;   // the action of the last line
        const char* holds;  // an action some line has, or ""
    };
    const Case cases[] = {
        {"# void main ( ) { int a ; a = b c ; }", "Error1", ""},
        {"# void main ( ) { a , int b ; a = b ; }", "Error2", ""},
        {"int f ( ) { a = b ; } int main ( ) { a = b ; }", "Error3", ""},
        {"# void main ( ) { int a , b ; a = b ; }", "Error4", ""},
        {"# void main ( ) { a = f ( b ) ; }", "end", "reduce 31"},
        {"# void main ( ) { x = g ( ) ; }", "end", "reduce 29"},
        {"# void main ( ) { if ( a == b ) { a = b ; } ; }", "end", "reduce 33"},
    };
    for (const Case& c : cases) {
        const Traced t = trace(c.text);
        ASSERT_FALSE(t.lines.empty()) << c.text;
        EXPECT_EQ(field(t.lines.back(), 5), c.last) << c.text;
        EXPECT_EQ(field(t.lines.back(), 2), finalstack(t.pass)) << c.text;
        if (*c.holds) {
            EXPECT_TRUE(std::any_of(t.lines.begin(), t.lines.end(), [&](const std::string& l) {
                return field(l, 5) == c.holds;
            })) << c.text;
        }
    }
}

TEST(Trace, EmptySourcePushesTheEndTwice) {
    const Traced t = trace("");
    const std::vector<std::string> want = {"1\t1\tend\tend\t\tpush", "2\t1\tend end\tend\t\tpush",
                                           "3\t1\tend end\t\t\tend"};
    EXPECT_EQ(t.lines, want);
}

// The stack column after the last action is the stack pass 1 leaves, whatever the source.
TEST(Trace, LastStackIsTheFinalStack) {
    const std::string sources[] = {
        workedsource(),
        readfile(sourcetree("examples/overview.cpp")),
        "# int f ( int x ) { return ( x ) ; } int g ( ) { a = f ( 1 , 2 ) ; } void main ( ) { }",
        "# void main ( ) { if ( a >= b ) { a = b ; } print ( a ) ; }",
        "# void main ( ) { a = ( b + c ) * 2 ; }",
        "# void",
        "# void main ( ) { $ a = 1 ; }",
    };
    for (const std::string& s : sources) {
        const Traced t = trace(s);
        ASSERT_FALSE(t.lines.empty());
        EXPECT_EQ(field(t.lines.back(), 2), finalstack(t.pass)) << s;
        for (std::size_t i = 0; i < t.lines.size(); ++i)
            ASSERT_EQ(field(t.lines[i], 0), std::to_string(i + 1));
    }
}

// Three or more equal neighbouring cells are written once as NAME×N, two stay two, and a run
// cut short by a reduction is written again.
TEST(Trace, EqualNeighboursAsRuns) {
    const std::string f = "int f ( ) { a = b ; } ";
    const struct {
        std::string text;
        const char* last;  // the stack column of the last line
    } cases[] = {
        {"# " + f + f + f + "int", "# FUNCLIST\u00d73 int"},
        {"# " + f + f + "int", "# FUNCLIST FUNCLIST int"},
        {"# " + f + f + f + f + f + f + f + f + f + f + "void", "# FUNCLIST\u00d710 void"},
        {"# void main ( ) { a = ( ( ( b", "# void main ( ) { IDENT = (\u00d73 identifier"},
        {"# void main ( ) { a = ( ( ( b ) )", "# void main ( ) { IDENT = ( ( EXPR )"},
        {"# void main ( ) { a = ( ( ( ( b ) )", "# void main ( ) { IDENT = (\u00d73 EXPR )"},
    };
    for (const auto& c : cases) {
        const Traced t = trace(c.text);
        ASSERT_FALSE(t.lines.empty());
        EXPECT_EQ(field(t.lines.back(), 2), c.last) << c.text;
        EXPECT_EQ(field(t.lines.back(), 5), "end") << c.text;
    }
}

// Messages name the line the scanner is on, whatever ends the source's lines.
TEST(Lines, LineEndsOfEveryKind) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        std::string src = std::string("#") + eol + "void main ( ) {" + eol + "int a ;" + eol +
                          "a = b c ;" + eol + "}" + eol;
        auto r = runsource(src, ScratchDir().path());
        ASSERT_EQ(r->run.pass1.messages.size(), 1u);
        EXPECT_EQ(r->run.pass1.messages[0].line, 4) << "line end "
                                                    << (eol[0] == '\n' ? "LF"
                                                        : eol[1]       ? "CR LF"
                                                                       : "CR");
    }
    // Mixed, and a file that begins with a line end.
    const std::string mixed = "\n#\r\nvoid main ( ) {\rint a ;\na = b c ;\r\n}";
    const std::vector<std::string_view> lines = platform::sourcelines(mixed);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "a = b c ;");
    ScratchDir dir;
    auto r = runsource(mixed, dir.path());
    ASSERT_EQ(r->run.pass1.messages.size(), 1u);
    EXPECT_EQ(r->run.pass1.messages[0].line, 5);
}

TEST(Listing, WorkedExampleMatchesItsGoldenFile) {
    ScratchDir dir;
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--listing", (dir / "l.txt").string(),
                                sourcetree("examples/worked_example.cpp").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readfile(dir / "l.txt"),
              readfile(sourcetree("tests/golden/worked_example_listing.txt")));
}

// The listing shows the source as the translator read it: nothing after a byte 26.
TEST(Listing, ShowsNothingPastAByte26) {
    ScratchDir dir;
    writebytes(dir / "s.cpp", "# void main ( ) { int a ; a = 2 ; }\x1a print a ;\r\n");
    CliOutcome o =
        runcli(dir, {"-C", dir.path().string(), "--listing", "-", (dir / "s.cpp").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("; 1: # void main ( ) { int a ; a = 2 ; }\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("print"), std::string::npos) << o.out;
}

// Without its comment lines a listing is asm.asm less the CRs.
TEST(Listing, WithoutCommentsItIsTheAssembly) {
    const std::string sources[] = {
        "examples/worked_example.cpp",
        "examples/overview.cpp",
        "examples/factorial.cpp",
        "examples/gcd.cpp",
    };
    for (const std::string& s : sources) {
        ScratchDir dir;
        CliOutcome o =
            runcli(dir, {"-C", dir.path().string(), "--listing", "-", sourcetree(s).string()});
        ASSERT_EQ(o.status, 0) << s << o.err;
        std::string kept, line;
        std::istringstream in(o.out);
        while (std::getline(in, line))
            if (line.rfind("; ", 0) != 0) kept += line + "\r\n";
        EXPECT_EQ(kept, readfile(dir / "asm.asm")) << s;
    }
}

// The views' options: a bad FILE is a file error after a full run; a run with errors writes no
// listing and says so; the six files are what a run without the options writes.
TEST(ViewOptions, BadFilesAndNoListing) {
    ScratchDir dir;
    const std::string src = sourcetree("examples/worked_example.cpp").string();
    CliOutcome o =
        runcli(dir, {"-C", dir.path().string(), "--trace", (dir / "none" / "t.txt").string(), src});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("ctrans: '" + (dir / "none" / "t.txt").string() + "': cannot create"),
              std::string::npos)
        << o.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "asm.asm"));

    writebytes(dir / "bad.cpp", "# void main ( ) { int a ; a = b c ; }");
    o = runcli(dir, {"-C", dir.path().string(), "--listing", (dir / "l.txt").string(),
                     (dir / "bad.cpp").string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("Error1\nSintaksis Error!\n", 0), 0u) << o.err;
    const std::string note =
        "ctrans: no listing written: the source has errors, so there is no asm.asm\n";
    ASSERT_GE(o.err.size(), note.size());
    EXPECT_EQ(o.err.substr(o.err.size() - note.size()), note);
    EXPECT_FALSE(std::filesystem::exists(dir / "l.txt"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

// The page holds its data in a script element: no text of the source can end it early.
TEST(Page, SourceTextCannotEndItsData) {
    ScratchDir dir;
    const std::string line = "a = b ; </script><script>alert(1)</script> <!-- <";
    writebytes(dir / "s.cpp", "#\r\nvoid main ( ) {\r\n" + line + "\r\n}\r\n");
    runcli(dir, {"-C", dir.path().string(), "--html", (dir / "p.html").string(),
                 (dir / "s.cpp").string()});
    const std::string page = readfile(dir / "p.html");
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    const std::size_t from = page.find(open);
    ASSERT_NE(from, std::string::npos);
    const std::size_t begin = from + open.size(), end = page.find("</script>", begin);
    const std::string data = page.substr(begin, end - begin);
    EXPECT_EQ(data.find('<'), std::string::npos);
    const auto parsed = nlohmann::json::parse(data);
    EXPECT_EQ(parsed["source"]["lines"][2], line);
}

namespace {

// The page data of a run of `text`, done in memory.
nlohmann::json pagedata(const std::string& text) {
    platform::MemoryStore store;
    store.sources["source.cpp"] = std::make_shared<const std::string>(text);
    platform::RecordingHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->store = &store;
    run->want = pagerequest();
    opensource(*run, "source.cpp");
    translaterun(*run);
    const std::string page = renderpage(run->record);
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    const std::size_t begin = page.find(open) + open.size();
    return nlohmann::json::parse(page.substr(begin, page.find("</script>", begin) - begin));
}

}  // namespace

// Every lexeme of the whole text stands at its line and column, whatever the line ends; pass 2's
// number of it names the stream entry read from it, past the temporaries, the "=" of "<=" and
// bad characters, and nothing past where pass 2 stopped.
TEST(Page, ScanMarksStandWhereTheirLexemesAre) {
    struct Case {
        std::string text;
        bool stops;  // pass 2 stops before the end
    };
    const Case cases[] = {
        {"#\r\nvoid main ( ) {\r\nint a ;\r\na = b + c * ( d - e ) ;\r\nif ( a <= b ) a = a "
         ";\r\n}\r\n",
         false},
        {"#\rvoid main ( ) {\ra = b @ c ;\r}\r", true},
        {"#\nvoid main ( ) {\na = b ;\n5 ;\nif ( a == b ) print ( a ) ;\n}\n", true},
    };
    for (const Case& c : cases) {
        const nlohmann::json d = pagedata(c.text);
        const auto lines = platform::sourcelines(c.text);
        const auto& marks = d["scan"]["marks"];
        const auto& stream = d["lexemes"]["stream"];
        const auto& idents = d["lexemes"]["identifiers"];
        ASSERT_EQ(d["scan"]["total"], marks.size()) << c.text;
        const std::size_t stop = d["scan"]["stop"];
        EXPECT_EQ(stop < marks.size(), c.stops) << c.text;
        std::int64_t last = -1;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const auto& m = marks[i];
            const std::int32_t code = m[0], line = m[1], column = m[2], length = m[3];
            const std::int64_t lexeme = m[4];
            const std::string text(lines.at(static_cast<std::size_t>(line - 1))
                                       .substr(static_cast<std::size_t>(column - 1),
                                               static_cast<std::size_t>(length)));
            if (code == 0) {
                EXPECT_EQ(text, "@");
            }
            if (code > 0 && code < 256) {
                EXPECT_EQ(text, std::string(1, static_cast<char>(code)));
            }
            if (code == LEX_IDENT && lexeme >= 0) {
                const auto& e = stream.at(static_cast<std::size_t>(lexeme));
                EXPECT_EQ(e[0], 3);
                EXPECT_EQ(idents.at(e[1].get<std::size_t>())["name"], text) << c.text << i;
            }
            if (lexeme >= 0) {
                EXPECT_GT(lexeme, last) << c.text << i;
                EXPECT_EQ(stream.at(static_cast<std::size_t>(lexeme))[2], line) << c.text << i;
                last = lexeme;
            }
            if (i >= stop || code == 0) {
                EXPECT_EQ(lexeme, -1) << c.text << i;
            }
        }
    }
}

// The page names the codes, relation weights and table kinds the script tells things apart by.
TEST(Page, DataNamesItsCodes) {
    const nlohmann::json d = pagedata(workedsource());
    EXPECT_EQ(d["codes"]["nonterminals"], (std::vector<int>{PROGRAM, IDENT}));
    EXPECT_EQ(d["codes"]["keywords"], (std::vector<int>{LEX_INT, LEX_RETURN}));
    EXPECT_EQ(d["codes"]["identifier"], LEX_IDENT);
    EXPECT_EQ(d["relations"]["weights"]["greater"], kGreater);
    std::map<int, std::string> names;
    for (const auto& v : d["relations"]["values"]) names[v["value"]] = v["name"];
    EXPECT_EQ(names[kEqualLess], "equal and less");
    EXPECT_EQ(names[kEqualGreater], "equal and greater");
    for (const auto& row : d["matrix"])
        for (const auto& cell : row) EXPECT_TRUE(names.count(cell.get<int>())) << cell;
    EXPECT_EQ(d["tables"]["postfix"]["0"], "jump");
    EXPECT_EQ(d["scan"]["stop"], d["scan"]["total"]);
}
