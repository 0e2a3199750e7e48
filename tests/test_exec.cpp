// The interpreter (exec/): the examples with their output, wrap-around and truncation, the
// runtime errors with their lines, the step bound, the undefined call, the execution record and
// its text, and generated programs run three ways (interpreter, native program, C twin by gcc)
// with the same standard output, standard error and exit status.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/generator.h"
#include "exec/exec.h"
#include "exec/tracetext.h"
#include "native/input.h"
#include "native/shape.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

// A translation of `text` (as source.cpp in `dir`) with the source lines of its entries known.
struct Translated {
    Run run;
    platform::RecordingHost host;
    native::Input in;
};

std::unique_ptr<Translated> translatesource(const std::string& text,
                                            const std::filesystem::path& dir) {
    auto t = std::make_unique<Translated>();
    auto src = dir / "source.cpp";
    writebytes(src, text);
    t->run.host = &t->host;
    t->run.outdir = dir;
    t->run.want.lines = true;
    opensource(t->run, src.string());
    translaterun(t->run);
    t->in = native::nativeinput(t->run.record.translation, t->run.record.source());
    return t;
}

struct Ran {
    exec::Outcome outcome;
    std::string out, err;
};

// The translation run on `input`.
Ran runon(const Translated& t, const std::string& input, const exec::Options& options = {}) {
    exec::TextScanInput reader(input);
    exec::StringPrintOutput sink;
    Ran r;
    r.outcome = exec::execute(t.in, reader, sink, options);
    r.out = sink.text;
    r.err = exec::errortext(r.outcome);
    return r;
}

Ran interpret(const std::string& source, const std::string& input = "",
              exec::Options options = {}) {
    ScratchDir dir;
    auto t = translatesource(source, dir.path());
    EXPECT_EQ(t->run.record.errflag(), 0) << source;
    return runon(*t, input, options);
}

std::string tracetext(const native::Input& in, const exec::Record& rec, const exec::Outcome& o) {
    std::string text;
    exec::writetrace(in, rec, o, [&](std::string_view piece) { text.append(piece); });
    return text;
}

}  // namespace

TEST(Exec, ExamplesPrintWhatTheyCompute) {
    for (const ExampleRun& c : kExampleRuns) {
        Ran r = interpret(readfile(sourcetree(std::string("examples/") + c.file)), c.input);
        EXPECT_EQ(r.outcome.ending, exec::Ending::finished) << c.file << ": " << r.err;
        EXPECT_EQ(r.outcome.status, 0) << c.file;
        EXPECT_EQ(r.out, c.output) << c.file;
        EXPECT_EQ(r.err, "") << c.file;
        EXPECT_GT(r.outcome.steps, 0u) << c.file;
    }
}

TEST(Exec, ArithmeticWrapsAndDivisionTruncates) {
    Ran r = interpret(
        "# void main ( ) { int a , int b , int c ;\n"
        "a = 2147483647 ; b = a + 1 ; print ( b ) ; c = 0 - 1 ;\n"
        "print ( b / c ) ; print ( 0 - 7 / 2 ) ; print ( a * a ) ;\n"
        "scan a ; print ( a ) ; scan a ; print ( a ) ; }\n",
        " 4294967297 -2147483648");
    EXPECT_EQ(r.outcome.status, 0) << r.err;
    EXPECT_EQ(r.out, "-2147483648\n-2147483648\n-3\n1\n1\n-2147483648\n");
}

TEST(Exec, RuntimeErrorsComeAfterTheOutputWithStatusThree) {
    struct Case {
        const char* source;
        const char* input;
        const char* out;
        const char* err;
        std::int32_t line;
    } cases[] = {
        {"#\nvoid main ( ) { int a ;\nprint ( 5 ) ;\na = 7 / a ;\nprint ( a ) ; }\n", "", "5\n",
         "runtime error in line 4: division by zero\n", 4},
        {"#\nvoid main ( ) { int a ;\nscan a ;\nprint ( a ) ;\nscan a ; }\n", " 12 ", "12\n",
         "runtime error in line 5: scan found no integer\n", 5},
        {"#\nvoid main ( ) { int a ;\nscan a ; }\n", "- 5", "",
         "runtime error in line 3: scan found no integer\n", 3},
        {"#\nvoid main ( ) { int a ;\nscan a ; }\n", "", "",
         "runtime error in line 3: scan found no integer\n", 3},
        {"#\nint f ( int a , int b ) {\na = a + 1 ;\nb = f ( a , b ) ;\nreturn ( b ) ;\n}\n"
         "void main ( ) { int a , int b ;\nb = f ( a , b ) ; }\n",
         "", "", "runtime error in line 4: calls nested too deeply\n", 4},
        {"#\rvoid main ( ) { int a ;\rprint ( 5 ) ; a = 7 / a ;\r}\r", "", "5\n",
         "runtime error in line 3: division by zero\n", 3},
        {"#\r\n\r\nvoid main ( ) { int a ;\r\nprint ( 5 ) ;\r\n\r\na = 7 / a ; }\r\n", "", "5\n",
         "runtime error in line 6: division by zero\n", 6},
        // A division inside a condition and inside what print and return give.
        {"#\nvoid main ( ) { int a ;\nif ( 1 / a > 0 ) {\nprint ( 1 ) ;\n} ; }\n", "", "",
         "runtime error in line 3: division by zero\n", 3},
        {"#\nvoid main ( ) { int a ;\nprint ( 2 ) ;\nreturn ( 1 / a ) ; }\n", "", "2\n",
         "runtime error in line 4: division by zero\n", 4},
    };
    for (const Case& c : cases) {
        Ran r = interpret(c.source, c.input);
        EXPECT_EQ(r.outcome.ending, exec::Ending::runtimeerror) << c.source;
        EXPECT_EQ(r.outcome.status, 3) << c.source;
        EXPECT_EQ(r.outcome.line, c.line) << c.source;
        EXPECT_EQ(r.out, c.out) << c.source;
        EXPECT_EQ(r.err, c.err) << c.source;
    }
}

TEST(Exec, TheDeepestAllowedNestingRuns) {
    // 100,000 nested calls are allowed, one more is not.
    std::string f =
        "#\nint f ( int n ) {\nif ( n > 0 ) {\nn = n - 1 ;\nn = f ( n ) ;\n} ;\n"
        "return ( 7 ) ;\n}\nvoid main ( ) { int n , int r ;\nscan n ;\n"
        "r = f ( n ) ;\nprint ( r ) ; }\n";
    Ran ok = interpret(f, "99999");
    EXPECT_EQ(ok.outcome.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "7\n");
    Ran deep = interpret(f, "100000");
    EXPECT_EQ(deep.outcome.status, 3);
    EXPECT_EQ(deep.err, "runtime error in line 5: calls nested too deeply\n");
    EXPECT_EQ(deep.outcome.depth, native::kMaxCallDepth);
}

TEST(Exec, ReturnInMainEndsTheProgramAndFunctionsGiveZeroAtTheirEnd) {
    Ran r = interpret(
        "#\nint g ( int a ) {\nif ( a > 0 ) {\nreturn ( a ) ;\n} ;\n}\n"
        "void main ( ) { int a , int b ;\nb = g ( a ) ;\nprint ( b ) ;\na = 3 ;\n"
        "b = g ( a ) ;\nprint ( b ) ;\nreturn ( 9 ) ;\nprint ( 1 ) ; }\n");
    EXPECT_EQ(r.outcome.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\n3\n");
}

TEST(Exec, ArgumentsAreReadBeforeAnyParameterChanges) {
    // f ( b , a ) into the parameters a , b swaps them; of a parameter named twice the first
    // argument's value stays (the native program stores the parameters last to first).
    Ran swap = interpret(
        "#\nint f ( int a , int b ) {\nprint ( a ) ;\nprint ( b ) ;\nreturn ( 0 ) ;\n}\n"
        "void main ( ) { int a , int b , int c ;\na = 1 ;\nb = 2 ;\nc = f ( b , a ) ; }\n");
    EXPECT_EQ(swap.out, "2\n1\n");
    Ran twice = interpret(
        "#\nint f ( int a , int a ) {\nreturn ( a ) ;\n}\n"
        "void main ( ) { int b , int c , int a ;\nb = 3 ;\nc = 4 ;\na = f ( b , c ) ;\n"
        "print ( a ) ; }\n");
    EXPECT_EQ(twice.out, "3\n");
}

TEST(Exec, StepBoundStopsTheRun) {
    std::string src =
        "#\nint f ( int n ) {\nprint ( n ) ;\nn = n + 1 ;\nn = f ( n ) ;\nreturn ( n ) ;\n}\n"
        "void main ( ) { int n ;\nn = f ( n ) ; }\n";
    exec::Options options;
    options.maxsteps = 20;
    Ran r = interpret(src, "", options);
    EXPECT_EQ(r.outcome.ending, exec::Ending::stepbound);
    EXPECT_EQ(r.outcome.status, exec::kStepBoundStatus);
    EXPECT_EQ(r.outcome.steps, 20u);
    EXPECT_GT(r.outcome.entry, 0);
    EXPECT_EQ(r.err, "");
    // Per call: the parameter, the call, print, the assignment: 4 steps, so 5 prints.
    EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n");
    // An endless loop of calls without a bound ends at the call depth bound instead.
    Ran all = interpret(src);
    EXPECT_EQ(all.outcome.status, 3);
    // A bound of 0 runs nothing; a bound the program stays inside changes nothing.
    options.maxsteps = 0;
    EXPECT_EQ(interpret(src, "", options).out, "");
    options.maxsteps = 1000;
    Ran fact = interpret(readfile(sourcetree("examples/factorial.cpp")), "", options);
    EXPECT_EQ(fact.outcome.status, 0);
    EXPECT_EQ(fact.out, "3628800\n");
}

TEST(Exec, UndefinedCallIsRefusedBeforeRunning) {
    Ran r = interpret("#\nvoid main ( ) { int a , int b ;\nprint ( 1 ) ;\na = g ( a , b ) ; }\n");
    EXPECT_EQ(r.outcome.ending, exec::Ending::refused);
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.steps, 0u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ctrans: line 4: 'g' is called but not defined\n");
}

TEST(Exec, NoMainRunsNothing) {
    Ran r = interpret("#\nint f ( int a ) {\nprint ( a ) ;\nreturn ( a ) ;\n}\n");
    EXPECT_EQ(r.outcome.ending, exec::Ending::finished);
    EXPECT_EQ(r.outcome.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST(Exec, RecordKeepsEachStepWithTheVariableAndOutput) {
    ScratchDir dir;
    auto t = translatesource(
        "#\nint twice ( int x ) {\nx = x * 2 ;\nreturn ( x ) ;\n}\n"
        "void main ( ) { int a , int b , int x ;\nscan a ;\nb = twice ( a ) ;\n"
        "if ( b > 10 ) {\nprint ( b ) ;\n} ;\nprint ( x ) ; }\n",
        dir.path());
    ASSERT_EQ(t->run.record.errflag(), 0);
    exec::Record record(100);
    exec::Options options;
    options.record = &record;
    const Ran ran = runon(*t, "6", options);
    const exec::Outcome& o = ran.outcome;
    ASSERT_EQ(o.status, 0) << o.message;
    EXPECT_EQ(ran.out, "12\n12\n");
    auto name = [&](const exec::StepRecord& s) {
        return s.variable < 0 ? std::string("-")
                              : std::string(t->in.tab3[static_cast<std::size_t>(s.variable)].name);
    };
    auto entry = [&](const exec::StepRecord& s) {
        return t->in.postfix[static_cast<std::size_t>(s.entry - 1)];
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

    std::string text = tracetext(t->in, record, o);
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
    ScratchDir dir;
    auto t = translatesource(
        "#\nvoid main ( ) { int a ;\na = 7 ;\nprint ( a ) ;\nprint ( a / 0 ) ; }\n", dir.path());
    exec::Record record(2);
    exec::Options options;
    options.record = &record;
    const Ran ran = runon(*t, "", options);
    const exec::Outcome& o = ran.outcome;
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(record.steps.size(), 2u);
    EXPECT_EQ(record.total, 3u);  // the failing step counts
    EXPECT_TRUE(record.cut());
    EXPECT_EQ(record.output, "7\n");
    std::string text = tracetext(t->in, record, o);
    EXPECT_NE(text.find("\n# recorded 2 of 3 steps\n# end: runtime error in line 5: division by "
                        "zero, exit status 3\n"),
              std::string::npos)
        << text;
    // Without a record the run is the same.
    const Ran plain = runon(*t, "");
    EXPECT_EQ(plain.outcome.status, 3);
    EXPECT_EQ(plain.outcome.steps, o.steps);
    EXPECT_EQ(plain.out, ran.out);
}

TEST(Exec, ManyPrintsReachTheSinkInOrder) {
    ScratchDir dir;
    auto t = translatesource(
        "#\nint f ( int n , int z ) {\nif ( n > 0 ) {\nprint ( n ) ;\n"
        "n = n - 1 ;\nz = f ( n , z ) ;\n} ;\nreturn ( 0 ) ;\n}\n"
        "void main ( ) { int n , int z ;\nn = 50000 ;\nz = f ( n , z ) ;\n"
        "z = n / z ; }\n",
        dir.path());
    exec::TextScanInput reader("");
    struct Pieces : exec::PrintOutput {
        void write(std::string_view bytes) override {
            text.append(bytes);
            ++count;
            most = std::max(most, bytes.size());
        }
        std::string text;
        int count = 0;
        std::size_t most = 0;
    } sink;
    exec::Outcome o = exec::execute(t->in, reader, sink);
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(exec::errortext(o), "runtime error in line 13: division by zero\n");
    std::string want;
    for (int n = 50000; n > 0; --n) want += std::to_string(n) + "\n";
    EXPECT_EQ(sink.text, want);
    EXPECT_GT(sink.count, 1);
    EXPECT_LE(sink.most, 65536u);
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
    ScratchDir dir;
    auto t = translatesource(
        "#\nvoid main ( ) { int a ;\nscan a ; print ( a ) ; scan a ; print ( a ) ;\n"
        "scan a ; print ( a ) ;\nscan a ; }\n",
        dir.path());
    exec::StringPrintOutput sink;
    exec::Outcome o = exec::execute(t->in, reader, sink);
    EXPECT_EQ(sink.text, "123\n-45\n6\n");
    EXPECT_EQ(exec::errortext(o), "runtime error in line 5: scan found no integer\n");
}

// Generated programs of varied sizes with random integers as input: the interpreter, the native
// program (ctrans --run, so as and ld) and the C twin built by gcc.
class ExecThreeWays : public testing::TestWithParam<int> {};

TEST_P(ExecThreeWays, SameOutputErrorAndStatus) {
    if (std::system("command -v gcc >/dev/null 2>&1 && command -v as >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gcc or binutils is not installed";
    int shard = GetParam();
    benchgen::Rng rng(static_cast<std::uint64_t>(shard) * 104729 + 3);
    int differ = 0;
    for (int i = 0; i < 15; ++i) {
        std::uint64_t seed = static_cast<std::uint64_t>(500000 + shard * 1000 + i);
        int lines = rng.between(12, 400);
        int vardiv = std::array{0, 2, 10, 50, 100}[static_cast<std::size_t>(rng.below(5))];
        benchgen::Program p = benchgen::generate(lines, seed, vardiv);
        std::string input;
        for (int k = rng.below(300); k > 0; --k)
            input += std::to_string(static_cast<std::int32_t>(rng.next())) + (k % 7 ? " " : "\n");
        if (rng.below(4) == 0) input += "x";
        ScratchDir dir;
        writebytes(dir / "twin.c", p.twin);
        CliOutcome cc = shell(dir, "gcc -fwrapv -w -O1 -o twin twin.c");
        ASSERT_EQ(cc.status, 0) << cc.err;
        CliOutcome twin = shell(dir, "./twin", input);
        writebytes(dir / "prog.cpp", p.source);
        std::string run = std::string("'") + CTRANS_CLI + "' --run prog.cpp";
        CliOutcome nat = shell(dir, run, input);
        auto t = translatesource(p.source, dir.path());
        exec::TextScanInput reader(input);
        exec::StringPrintOutput sink;
        exec::Outcome o = exec::execute(t->in, reader, sink);
        std::string what = "lines " + std::to_string(lines) + " seed " + std::to_string(seed) +
                           " vardiv " + std::to_string(vardiv);
        EXPECT_EQ(nat.status, twin.status) << what;
        EXPECT_EQ(nat.out, twin.out) << what;
        EXPECT_EQ(nat.err, twin.err) << what;
        EXPECT_EQ(o.status, nat.status) << what << ": " << o.message;
        EXPECT_EQ(sink.text, nat.out) << what;
        EXPECT_EQ(exec::errortext(o), nat.err) << what;
        if (o.status != nat.status || sink.text != nat.out || exec::errortext(o) != nat.err)
            ++differ;
    }
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, ExecThreeWays, testing::Range(0, 10));  // 150 programs

// Every fuzzing seed and kept finding that translates without error: the interpreter gives what
// the native program gives (or refuses it the same way), whatever odd shape its stream has.
TEST(ExecCorpus, EveryTranslatedInputRunsAsTheNativeProgram) {
    if (std::system("command -v as >/dev/null 2>&1") != 0) GTEST_SKIP() << "no binutils";
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(sourcetree("fuzz/corpus")))
        inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    const std::string input = "5 -3 12 7 2147483647 0 1 x";
    std::atomic<std::size_t> next{0};
    std::atomic<int> ran{0};
    std::vector<std::string> failures(inputs.size());
    auto work = [&] {
        for (std::size_t i; (i = next++) < inputs.size();) {
            ScratchDir dir;
            auto t = translatesource(readfile(inputs[i]), dir.path());
            if (t->run.record.errflag() != 0) continue;
            std::string run = std::string("'") + CTRANS_CLI + "' --run source.cpp";
            CliOutcome nat = shell(dir, run, input);
            exec::TextScanInput reader(input);
            exec::StringPrintOutput sink;
            exec::Outcome o = exec::execute(t->in, reader, sink);
            if (o.status != nat.status || sink.text != nat.out || exec::errortext(o) != nat.err)
                failures[i] = "status " + std::to_string(o.status) + " against " +
                              std::to_string(nat.status) + ": " + exec::errortext(o) + " / " +
                              nat.err.substr(0, 300);
            ++ran;
        }
    };
    std::vector<std::thread> pool;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned k = 0; k < n; ++k) pool.emplace_back(work);
    for (auto& th : pool) th.join();
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(failures[i], "") << inputs[i];
    EXPECT_GT(ran.load(), 10);
    std::printf("%d inputs translated and ran both ways\n", ran.load());
}

// The command line: --exec gives what --run gives, --input feeds scan for both, --exec-trace
// writes the record, and the options that do not go together are refused before anything runs.
TEST(ExecCommand, AsRunGivesItWithTheInputAndTheTrace) {
    ScratchDir dir;
    writebytes(dir / "in.txt", "4 1 2 3 4\n");
    writebytes(dir / "dz.cpp", "# void main ( ) { int a ; a = 0 ; print ( 5 / a ) ; }");
    const std::string sum = sourcetree("examples/sum.cpp").string();
    const std::string in = (dir / "in.txt").string(), d = dir.path().string();
    struct Case {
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
    CliOutcome o =
        runcli(dir, {"-C", d, "--input", in, "--exec-trace", (dir / "t.txt").string(), sum});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10\n");
    const std::string trace = readfile(dir / "t.txt");
    EXPECT_EQ(trace.rfind(std::string(exec::kTraceHeader), 0), 0u);
    EXPECT_NE(trace.find("\tcount\t0\t4\t\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("# end: finished, exit status 0\n"), std::string::npos);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-C", d, "--exec", "--run", sum},
          std::vector<std::string>{"-C", d, "--input", in, sum}}) {
        CliOutcome refused = runcli(dir, args);
        EXPECT_EQ(refused.status, 2) << args[2];
        EXPECT_EQ(refused.err.rfind("ctrans: ", 0), 0u) << refused.err;
    }
}
