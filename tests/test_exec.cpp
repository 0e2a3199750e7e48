// The interpreter (exec/) beyond what both back ends share (test_backends.cpp): the deepest
// nesting, the step bound, the undefined call, a program without main, the execution record and
// its text, input read in pieces, and the command line's --exec, --input and --exec-trace.
#include <gtest/gtest.h>

#include <string>

#include "exec/exec.h"
#include "exec/tracetext.h"
#include "native/program.h"
#include "tests/backends.h"

using namespace testing_support;
using backends::Interpreted;
using backends::Translated;

namespace {

Interpreted interpret(const std::string& source, const std::string& input = "",
                      const exec::Options& options = {}) {
    Translated t = backends::translate(source);
    EXPECT_TRUE(t.ok()) << source;
    return backends::interpret(t, input, options);
}

// `writetrace` hands its text over piece by piece; the pieces are joined here so that tests can
// search and split the whole.
std::string tracetext(const native::Input& in, const exec::Record& rec, const exec::Outcome& o) {
    std::string text;
    exec::writetrace(in, rec, o, [&](std::string_view piece) { text.append(piece); });
    return text;
}

}  // namespace

TEST(Exec, TheDeepestAllowedNestingRuns) {
    // 100,000 nested calls are allowed, one more is not.
    std::string f =
        "#\nint f ( int n ) {\nif ( n > 0 ) {\nn = n - 1 ;\nn = f ( n ) ;\n} ;\n"
        "return ( 7 ) ;\n}\nvoid main ( ) { int n , int r ;\nscan n ;\n"
        "r = f ( n ) ;\nprint ( r ) ; }\n";
    Interpreted ok = interpret(f, "99999");
    EXPECT_EQ(ok.outcome.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "7\n");
    Interpreted deep = interpret(f, "100000");
    EXPECT_EQ(deep.outcome.status, 3);
    EXPECT_EQ(deep.err, "runtime error in line 5: calls nested too deeply\n");
    EXPECT_EQ(deep.outcome.depth, native::kMaxCallDepth);
}

TEST(Exec, StepBoundStopsTheRun) {
    std::string src =
        "#\nint f ( int n ) {\nprint ( n ) ;\nn = n + 1 ;\nn = f ( n ) ;\nreturn ( n ) ;\n}\n"
        "void main ( ) { int n ;\nn = f ( n ) ; }\n";
    exec::Options options;
    options.maxsteps = 20;
    Interpreted r = interpret(src, "", options);
    EXPECT_EQ(r.outcome.ending, exec::Ending::stepbound);
    EXPECT_EQ(r.outcome.status, exec::kStepBoundStatus);
    EXPECT_EQ(r.outcome.steps, 20u);
    EXPECT_GT(r.outcome.entry, 0);
    EXPECT_EQ(r.err, "");
    // Per call: the parameter, the call, print, the assignment: 4 steps, so 5 prints.
    EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n");
    // An endless loop of calls without a bound ends at the call depth bound instead.
    Interpreted all = interpret(src);
    EXPECT_EQ(all.outcome.status, 3);
    // A bound of 0 runs nothing; a bound the program stays inside changes nothing.
    options.maxsteps = 0;
    EXPECT_EQ(interpret(src, "", options).out, "");
    options.maxsteps = 1000;
    Interpreted fact = interpret(readfile(sourcetree("examples/factorial.cpp")), "", options);
    EXPECT_EQ(fact.outcome.status, 0);
    EXPECT_EQ(fact.out, "3628800\n");
}

TEST(Exec, UndefinedCallIsRefusedBeforeRunning) {
    Interpreted r =
        interpret("#\nvoid main ( ) { int a , int b ;\nprint ( 1 ) ;\na = g ( a , b ) ; }\n");
    EXPECT_EQ(r.outcome.ending, exec::Ending::refused);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.steps, 0u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ctrans: line 4: 'g' is called but not defined\n");
}

// A text without a main function, an empty one and one of a single lexeme are no program.
TEST(Exec, NoMainIsRefusedBeforeRunning) {
    for (const char* text : {"#\nint f ( int a ) {\nprint ( a ) ;\nreturn ( a ) ;\n}\n", "", "#",
                             "}", "x", "123"}) {
        Interpreted r = interpret(text);
        EXPECT_EQ(r.outcome.ending, exec::Ending::refused) << text;
        EXPECT_EQ(r.outcome.status, 1) << text;
        EXPECT_EQ(r.outcome.steps, 0u) << text;
        EXPECT_EQ(r.out, "") << text;
        EXPECT_EQ(r.err, "ctrans: no main function: nothing to run\n") << text;
    }
}

TEST(Exec, RecordKeepsEachStepWithTheVariableAndOutput) {
    Translated t = backends::translate(
        "#\nint twice ( int x ) {\nx = x * 2 ;\nreturn ( x ) ;\n}\n"
        "void main ( ) { int a , int b , int x ;\nscan a ;\nb = twice ( a ) ;\n"
        "if ( b > 10 ) {\nprint ( b ) ;\n} ;\nprint ( x ) ; }\n");
    ASSERT_TRUE(t.ok());
    exec::Record record(100);
    exec::Options options;
    options.record = &record;
    const Interpreted ran = backends::interpret(t, "6", options);
    const exec::Outcome& o = ran.outcome;
    ASSERT_EQ(o.status, 0) << o.message;
    EXPECT_EQ(ran.out, "12\n12\n");
    auto name = [&](const exec::StepRecord& s) {
        return s.variable < 0 ? std::string("-")
                              : std::string(t.in.tab3[static_cast<std::size_t>(s.variable)].name);
    };
    auto entry = [&](const exec::StepRecord& s) {
        return t.in.postfix[static_cast<std::size_t>(s.entry - 1)];
    };
    ASSERT_EQ(record.steps.size(), 9u);
    EXPECT_EQ(record.total, 9u);
    EXPECT_FALSE(record.cut());
    EXPECT_EQ(o.steps, 9u);
    struct Want {
        const char* var;
        std::int32_t oldv, newv, line, depth;
        const char* out;
    } want[] = {
        {"a", 0, 6, 7, 0, ""},       // scan a
        {"x", 0, 6, 8, 0, ""},       // the parameter gets a's value
        {"-", 0, 0, 8, 0, ""},       // the call
        {"x", 6, 12, 3, 1, ""},      // x = x * 2 in twice
        {"-", 0, 0, 4, 1, ""},       // return
        {"b", 0, 12, 8, 0, ""},      // b gets what twice gave
        {"-", 0, 0, 9, 0, ""},       // if: holds
        {"-", 0, 0, 10, 0, "12\n"},  // print ( b )
        {"-", 0, 0, 12, 0, "12\n"},  // print ( x ): x is one variable of the whole program
    };
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const exec::StepRecord& s = record.steps[i];
        EXPECT_EQ(s.step, i + 1);
        EXPECT_EQ(name(s), want[i].var) << i;
        EXPECT_EQ(s.oldvalue, want[i].oldv) << i;
        EXPECT_EQ(s.newvalue, want[i].newv) << i;
        EXPECT_EQ(s.line, want[i].line) << i;
        EXPECT_EQ(s.depth, want[i].depth) << i;
        EXPECT_EQ(record.output.substr(s.outbegin, s.outlength), want[i].out) << i;
    }
    // The entries are the statements' operations.
    EXPECT_TRUE(native::isrow(entry(record.steps[0]), ROW_SCAN));
    EXPECT_EQ(entry(record.steps[1]).table, 3);  // the argument a
    EXPECT_TRUE(native::isrow(entry(record.steps[2]), ROW_PER));
    EXPECT_TRUE(native::isrow(entry(record.steps[3]), ROW_PRI));
    EXPECT_TRUE(native::isrow(entry(record.steps[4]), ROW_RET));
    EXPECT_TRUE(native::isrow(entry(record.steps[5]), ROW_PRI));
    EXPECT_TRUE(native::isrow(entry(record.steps[6]), ROW_IF));
    EXPECT_TRUE(native::isrow(entry(record.steps[7]), ROW_PRINT));

    std::string text = tracetext(t.in, record, o);
    std::vector<std::string> rows;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        rows.push_back(text.substr(at, nl - at));
    ASSERT_EQ(rows.size(), 12u) << text;
    EXPECT_EQ(rows[0], "step\tentry\tline\tdepth\tvariable\told\tnew\toutput");
    auto e = [&](int i) { return std::to_string(record.steps[static_cast<std::size_t>(i)].entry); };
    EXPECT_EQ(rows[1], "1\t" + e(0) + "\t7\t0\ta\t0\t6\t");
    EXPECT_EQ(rows[3], "3\t" + e(2) + "\t8\t0\t\t\t\t");
    EXPECT_EQ(rows[4], "4\t" + e(3) + "\t3\t1\tx\t6\t12\t");
    EXPECT_EQ(rows[8], "8\t" + e(7) + "\t10\t0\t\t\t\t12\\n");
    EXPECT_EQ(rows[10], "# recorded 9 of 9 steps");
    EXPECT_EQ(rows[11], "# end: finished, exit status 0");
}

TEST(Exec, RecordIsCutAtItsLimitAndCountsTheRest) {
    Translated t = backends::translate(
        "#\nvoid main ( ) { int a ;\na = 7 ;\nprint ( a ) ;\nprint ( a / 0 ) ; }\n");
    exec::Record record(2);
    exec::Options options;
    options.record = &record;
    const Interpreted ran = backends::interpret(t, "", options);
    const exec::Outcome& o = ran.outcome;
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(record.steps.size(), 2u);
    EXPECT_EQ(record.total, 3u);  // the failing step counts
    EXPECT_TRUE(record.cut());
    EXPECT_EQ(record.output, "7\n");
    std::string text = tracetext(t.in, record, o);
    EXPECT_NE(text.find("\n# recorded 2 of 3 steps\n# end: runtime error in line 5: division by "
                        "zero, exit status 3\n"),
              std::string::npos)
        << text;
    // Without a record the run is the same.
    const Interpreted plain = backends::interpret(t, "");
    EXPECT_EQ(plain.outcome.status, 3);
    EXPECT_EQ(plain.outcome.steps, o.steps);
    EXPECT_EQ(plain.out, ran.out);
}

// A reader that gives one byte at a time: scan reads across the pieces.
TEST(Exec, ScanReadsAcrossPiecesOfInput) {
    struct Bytes : exec::ScanInput {
        explicit Bytes(std::string t) : text(std::move(t)) {}
        std::size_t read(char* buf, std::size_t size) override {
            if (at >= text.size() || size == 0) return 0;
            buf[0] = text[at++];
            return 1;
        }
        std::string text;
        std::size_t at = 0;
    } reader(" 123\n-45 +6 x");
    Translated t = backends::translate(
        "#\nvoid main ( ) { int a ;\nscan a ; print ( a ) ; scan a ; print ( a ) ;\n"
        "scan a ; print ( a ) ;\nscan a ; }\n");
    exec::StringPrintOutput sink;
    exec::Outcome o = exec::execute(t.in, reader, sink);
    EXPECT_EQ(sink.text, "123\n-45\n6\n");
    EXPECT_EQ(exec::errortext(o), "runtime error in line 5: scan found no integer\n");
}

// The command line: --exec gives what --run gives, --input feeds scan for both, --exec-trace
// writes the record, and the options that do not go together are refused before anything runs.
TEST(ExecCommand, AsRunGivesItWithTheInputAndTheTrace) {
    ScratchDir dir;
    // The first number says how many follow: 4 is read into `count`, then 1 + 2 + 3 + 4 gives the
    // 10 expected below.
    writebytes(dir / "in.txt", "4 1 2 3 4\n");
    writebytes(dir / "dz.cpp", "# void main ( ) { int a ; a = 0 ; print ( 5 / a ) ; }");
    const std::string sum = sourcetree("examples/sum.cpp").string();
    const std::string in = (dir / "in.txt").string(), d = dir.path().string();
    struct Case {
        // The third argument is the option under test, or the first of them, which is why
        // `args[2]` labels the failures.
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-C", d, "--exec", "--input", in, sum}, 0, "10\n", ""},
        {{"-C", d, "--run", "--input", in, sum}, 0, "10\n", ""},
        {{"-C", d, "--exec", (dir / "dz.cpp").string()},
         3,
         "",
         "runtime error in line 1: division by zero\n"},
        {{"-C", d, "--exec", "--input", (dir / "none.txt").string(), sum},
         2,
         "",
         "ctrans: '" + (dir / "none.txt").string() +
             "': cannot open for reading: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        CliOutcome o = runcli(dir, c.args);
        EXPECT_EQ(o.status, c.status) << c.args[2] << o.err;
        EXPECT_EQ(o.out, c.out) << c.args[2];
        EXPECT_EQ(o.err, c.err) << c.args[2];
    }
    // `--exec-trace` is given without `--exec` and still runs the program, with the same output.
    CliOutcome o =
        runcli(dir, {"-C", d, "--input", in, "--exec-trace", (dir / "t.txt").string(), sum});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10\n");
    const std::string trace = readfile(dir / "t.txt");
    // `rfind` with position 0 can match just at the start, so this asks whether the file begins
    // with the header.
    EXPECT_EQ(trace.rfind(std::string(exec::kTraceHeader), 0), 0u);
    // The step that scans the first number: `count` goes from 0 to 4 and the output column is
    // empty.
    EXPECT_NE(trace.find("\tcount\t0\t4\t\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("# end: finished, exit status 0\n"), std::string::npos);

    // `--exec` and `--run` exclude each other, and `--input` needs something that runs the
    // program; here only the translation is asked for.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-C", d, "--exec", "--run", sum},
          std::vector<std::string>{"-C", d, "--input", in, sum}}) {
        CliOutcome refused = runcli(dir, args);
        EXPECT_EQ(refused.status, 2) << args[2];
        EXPECT_EQ(refused.err.rfind("ctrans: ", 0), 0u) << refused.err;
    }
}
