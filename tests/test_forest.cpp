// Pass 1's parse forest (--tree, and the page's), checked against the run's own trace and state:
// every lexeme pass 1 pushed or shifted is a leaf exactly once and in order, every node made by
// a reduce holds its rule's right-hand side, the trees are the stack's cells after every action,
// and a note stands where the recognizer departed from the rule's plain reading. Also what the
// scanner and the passes did with bad characters, and the worked example's tree as a golden file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "lexer/scanner.h"
#include "precedence/recognizer.h"
#include "support.h"
#include "views/badchars.h"
#include "views/forest.h"
#include "views/names.h"

using namespace testing_support;

namespace {

// The handle length findhandle found at every reduce, as the pass had it (0 for other actions).
class Handles : public TraceSink {
  public:
    void step(const Pass1& p, const TraceStep& t) override {
        found.push_back(t.action == TraceAction::reduce ? p.hlen : 0);
    }
    std::vector<std::int32_t> found;
};

// A run in memory with every action kept and the scan, and what the pass itself had.
struct TreeRun {
    MemoryRun m;
    Handles handles;
    Forest forest;
    const RunRecord& record() const { return m.run.record; }
    const std::vector<TraceStep>& actions() const { return record().actions->steps; }
    const std::vector<ScanMark>& scan() const { return *record().scan; }
    std::string text() const {
        platform::StringSink out;
        writetree(record(), out);
        return out.take();
    }
};

std::unique_ptr<TreeRun> treerun(const std::string& source) {
    auto r = std::make_unique<TreeRun>();
    r->m.store.sources["source.cpp"] = std::make_shared<const std::string>(source);
    r->m.run.host = &r->m.host;
    r->m.run.store = &r->m.store;
    r->m.run.onethread = true;
    r->m.run.want = treerequest();
    r->m.run.trace = &r->handles;
    opensource(r->m.run, "source.cpp");
    translaterun(r->m.run);
    r->forest = buildforest(r->actions(), r->scan(), *r->record().grammar);
    return r;
}

// One line of the tree, depth first, as writetree writes it.
struct Visit {
    std::int32_t node, depth;
    bool dropped, putback;
};

std::vector<Visit> depthfirst(const Forest& f) {
    std::vector<Visit> out;
    struct Todo {
        std::int32_t node, depth, parent;
    };
    std::vector<Todo> todo;
    for (auto r = f.roots.rbegin(); r != f.roots.rend(); ++r) todo.push_back({*r, 0, -1});
    while (!todo.empty()) {
        const Todo t = todo.back();
        todo.pop_back();
        const bool putback = t.parent >= 0 && f.putback(t.parent, t.node);
        out.push_back({t.node, t.depth, t.parent >= 0, putback});
        if (putback) continue;
        const ForestNode& n = f.node(t.node);
        for (std::int32_t k = n.kids + n.dropped; k-- > 0;)
            todo.push_back({f.child(n, k), t.depth + 1, k >= n.kids ? t.node : -1});
    }
    return out;
}

std::vector<std::int32_t> rhs(const Grammar& g, std::int32_t rule) {
    const auto& row = g.rules[static_cast<std::size_t>(rule)];
    const std::int32_t len = g.rulelen[static_cast<std::size_t>(rule)];
    return std::vector<std::int32_t>(row.begin() + 1, row.begin() + 1 + len);
}

// The code a pass takes at mark i: its own, or at a bad character the one before it.
std::int32_t codeat(const std::vector<ScanMark>& scan, std::size_t i) {
    for (std::size_t k = i + 1; k-- > 0;)
        if (scan[k].code != 0) return scan[k].code;
    return Scan().lex;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Everything the forest must be, checked against the run's own actions and pass 1's state.
void checkforest(const std::string& source, const std::string& what) {
    SCOPED_TRACE(what);
    const auto run = treerun(source);
    const Forest& f = run->forest;
    const Grammar& g = *run->record().grammar;
    const auto& actions = run->actions();
    const auto& scan = run->scan();
    ASSERT_EQ(f.steps.size(), actions.size());
    ASSERT_EQ(run->handles.found.size(), actions.size());

    // After every action the trees are the stack's cells; a reduce's node has its rule's
    // right-hand side as its kids, and a note where the handle did not begin where pass 1
    // found it (the first argument of a call).
    std::vector<std::int32_t> codes, nodes;
    std::vector<std::int32_t> leaves;  // the nodes of the pushes and shifts, in order
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const TraceStep& a = actions[i];
        const ForestStep& s = f.steps[i];
        const auto cut = static_cast<std::int32_t>(codes.size()) - a.keep;
        const std::vector<std::int32_t> carried(nodes.end() - s.carried, nodes.end());
        codes.resize(static_cast<std::size_t>(a.keep));
        nodes.resize(static_cast<std::size_t>(a.keep));
        for (const std::int32_t c : a.pushed)
            if (c != 0) codes.push_back(c);
        if (s.node >= 0) nodes.push_back(s.node);
        nodes.insert(nodes.end(), carried.begin(), carried.end());
        ASSERT_EQ(nodes.size(), codes.size()) << "action " << i + 1;
        for (std::size_t k = 0; k < nodes.size(); ++k)
            ASSERT_EQ(f.node(nodes[k]).code, codes[k]) << "action " << i + 1 << " cell " << k;
        if (a.action == TraceAction::push || a.action == TraceAction::shift) {
            leaves.push_back(s.node);
        } else if (a.action == TraceAction::reduce) {
            const ForestNode& n = f.node(s.node);
            std::vector<std::int32_t> kids;
            for (std::int32_t k = 0; k < n.kids; ++k) kids.push_back(f.node(f.child(n, k)).code);
            EXPECT_EQ(kids, rhs(g, a.rule)) << "action " << i + 1;
            EXPECT_EQ(n.kids + n.dropped + s.carried, cut) << "action " << i + 1;
            const bool late = run->handles.found[i] == cut + 1;
            EXPECT_EQ(late, n.note == ForestNote::firstarg || n.note == ForestNote::onlyarg)
                << "action " << i + 1;
            EXPECT_EQ(s.carried > 0, n.note == ForestNote::onlyarg) << "action " << i + 1;
            if (!late) {
                EXPECT_EQ(run->handles.found[i], cut) << "action " << i + 1;
            }
        }
    }
    EXPECT_EQ(nodes, f.roots);

    // Each leaf is the lexeme of its push or shift: pass 1 reads the scan's marks in order.
    for (std::size_t k = 0; k < leaves.size(); ++k) {
        const ForestNode& n = f.node(leaves[k]);
        const TraceStep& a = actions[static_cast<std::size_t>(n.step)];
        EXPECT_EQ(n.code, a.input);
        EXPECT_EQ(n.line, a.line) << "leaf " << k;
        if (k < scan.size()) {
            ASSERT_EQ(n.mark, static_cast<std::int32_t>(k));
            EXPECT_EQ(n.code, codeat(scan, k)) << "leaf " << k;
            EXPECT_EQ(scan[k].code == 0,
                      n.note == ForestNote::badchar || n.note == ForestNote::badstart);
        } else {
            EXPECT_EQ(n.mark, -1);
            EXPECT_EQ(n.code, LEX_END);
            EXPECT_EQ(n.note, ForestNote::end);
        }
    }

    // Depth first, every leaf stands once and in the order pass 1 read them; a cell put back
    // stands once with its subtree, and once more where it was dropped, without it.
    const std::vector<Visit> order = depthfirst(f);
    std::vector<std::int32_t> read;
    for (const Visit& v : order)
        if (f.node(v.node).rule < 0 && !v.putback) read.push_back(v.node);
    EXPECT_EQ(read, leaves);
    for (const Visit& v : order)
        if (v.putback) {
            EXPECT_EQ(f.node(v.node).note, ForestNote::restored);
        }

    // The text: a line per visit, two spaces further in per level, "dropped " before a cell
    // taken beyond its rule, leaves as SYMBOL 'TEXT' line L.
    const std::vector<std::string> text = lines(run->text());
    ASSERT_EQ(text.size(), order.size());
    const std::string_view src = run->record().source();
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Visit& v = order[k];
        const ForestNode& n = f.node(v.node);
        const auto indent = static_cast<std::size_t>(2 * v.depth);
        ASSERT_EQ(text[k].find_first_not_of(' '), indent) << text[k];
        std::string head = (v.dropped ? "dropped " : "") + symbolname(n.code);
        if (n.rule >= 0) {
            head += " rule " + std::to_string(n.rule);
        } else if (n.mark >= 0) {
            const ScanMark& m = scan[static_cast<std::size_t>(n.mark)];
            const std::string lexeme(src.substr(m.begin, m.end - m.begin));
            if (std::none_of(lexeme.begin(), lexeme.end(), [](char ch) { return ch & 0x80; }))
                head += " '" + lexeme + "' line " + std::to_string(n.line);
        }
        EXPECT_EQ(text[k].compare(indent, head.size(), head), 0) << text[k] << " / " << head;
        const bool noted = text[k].back() == ']';
        EXPECT_EQ(noted, n.note != ForestNote::none || v.putback) << text[k];
    }
}

TEST(Forest, EveryLexemeOnceInOrderAndEveryNodeItsRule) {
    const char* const sources[] = {
        // calls with one, two and three arguments, nested, and none
        "#\nint half ( int x ) {\nreturn ( x / 2 ) ;\n}\nvoid main ( ) {\nint a , int b ;\n"
        "b = half ( a ) ;\nprint ( b ) ;\n}\n",
        "#\nvoid main ( ) {\nc = f ( a , b ) ;\nd = g ( a + b , 2 , ( c ) ) ;\n}\n",
        "#\nvoid main ( ) {\nc = f ( g ( a ) , h ( b , c ) ) ;\ne = k ( ) ;\n}\n",
        "#\nvoid main ( ) {\nc = f ( ( a ) ) ;\nc = f ( a * ( b - 1 ) ) ;\n}\n",
        // functions with and without parameters, and main after int
        "#\nint f ( ) {\nreturn ( 1 ) ;\n}\nint g ( int a , int b , int c ) {\nreturn ( a ) ;\n}\n"
        "int main ( ) {\nx = f ( ) ;\n}\n",
        // nested ifs, and comparisons of two characters
        "#\nvoid main ( ) {\nif ( a > b ) {\nif ( a == b ) {\nif ( b <= c ) {\na = 1 ;\n} ;\n"
        "} ;\nb = 2 ;\n} ;\nif ( c >= a ) {\nc = 3 ;\n} ;\n}\n",
        // errors of each kind, and the forest as the stack stood there
        "#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n",
        "# void main ( ) {\na ( b ) = c ;\n}\n",
        "int f ( ) { a = b ; } int main ( ) { a = b ; }",
        "#\nvoid main ( ) {\nint a , b ;\n}\n",
        "a = b ;",
        // bad characters: before a number, an operator and an identifier, inside a call, first,
        // last and two together
        "#\nvoid main ( ) {\nint a ;\na = a $ 2 ;\n}\n",
        "#\nvoid main ( ) {\nint a ;\na = a $ + 2 ;\n}\n",
        "#\nvoid main ( ) {\na = 3 $ b ;\n}\n",
        "#\nvoid main ( ) {\nc = f ( ( $ b ) ) ;\n}\n",
        "$# void main ( ) { a = b ; }",
        "# void main ( ) { a = b ; }$",
        "#\nvoid main ( ) {\na = ( $$ b ) ;\n}\n",
        "#\nvoid main ( ) {\nA = \xE8 ;\n}\n",
        // next to nothing
        "",
        "}",
        "x",
        "123",
        "$",
        "#",
    };
    for (const char* s : sources) checkforest(s, s);
    for (const char* e : {"worked_example.cpp", "factorial.cpp", "gcd.cpp", "sum.cpp",
                          "overview.cpp", "awkward_names.cpp"})
        checkforest(readfile(sourcetree(std::string("examples/") + e)), e);
}

TEST(Forest, GeneratedProgramsAgreeWithTheirTrace) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed)
        checkforest(benchgen::generate(150, seed).source, "seed " + std::to_string(seed));
}

// The notes of the recognizer's departures, each where it stands: a function's block put back
// after its parameter part, and a call's first argument.
TEST(Forest, NotesSayWhereTheRecognizerDeparts) {
    const auto run = treerun(
        "#\nint f ( int x ) {\nreturn ( x ) ;\n}\nvoid main ( ) {\na = f ( b ) ;\n"
        "a = f ( b , c ) ;\n}\n");
    const std::vector<std::string> text = lines(run->text());
    const auto has = [&](const std::string& line) {
        return std::find(text.begin(), text.end(), line) != text.end();
    };
    EXPECT_TRUE(has("    PARAMS rule 6"));
    EXPECT_TRUE(
        has("      dropped BLOCK rule 9 [put back on the stack: its subtree stands under "
            "the BLOCK put back]"));
    EXPECT_TRUE(
        has("    BLOCK rule 9 [put back on the stack: rule 6 took it beyond its "
            "right-hand side]"));
    EXPECT_TRUE(
        has("            ARGLIST rule 31 [a call's only argument: the handle ( EXPR ) fits "
            "no rule, so EXPR alone was reduced and ) stays on the stack]"));
    EXPECT_TRUE(
        has("            ARGLIST rule 31 [a call's first argument: the handle began one "
            "cell lower, at (]"));
}

TEST(Forest, WorkedExampleGolden) {
    const auto run = treerun(workedsource());
    EXPECT_EQ(run->text(), readfile(sourcetree("tests/golden/worked_example_tree.txt")));
}

// The option writes the same text, to standard output with '-', and after an error too.
TEST(Forest, TreeOption) {
    ScratchDir dir;
    const CliOutcome out = runcli(dir, {"-C", dir.path().string(), "--tree", "-",
                                        sourcetree("examples/worked_example.cpp").string()});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, readfile(sourcetree("tests/golden/worked_example_tree.txt")));
    writebytes(dir / "bad.cpp", "#\nvoid main ( ) {\na = a $ 2 ;\n}\n");
    const CliOutcome bad = runcli(dir, {"-C", dir.path().string(), "--tree",
                                        (dir / "t.txt").string(), (dir / "bad.cpp").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(readfile(dir / "t.txt"), treerun("#\nvoid main ( ) {\na = a $ 2 ;\n}\n")->text());
    const CliOutcome two = runcli(dir, {"-C", dir.path().string(), "--tree", "-",
                                        (dir / "bad.cpp").string(), (dir / "bad.cpp").string()});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("take a single SOURCE"), std::string::npos);
}

// A bad character yields no lexeme: each pass reading there takes the lexeme before it again.
TEST(BadChars, WhatEachPassTookThere) {
    struct Case {
        const char* source;
        const char* code;    // what the passes took there
        const char* before;  // the lexeme taken again ("": the scanner's start value)
        const char* pass1;   // pass 1's last action with it as the input ("": never its input)
        bool pass2;
    };
    const Case cases[] = {
        {"#\nvoid main ( ) {\nint a ;\na = a $ 2 ;\n}\n", "identifier", "a", "Error1", true},
        {"#\nvoid main ( ) {\nint a ;\na = a $ + 2 ;\n}\n", "identifier", "a", "Error1", true},
        {"#\nvoid main ( ) {\na = 3 $ b ;\n}\n", "number", "3", "Error1", true},
        // Pass 2 stops at the call (its arguments begin with "(") before it.
        {"#\nvoid main ( ) {\nc = f ( ( $ b ) ) ;\n}\n", "(", "(", "shift", false},
        {"$# void main ( ) { a = b ; }", "1", "", "push", true},
        // A "}" once more after the last: main is closed, and nothing may follow it.
        {"# void main ( ) { a = b ; }$", "}", "}", "Error1", true},
        // Both passes stop at the error before it.
        {"#\nvoid main ( ) {\na = b c ;\nd = e $ ;\n}\n", "identifier", "e", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto run = treerun(c.source);
        const auto& actions = run->actions();
        const auto& scan = run->scan();
        const std::vector<BadChar> bad = badchars(actions, scan, run->record().messages);
        std::size_t marks = 0;
        for (const ScanMark& m : scan) marks += m.code == 0;
        ASSERT_EQ(bad.size(), marks);
        const BadChar& b = bad.back();
        EXPECT_EQ(scan[static_cast<std::size_t>(b.mark)].code, 0);
        EXPECT_EQ(symbolname(b.code), c.code);
        const std::string_view src = run->record().source();
        EXPECT_EQ(b.lexeme < 0 ? std::string()
                               : std::string(src.substr(
                                     scan[asindex(b.lexeme)].begin,
                                     scan[asindex(b.lexeme)].end - scan[asindex(b.lexeme)].begin)),
                  c.before);
        if (*c.pass1) {
            ASSERT_GE(b.first, 0);
            EXPECT_STREQ(actionname(actions[asindex(b.last)]), c.pass1);
            // Pass 1's input there is the lexeme before it, as its trace says.
            for (std::int32_t i = b.first; i <= b.last; ++i)
                EXPECT_EQ(actions[asindex(i)].input, b.code);
        } else {
            EXPECT_EQ(b.first, -1);
        }
        EXPECT_EQ(b.pass2, c.pass2);
    }
}

}  // namespace
