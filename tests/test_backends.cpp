// Both back ends on the same programs: a table of programs with their input and what they must
// give (the examples, wrap-around and truncation, the runtime errors with their lines, many
// prints, returns and arguments), each run by the interpreter and as the native program
// (ctrans --run); and generated programs run three ways, each built and run once: the
// interpreter, the native program and the C twin built by gcc.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "tests/backends.h"

using namespace testing_support;
using backends::Interpreted;

namespace {

struct Case {
    std::string what;
    std::string source;
    std::string input;
    int status;
    std::string out, err;
    std::int32_t line;  // of the runtime error
};

std::string manyprints() {
    std::string want;
    for (int n = 50000; n > 0; --n) want += std::to_string(n) + "\n";
    return want;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const ExampleRun& c : kExampleRuns)
        all.push_back({c.file, readfile(sourcetree(std::string("examples/") + c.file)), c.input, 0,
                       c.output, "", 0});
    const std::string divzero = "runtime error in line 4: division by zero\n";
    std::vector<Case> more = {
        {"wrap-around and truncation",
         "# void main ( ) { int a , int b , int c ;\n"
         "a = 2147483647 ; b = a + 1 ; print ( b ) ; c = 0 - 1 ;\n"
         "print ( b / c ) ; print ( 0 - 7 / 2 ) ; print ( a * a ) ;\n"
         "scan a ; print ( a ) ; scan a ; print ( a ) ; }\n",
         " 4294967297 -2147483648", 0, "-2147483648\n-2147483648\n-3\n1\n1\n-2147483648\n", "", 0},
        {"division by zero after a print",
         "#\nvoid main ( ) { int a ;\nprint ( 5 ) ;\na = 7 / a ;\nprint ( a ) ; }\n", "", 3, "5\n",
         divzero, 4},
        {"scan finds no integer after one",
         "#\nvoid main ( ) { int a ;\nscan a ;\nprint ( a ) ;\nscan a ; }\n", " 12 ", 3, "12\n",
         "runtime error in line 5: scan found no integer\n", 5},
        {"a sign without digits", "#\nvoid main ( ) { int a ;\nscan a ; }\n", "- 5", 3, "",
         "runtime error in line 3: scan found no integer\n", 3},
        {"scan of an empty input", "#\nvoid main ( ) { int a ;\nscan a ; }\n", "", 3, "",
         "runtime error in line 3: scan found no integer\n", 3},
        {"calls nested too deeply",
         "#\nint f ( int a , int b ) {\na = a + 1 ;\nb = f ( a , b ) ;\nreturn ( b ) ;\n}\n"
         "void main ( ) { int a , int b ;\nb = f ( a , b ) ; }\n",
         "", 3, "", "runtime error in line 4: calls nested too deeply\n", 4},
        // Lines counted at CR and CR LF too, and two statements on one line.
        {"CR line ends", "#\rvoid main ( ) { int a ;\rprint ( 5 ) ; a = 7 / a ;\r}\r", "", 3, "5\n",
         "runtime error in line 3: division by zero\n", 3},
        {"CR LF line ends",
         "#\r\n\r\nvoid main ( ) { int a ;\r\nprint ( 5 ) ;\r\n\r\na = 7 / a ; }\r\n", "", 3, "5\n",
         "runtime error in line 6: division by zero\n", 6},
        // A division inside a condition and inside what print and return give.
        {"division in a condition",
         "#\nvoid main ( ) { int a ;\nif ( 1 / a > 0 ) {\nprint ( 1 ) ;\n} ; }\n", "", 3, "",
         "runtime error in line 3: division by zero\n", 3},
        {"division in main's return",
         "#\nvoid main ( ) { int a ;\nprint ( 2 ) ;\nreturn ( 1 / a ) ; }\n", "", 3, "2\n", divzero,
         4},
        // A division names the line of its own operator, not its statement's first line.
        {"division on a later line of its expression",
         "#\nvoid main ( ) { int a , int z ;\na = 5 ;\nprint ( a / 1\n/ z ) ; }\n", "", 3, "",
         "runtime error in line 5: division by zero\n", 5},
        // More output than one buffer holds, then an error: everything before it arrives.
        {"many prints, then an error",
         "#\nint f ( int n , int z ) {\nif ( n > 0 ) {\nprint ( n ) ;\n"
         "n = n - 1 ;\nz = f ( n , z ) ;\n} ;\nreturn ( 0 ) ;\n}\n"
         "void main ( ) { int n , int z ;\nn = 50000 ;\nz = f ( n , z ) ;\n"
         "z = n / z ; }\n",
         "", 3, manyprints(), "runtime error in line 13: division by zero\n", 13},
        {"return in main ends the program, a function's end gives 0",
         "#\nint g ( int a ) {\nif ( a > 0 ) {\nreturn ( a ) ;\n} ;\n}\n"
         "void main ( ) { int a , int b ;\nb = g ( a ) ;\nprint ( b ) ;\na = 3 ;\n"
         "b = g ( a ) ;\nprint ( b ) ;\nreturn ( 9 ) ;\nprint ( 1 ) ; }\n",
         "", 0, "0\n3\n", "", 0},
        // f ( b , a ) into the parameters a , b swaps them.
        {"arguments are read before any parameter changes",
         "#\nint f ( int a , int b ) {\nprint ( a ) ;\nprint ( b ) ;\nreturn ( 0 ) ;\n}\n"
         "void main ( ) { int a , int b , int c ;\na = 1 ;\nb = 2 ;\nc = f ( b , a ) ; }\n",
         "", 0, "2\n1\n", "", 0},
        // The native program stores the parameters last to first.
        {"of a parameter named twice the first argument's value stays",
         "#\nint f ( int a , int a ) {\nreturn ( a ) ;\n}\n"
         "void main ( ) { int b , int c , int a ;\nb = 3 ;\nc = 4 ;\na = f ( b , c ) ;\n"
         "print ( a ) ; }\n",
         "", 0, "3\n", "", 0},
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace

TEST(BothBackEnds, TheInterpreterGivesWhatEachProgramMustGive) {
    for (const Case& c : cases()) {
        backends::Translated t = backends::translate(c.source);
        ASSERT_TRUE(t.ok()) << c.what;
        Interpreted r = backends::interpret(t, c.input);
        EXPECT_EQ(r.outcome.status, c.status) << c.what << ": " << r.err;
        EXPECT_EQ(r.outcome.ending,
                  c.status == 0 ? exec::Ending::finished : exec::Ending::runtimeerror)
            << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.outcome.line, c.line) << c.what;
        EXPECT_GT(r.outcome.steps, 0u) << c.what;
        // The output reaches the sink in order, in pieces of at most 64 KiB.
        EXPECT_LE(r.largest, 65536u) << c.what;
        if (c.out.size() > 65536) {
            EXPECT_GT(r.pieces, 1) << c.what;
        }
    }
}

TEST(BothBackEnds, TheNativeProgramGivesWhatEachProgramMustGive) {
    for (const Case& c : cases()) {
        ScratchDir dir;
        CliOutcome o = backends::runnative(dir, c.source, c.input);
        EXPECT_EQ(o.status, c.status) << c.what << ": " << o.err;
        EXPECT_EQ(o.out, c.out) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_TRUE(std::filesystem::exists(dir / "prog")) << c.what;
        // The assembly text keeps the source's lines as comments, with no line end of theirs.
        std::string text = readfile(dir / "prog.s");
        EXPECT_NE(text.find("\n# "), std::string::npos) << c.what;
        EXPECT_EQ(text.find("\r"), std::string::npos) << c.what;
    }
}

// Generated programs of varied sizes with random integers as input, each run by the
// interpreter, as the native program and as its C twin. A shard is a run of programs from one
// random sequence: its start, the first program's seed, how many and the most lines.
struct Shard {
    std::uint64_t random, firstseed;
    int count, maxlines;
};

class AgainstGcc : public testing::TestWithParam<Shard> {};

TEST_P(AgainstGcc, NativeAndInterpretedGiveWhatTheTwinGives) {
    if (!backends::have("gcc") || !backends::have("as")) GTEST_SKIP() << "no gcc or binutils";
    const Shard shard = GetParam();
    benchgen::Rng rng(shard.random);
    for (int i = 0; i < shard.count; ++i) {
        std::uint64_t seed = shard.firstseed + static_cast<std::uint64_t>(i);
        int lines = rng.between(12, shard.maxlines);
        int vardiv = std::array{0, 2, 10, 50, 100}[static_cast<std::size_t>(rng.below(5))];
        benchgen::Program p = benchgen::generate(lines, seed, vardiv);
        std::string input;
        for (int k = rng.below(300); k > 0; --k)
            input += std::to_string(static_cast<std::int32_t>(rng.next())) + (k % 7 ? " " : "\n");
        if (rng.below(4) == 0) input += "x";  // something that is no integer
        std::string what = "lines " + std::to_string(lines) + " seed " + std::to_string(seed) +
                           " vardiv " + std::to_string(vardiv);
        ScratchDir dir;
        writebytes(dir / "twin.c", p.twin);
        // The twin's meaning is defined whatever the optimisation: no optimiser needed.
        CliOutcome cc = shell(dir, "gcc -fwrapv -w -O0 -o twin twin.c");
        ASSERT_EQ(cc.status, 0) << cc.err;
        CliOutcome twin = shell(dir, "./twin", input);
        CliOutcome native = backends::runnative(dir, p.source, input);
        EXPECT_EQ(native.status, twin.status) << what << ": " << native.err;
        EXPECT_EQ(native.out, twin.out) << what;
        EXPECT_EQ(native.err, twin.err) << what;
        backends::Translated t = backends::translate(p.source);
        Interpreted ran = backends::interpret(t, input);
        EXPECT_EQ(ran.outcome.status, twin.status) << what << ": " << ran.err;
        EXPECT_EQ(ran.out, twin.out) << what;
        EXPECT_EQ(ran.err, twin.err) << what;
    }
}

std::vector<Shard> shards() {
    std::vector<Shard> all;
    for (std::uint64_t s = 0; s < 8; ++s) all.push_back({s * 7919 + 1, s * 1000, 40, 700});
    for (std::uint64_t s = 0; s < 10; ++s)
        all.push_back({s * 104729 + 3, 500000 + s * 1000, 15, 400});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Shards, AgainstGcc, testing::ValuesIn(shards()));  // 470 programs
