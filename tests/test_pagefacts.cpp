// The facts the stage page states, computed from the record: why each pass-1 action did what it
// did (checked against the actions themselves on generated and broken programs), what each
// error of pass 1 is about, and what pass 2 accepted where it logged an error and how it had
// read the text before it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "support.h"
#include "views/names.h"
#include "views/page.h"
#include "views/pagefacts.h"
#include "views/runfacts.h"

using namespace testing_support;

namespace {

struct Facts {
    std::unique_ptr<MemoryRun> run;
    PageFacts facts;
    const RunRecord& record() const { return run->run.record; }
    const std::vector<TraceStep>& actions() const { return record().actions->steps; }
};

Facts factsof(const std::string& source) {
    Facts f{runinmemory(source, pagerequest()), {}};
    f.facts = pagefacts(f.record(), kPageEntries);
    return f;
}

std::string codes(const std::vector<std::int32_t>& cs) {
    std::string out;
    for (const std::int32_t c : cs) {
        if (!out.empty()) out += ' ';
        out += symbolname(c);
    }
    return out;
}

// The stack before each action, replayed from the actions.
std::vector<std::vector<std::int32_t>> stacksbefore(const std::vector<TraceStep>& actions) {
    std::vector<std::vector<std::int32_t>> out;
    std::vector<std::int32_t> stack;
    for (const TraceStep& a : actions) {
        out.push_back(stack);
        stack.resize(static_cast<std::size_t>(a.keep));
        for (const std::int32_t c : a.pushed)
            if (c != 0) stack.push_back(c);
    }
    return out;
}

// Every account agrees with the action it explains: each reduce's search ends where its handle
// begins, each error of the search is the one the search meets, and each settlement of the top
// and the input leads to the action taken.
void checkagreement(const std::string& source, const std::string& what) {
    const Facts f = factsof(source);
    const auto& actions = f.actions();
    const StepFacts& s = f.facts.steps;
    ASSERT_EQ(s.steps.size(), actions.size()) << what;
    const auto before = stacksbefore(actions);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const TraceStep& a = actions[i];
        const StepFact& fact = s.steps[i];
        const std::string at = what + ", step " + std::to_string(i + 1);
        const bool searcherr =
            a.action == TraceAction::error && std::string(a.error) != "Error1" &&
            !(fact.settle >= 0 && s.settlements[asindex(fact.settle)].how == Settled::all);
        ASSERT_EQ(fact.search >= 0, a.action == TraceAction::reduce || searcherr) << at;
        if (fact.search >= 0) {
            const Search& h = s.searches[asindex(fact.search)];
            EXPECT_TRUE(h.agrees) << at;
            EXPECT_EQ(h.from, static_cast<std::int32_t>(before[i].size()) - 1) << at;
            if (a.action == TraceAction::reduce) {
                EXPECT_EQ(h.start, a.keep) << at;
            }
        }
        if (fact.settle >= 0) {
            const Settled how = s.settlements[asindex(fact.settle)].how;
            const bool equal =
                how == Settled::shift || how == Settled::nortr || how == Settled::assign;
            if (a.action == TraceAction::shift) {
                EXPECT_TRUE(equal) << at;
            } else if (a.action == TraceAction::reduce) {
                EXPECT_FALSE(equal) << at;
            }
        }
        // The input: the lexeme a push or a shift takes is the one its mark names (a bad
        // character's mark names none).
        if ((a.action == TraceAction::push || a.action == TraceAction::shift) && fact.mark >= 0 &&
            (*f.record().scan)[asindex(fact.mark)].code != 0) {
            EXPECT_EQ((*f.record().scan)[asindex(fact.mark)].code, a.pushed[0]) << at;
        }
    }
}

// One token of the text left out, doubled or swapped with the next: most of these break the
// program somewhere, each in its own way.
std::vector<std::string> broken(const std::string& source, std::uint64_t seed, int count) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : source) {
        if (c == ' ' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (c == '\n') words.push_back("\n");
        } else {
            word += c;
        }
    }
    benchgen::Rng rng(seed);
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
        std::vector<std::string> w = words;
        const auto at = static_cast<std::size_t>(rng.below(static_cast<int>(w.size()) - 1));
        if (k % 3 == 0)
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(at));
        else if (k % 3 == 1)
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(at), w[at]);
        else
            std::swap(w[at], w[at + 1]);
        std::string text;
        for (const std::string& x : w) text += x == "\n" ? x : x + " ";
        out.push_back(text);
    }
    return out;
}

}  // namespace

TEST(StepFacts, EveryAccountAgreesWithItsAction) {
    for (const char* example : {"worked_example.cpp", "factorial.cpp", "gcd.cpp", "sum.cpp",
                                "awkward_names.cpp", "overview.cpp"})
        checkagreement(readfile(sourcetree(std::string("examples/") + example)), example);
    // Calls of one and two arguments, functions with and without parameters, nested ifs, bad
    // characters before a number, a delimiter and an identifier, a text without "#".
    const char* sources[] = {
        "#\nint f ( int a ) {\nreturn ( a ) ;\n}\nvoid main ( ) {\nint x ;\nx = f ( x ) ;\n}\n",
        "#\nint g ( int a , int b ) {\nreturn ( a + b ) ;\n}\nint h ( ) {\nreturn ( 1 ) ;\n}\n"
        "void main ( ) {\nint x ;\nx = g ( x , x ) ;\nx = h ( ) ;\n}\n",
        "#\nvoid main ( ) {\nint a ;\nif ( a > 1 ) {\nif ( a < 5 ) {\nif ( a == 3 ) {\nprint ( a ) "
        ";\n} ;\n"
        "} ;\n} ;\n}\n",
        "#\nvoid main ( ) {\na = a $ 2 ;\n}\n",
        "#\nvoid main ( ) {\na = a $ + 2 ;\n}\n",
        "#\nvoid main ( ) {\na = a $ b ;\n}\n",
        "void main ( ) {\na = b ;\n}\n",
    };
    for (const char* source : sources) checkagreement(source, source);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const std::string source = benchgen::generate(150, seed).source;
        checkagreement(source, "generated " + std::to_string(seed));
        int k = 0;
        for (const std::string& b : broken(source, seed, 60))
            checkagreement(b, "broken " + std::to_string(seed) + "." + std::to_string(k++));
    }
}

// The first error of pass 1: which one, the cells concerned (the pair with no relation, the
// handle no rule fits) and how the search for the handle ended.
TEST(StepFacts, ErrorsNameTheirCells) {
    struct Case {
        const char* source;
        const char* error;
        const char* cells;    // Error1: top and input; Error2: the pair; Error4: the handle
        const char* stopped;  // how the search ended ("" for none)
    };
    const Case cases[] = {
        {"#\nvoid main ( ) {\nint a ;\na = b c ;\n}\n", "Error1", "identifier identifier", ""},
        {"# void main ( ) {\na ( b ) = c ;\n}\n", "Error2", "{ FACTOR", "none"},
        {"#\nvoid main ( ) {\nint a , b ;\n}\n", "Error4", "DECLLIST , EXPR", "less"},
        {"a = b ;", "Error4", "identifier =", "inside"},
        {"int x ;", "Error3", "", "bottom"},
    };
    for (const Case& c : cases) {
        const Facts f = factsof(c.source);
        const auto& actions = f.actions();
        std::size_t at = 0;
        while (at < actions.size() && actions[at].action != TraceAction::error) ++at;
        ASSERT_LT(at, actions.size()) << c.source;
        EXPECT_STREQ(actions[at].error, c.error) << c.source;
        const std::vector<std::int32_t> stack = stacksbefore(actions)[at];
        const StepFact& fact = f.facts.steps.steps[at];
        std::vector<std::int32_t> cells;
        std::string stopped;
        if (fact.search < 0) {
            cells = {fact.left, actions[at].input};
        } else {
            const Search& s = f.facts.steps.searches[asindex(fact.search)];
            static const char* kNames[] = {"less", "ltr", "kept", "none", "bottom", "inside"};
            stopped = kNames[static_cast<int>(s.stopped)];
            if (s.stopped == Stopped::none || s.stopped == Stopped::inside)
                cells = {stack[asindex(s.stop - 1)], stack[asindex(s.stop)]};
            if (!s.fits) cells.assign(stack.begin() + s.start, stack.begin() + s.end + 1);
        }
        EXPECT_EQ(codes(cells), c.cells) << c.source;
        EXPECT_EQ(stopped, c.stopped) << c.source;
    }
}

// The worked example meets each kind of settlement of a conflict at least once: the top and
// the input (an assignment's "=", no RTR triple) and inside the search (an LTR triple).
TEST(StepFacts, ConflictsSettledInTheWorkedExample) {
    const Facts f = factsof(workedsource());
    std::set<Settled> seen;
    for (const Settlement& s : f.facts.steps.settlements) seen.insert(s.how);
    for (const Settled how : {Settled::assign, Settled::shift, Settled::ltr, Settled::nortr})
        EXPECT_TRUE(seen.count(how)) << static_cast<int>(how);
    for (const Settlement& s : f.facts.steps.settlements) {
        if (s.how == Settled::ltr) {
            const Grammar& g = builtgrammar();
            EXPECT_TRUE(
                isltr(g, symnum(g, s.triple[0]), symnum(g, s.triple[1]), symnum(g, s.triple[2])));
        }
    }
}

namespace {

std::string readingtext(const Translation& t, const ReadingAt& r) {
    static const char* kNames[] = {"function",     "main",      "parameters", "body",
                                   "declarations", "statement", "condition",  "arguments"};
    std::string out = kNames[static_cast<int>(r.what)];
    if ((r.what == Reading::function || r.what == Reading::arguments) && r.name >= 0)
        out += " " + std::string(t.tab3[asindex(r.name)].name.view());
    if (r.what == Reading::statement) out += " " + symbolname(r.name);
    return out + "@" + std::to_string(r.line);
}

}  // namespace

// At each expectation pass 2 logs, what it would have taken there (every alternative its descent
// tried at that lexeme, and what it expected), what it was reading, and which body it had taken
// as ended where.
TEST(Pass2Notes, WhatItAcceptedAndHowItHadRead) {
    struct Case {
        const char* source;
        std::vector<std::string> notes;  // "found | accepted | within | ended" per note
    };
    const Case cases[] = {
        {"#\nvoid main ( ) {\nint a ;\na = b c ;\n}\n",
         {"identifier | ( * / + - ; } | main@2 body@2 | ",
          "identifier | int void main |  | main@2 ended 4"}},
        {"#\nvoid main ( ) {\na = b ;\n5 ;\n}\n",
         {"number | } identifier scan print return if | main@2 body@2 statement number@4 | ",
          "number | ; } | main@2 body@2 | ", "number | int void main |  | main@2 ended 4"}},
        {"#\nint f ( int a b ) {\nreturn ( a ) ;\n}\nvoid main ( ) {\n}\n",
         {"identifier | , ) | function f@2 parameters@2 | ",
          "identifier | { | function f@2 body@2 | ",
          ") | = | function f@2 body@2 statement identifier@2 | ",
          ") | ( number identifier * / + - ; } | function f@2 body@2 | ",
          ") | int void main |  | function f@2 ended 2"}},
        {"#\nvoid main ( ) {\nint a ;\nif ( a b ) {\na = a ;\n} ;\n}\n",
         {"identifier | ( * / + - > < = ) | main@2 body@2 statement if@4 | ",
          "identifier | { | main@2 body@2 statement if@4 body@4 | ",
          ") | = | main@2 body@2 statement if@4 body@4 statement identifier@4 | ",
          ") | ( number identifier * / + - ; } | main@2 body@2 statement if@4 body@4 | ",
          ") | ; } | main@2 body@2 | statement if@4 ended 4",
          ") | int void main |  | main@2 ended 4"}},
        {"#\nint f ( int x ) {\nreturn ( x ) ;\n}\nvoid main ( ) {\nint a ;\na = f ( a a ) ;\n}\n",
         {"identifier | , ) | main@5 body@5 statement identifier@7 arguments f@7 | function f@2 "
          "ended 4",
          "identifier | * / + - ; } | main@5 body@5 | function f@2 ended 4",
          "identifier | int void main |  | main@5 ended 7"}},
        {"#\nvoid main ( ) {\na = b", {"end | ( * / + - ; } | main@2 body@2 | "}},
        // After a bad character the lexeme before it is still in hand: what was tried at it
        // before the character is not tried again.
        {"#\nvoid main ( ) {\na = b @ c ;\n}\n",
         {"identifier | ( * / + - ; } | main@2 body@2 | ",
          "identifier | int void main |  | main@2 ended 3"}},
    };
    for (const Case& c : cases) {
        const auto run = runinmemory(c.source, pagerequest());
        const Translation& t = run->run.record.translation;
        std::vector<std::string> got;
        for (const ErrorNote& n : t.notes) {
            std::string within;
            for (const ReadingAt& r : n.within) {
                if (!within.empty()) within += ' ';
                within += readingtext(t, r);
            }
            const std::string ended =
                n.endline ? readingtext(t, n.ended) + " ended " + std::to_string(n.endline) : "";
            got.push_back(symbolname(n.found) + " | " + codes(n.accepted) + " | " + within + " | " +
                          ended);
        }
        EXPECT_EQ(got, c.notes) << c.source;
    }
}

// Each pass-2 message with a note in the page data is the message the note was made for.
TEST(Pass2Notes, KindsByTheMessagesWords) {
    const auto run = runinmemory("#\nvoid main ( ) {\na = b ;\n5 ;\n}\n", pagerequest());
    const RunRecord& r = run->run.record;
    std::vector<const Delivered*> pass2;
    for (const Delivered& m : r.messages)
        if (m.pass == 2) pass2.push_back(&m);
    const Pass2Kind kinds[] = {Pass2Kind::statement, Pass2Kind::expect, Pass2Kind::program};
    ASSERT_EQ(r.translation.notes.size(), std::size(kinds));
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        EXPECT_EQ(pass2kind(pass2[r.translation.notes[k].message]->text), kinds[k]) << k;
}

namespace {

std::unique_ptr<MemoryRun> runon(const std::string& source, const std::string& input) {
    RecordRequest want = pagerequest();
    want.input = std::make_shared<const std::string>(input);
    want.steps = 100000;
    return runinmemory(source, want);
}

}  // namespace

// What the page says of the program's run: each step's operation in the source's names, its
// frame, an if's and a return's value, the temporaries written, each function's variables, and
// the operation a runtime error stopped at with its operands' values.
TEST(RunFacts, StepsAndTheFailure) {
    struct Case {
        std::string source;
        const char* input;
        std::vector<std::string> ops;      // "kind text" of the steps, in order
        std::vector<std::int32_t> values;  // per step
        std::string frames, scopes, failure;
    };
    const Case cases[] = {
        {"#\nint half ( int x ) {\nreturn ( x / 2 ) ;\n}\nvoid main ( ) {\nint a , int b ;\n"
         "scan a ;\nb = half ( a ) ;\nprint ( b ) ;\nprint ( a / b ) ;\n}\n",
         "1\n",
         {"scan scan a", "param x = a", "callstep half(a)", "return return x / 2",
          "result b = half(a)", "print print b", "print print a / b"},
         {0, 0, 0, 0, 0, 0, 0},
         "main half@8<-3",
         "half: x; main: a b",
         "division a / b: a=1 b=0"},
        {"#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a - a ;\nif ( a > b ) {\n"
         "print ( a / ( b * a ) ) ;\n} ;\n}\n",
         "5",
         {"scan scan a", "assign b = a - a", "if if (a > b)", "print print a / (b * a)"},
         {0, 0, 1, 0},
         "main",
         "main: a b",
         "division a / (b * a): a=5 (b * a)=0"},
        {workedsource(),
         "7",
         {"scan scan n", "param x = n", "param y = n", "callstep sum(n, n)",
          "assign s = x + (y * 2)", "return return s", "result m = sum(n, n)", "if if (m > n)",
          "assign m = m - n", "assign n = n / 3", "print print m"},
         {0, 0, 0, 0, 0, 21, 0, 1, 0, 0, 14},
         "main sum@12<-4",
         "sum: x y s; main: n m",
         ""},
    };
    for (const Case& c : cases) {
        const auto run = runon(c.source, c.input);
        const RunRecord& r = run->run.record;
        const std::optional<RunFacts> f = runfacts(r);
        ASSERT_TRUE(f && r.execution) << c.source;
        const exec::Record& rec = r.execution->record;
        std::vector<std::string> ops;
        std::vector<std::int32_t> values;
        for (const exec::StepRecord& s : rec.steps) {
            for (const RunOp& op : f->ops)
                if (op.entry == s.entry) ops.push_back(op.kind + " " + op.text);
            values.push_back(s.value);
        }
        EXPECT_EQ(ops, c.ops) << c.source;
        EXPECT_EQ(values, c.values) << c.source;
        std::string frames, scopes, failure;
        auto name = [&](std::int32_t pos) {
            return pos < 0 ? std::string("main")
                           : std::string(r.translation.tab3[asindex(pos)].name.view());
        };
        for (const RunFrame& fr : f->frames) {
            frames += (frames.empty() ? "" : " ") + name(fr.function);
            if (fr.callstep >= 0)
                frames += "@" + std::to_string(fr.line) + "<-" + std::to_string(fr.callstep + 1);
        }
        for (const RunScope& s : f->scopes) {
            if (!scopes.empty()) scopes += "; ";
            scopes += name(s.function);
            scopes += ':';
            for (const std::int32_t v : s.variables) {
                scopes += ' ';
                scopes += name(v);
            }
        }
        if (f->failure) {
            failure = f->failure->op.kind + " " + f->failure->op.text + ":";
            for (const auto& [n, v] : f->failure->values)
                failure += " " + n + "=" + std::to_string(v);
        }
        EXPECT_EQ(frames, c.frames) << c.source;
        EXPECT_EQ(scopes, c.scopes) << c.source;
        EXPECT_EQ(failure, c.failure) << c.source;
        // The temporaries a step wrote are the ones its statement's triads make.
        for (const exec::TempRecord& t : rec.temps)
            EXPECT_TRUE(f->temporary[asindex(t.variable)]) << c.source;
    }
}
