// The native program (--native, --run): examples with their output, the runtime errors, names
// that are registers or assembler words, refusals, and generated programs run against their C
// twins compiled by gcc (same standard output, standard error and exit status).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/generator.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

// `source` written as prog.cpp in `dir`, built and run with --run; `env` goes before the command.
CliOutcome runnative(const ScratchDir& dir, const std::string& source,
                     const std::string& input = "", const std::string& env = "") {
    // Each call overwrites prog.cpp, so a directory serves one program at a time. `env` stands
    // before the quoted command as a shell assignment and therefore holds for that command alone;
    // empty, it leaves just a leading blank.
    writebytes(dir / "prog.cpp", source);
    return shell(dir, env + " '" + std::string(CTRANS_CLI) + "' --run prog.cpp", input);
}

bool hasgcc() {
    // The shell's exit status is 0 only when it finds gcc on PATH; its output is thrown away so
    // that the test log stays clear.
    return std::system("command -v gcc >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(Native, ExamplesPrintWhatTheyCompute) {
    for (const ExampleRun& c : kExampleRuns) {
        // A fresh directory for each example, so the prog and prog.s checked below can only come
        // from this run.
        ScratchDir dir;
        CliOutcome o =
            runnative(dir, readfile(sourcetree(std::string("examples/") + c.file)), c.input);
        EXPECT_EQ(o.status, 0) << c.file << ": " << o.err;
        EXPECT_EQ(o.out, c.output) << c.file;
        EXPECT_TRUE(std::filesystem::exists(dir / "prog")) << c.file;
        // The assembly text keeps the source's lines as comments and prefixes every name.
        std::string text = readfile(dir / "prog.s");
        EXPECT_NE(text.find("\n# "), std::string::npos) << c.file;
        EXPECT_EQ(text.find("\r"), std::string::npos) << c.file;
    }
}

TEST(Native, ArithmeticWrapsAndDivisionTruncates) {
    ScratchDir dir;
    // Worked in 32 bits: 2147483647 + 1 wraps to -2147483648, and dividing that by -1 wraps back
    // to -2147483648, a quotient the x86 divide instruction would trap on. 7 / 2 is cut to 3,
    // giving -3; a * a is 2^62 - 2^32 + 1, which leaves 1. A scanned 4294967297 is 2^32 + 1 and
    // also becomes 1, while -2147483648 fits as it is.
    CliOutcome o = runnative(dir,
                             "# void main ( ) { int a , int b , int c ;\n"
                             "a = 2147483647 ; b = a + 1 ; print ( b ) ; c = 0 - 1 ;\n"
                             "print ( b / c ) ; print ( 0 - 7 / 2 ) ; print ( a * a ) ;\n"
                             "scan a ; print ( a ) ; scan a ; print ( a ) ; }\n",
                             " 4294967297 -2147483648");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "-2147483648\n-2147483648\n-3\n1\n1\n-2147483648\n");
}

TEST(Native, RuntimeErrorsComeAfterTheOutputWithStatusThree) {
    // The division rows never assign `a` before dividing by it, so they also rely on variables
    // starting at zero.
    struct Case {
        const char* source;
        // Blanks alone after the last number count as no integer, and so does a sign parted from
        // its digits, as in "- 5".
        const char* input;
        // What was printed before the error; it must reach standard output although the program
        // stops early.
        const char* out;
        const char* err;
    } cases[] = {
        {"#\nvoid main ( ) { int a ;\nprint ( 5 ) ;\na = 7 / a ;\nprint ( a ) ; }\n", "", "5\n",
         "runtime error in line 4: division by zero\n"},
        {"#\nvoid main ( ) { int a ;\nscan a ;\nprint ( a ) ;\nscan a ; }\n", " 12 ", "12\n",
         "runtime error in line 5: scan found no integer\n"},
        {"#\nvoid main ( ) { int a ;\nscan a ; }\n", "- 5", "",
         "runtime error in line 3: scan found no integer\n"},
        {"#\nint f ( int a , int b ) {\na = a + 1 ;\nb = f ( a , b ) ;\nreturn ( b ) ;\n}\n"
         "void main ( ) { int a , int b ;\nb = f ( a , b ) ; }\n",
         "", "", "runtime error in line 4: calls nested too deeply\n"},
        // Lines counted at CR and CR LF too, and two statements on one line.
        {"#\rvoid main ( ) { int a ;\rprint ( 5 ) ; a = 7 / a ;\r}\r", "", "5\n",
         "runtime error in line 3: division by zero\n"},
        {"#\r\n\r\nvoid main ( ) { int a ;\r\nprint ( 5 ) ;\r\n\r\na = 7 / a ; }\r\n", "", "5\n",
         "runtime error in line 6: division by zero\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        CliOutcome o = runnative(dir, c.source, c.input);
        EXPECT_EQ(o.status, 3) << c.source;
        EXPECT_EQ(o.out, c.out) << c.source;
        EXPECT_EQ(o.err, c.err) << c.source;
    }
}

TEST(Native, ManyPrintsAreAllWritten) {
    // More output than one buffer holds, then an error: everything before it arrives.
    ScratchDir dir;
    CliOutcome o = runnative(dir,
                             "#\nint f ( int n , int z ) {\nif ( n > 0 ) {\nprint ( n ) ;\n"
                             "n = n - 1 ;\nz = f ( n , z ) ;\n} ;\nreturn ( 0 ) ;\n}\n"
                             "void main ( ) { int n , int z ;\nn = 50000 ;\nz = f ( n , z ) ;\n"
                             "z = n / z ; }\n");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "runtime error in line 13: division by zero\n");
    std::string want;
    for (int n = 50000; n > 0; --n) want += std::to_string(n) + "\n";
    EXPECT_EQ(o.out, want);
}

TEST(Native, RefusesWithoutBuilding) {
    struct Case {
        const char* source;
        const char* env;
        // 1 when the source itself is refused, 2 when a tool needed for building is missing.
        int status;
        // Null where only the status is checked, not the wording of the message.
        const char* err;
    } cases[] = {
        {"#\nvoid main ( ) { int a , int b ;\na = g ( a , b ) ; }\n", "", 1,
         "ctrans: line 3: 'g' is called but not defined\n"},
        {"# void main ( ) { a = b ; 5 ; }", "", 1, nullptr},
        {"# void main ( ) { print ( 1 ) ; }", "PATH=/nonexistent", 2,
         "ctrans: 'as': not found on PATH, so no program is built (Debian package binutils)\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        CliOutcome o = runnative(dir, c.source, "", c.env);
        EXPECT_EQ(o.status, c.status) << c.source;
        if (c.err) {
            EXPECT_EQ(o.err, c.err) << c.source;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "prog")) << c.source;
        // The last source would print 1, so empty output also shows that nothing was run.
        EXPECT_EQ(o.out, "");
    }
}

TEST(Native, LongNamesGetNumberedLabelsAndShortComments) {
    ScratchDir dir;
    std::string name(1000000, 'q');
    CliOutcome o = runnative(dir, "# void main ( ) { int " + name + " ; " + name +
                                      " = 6 * 7 ; print ( " + name + " ) ; }");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "42\n");
    std::ifstream text(dir / "prog.s");
    std::size_t longest = 0;
    // With a name of a million characters, one label or comment that spelled it out would break
    // the limit of 200 by far.
    for (std::string line; std::getline(text, line);) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 200u);
}

// Generated programs of varied sizes with random integers as input, against their C twins.
class AgainstGcc : public testing::TestWithParam<int> {};

TEST_P(AgainstGcc, SameOutputErrorAndStatus) {
    if (!hasgcc()) GTEST_SKIP() << "gcc is not installed";
    int shard = GetParam();
    // The seed depends on the shard alone, so a shard repeats the same programs and inputs on
    // every run. All draws below share this one stream: adding, removing or reordering one changes
    // every later case of the shard.
    benchgen::Rng rng(static_cast<std::uint64_t>(shard) * 7919 + 1);
    for (int i = 0; i < 40; ++i) {
        // Shards are 1000 apart and use 40 seeds each, so no two share one: shard 2 has 2000 to
        // 2039.
        std::uint64_t seed = static_cast<std::uint64_t>(shard * 1000 + i);
        int lines = rng.between(12, 700);
        int vardiv = std::array{0, 2, 10, 50, 100}[static_cast<std::size_t>(rng.below(5))];
        benchgen::Program p = benchgen::generate(lines, seed, vardiv);
        std::string input;
        // The cast keeps numbers within 32 bits, negative ones included. A newline follows when k
        // is a multiple of 7, otherwise a blank, so both separators occur; a count of 0 leaves the
        // input empty.
        for (int k = rng.below(300); k > 0; --k)
            input += std::to_string(static_cast<std::int32_t>(rng.next())) + (k % 7 ? " " : "\n");
        // Every number ends with a separator, so the x stands by itself and is not glued to the
        // last one.
        if (rng.below(4) == 0) input += "x";  // something that is no integer
        ScratchDir dir;
        writebytes(dir / "twin.c", p.twin);
        // -fwrapv makes signed overflow wrap in the twin; without it gcc may assume overflow never
        // happens and the outputs could differ for no fault of the native program.
        CliOutcome cc = shell(dir, "gcc -fwrapv -w -O1 -o twin twin.c");
        ASSERT_EQ(cc.status, 0) << cc.err;
        CliOutcome want = shell(dir, "./twin", input);
        CliOutcome got = runnative(dir, p.source, input);
        // The three arguments of generate, enough to make the failing program again.
        std::string what = "lines " + std::to_string(lines) + " seed " + std::to_string(seed) +
                           " vardiv " + std::to_string(vardiv);
        EXPECT_EQ(got.status, want.status) << what << ": " << got.err;
        EXPECT_EQ(got.out, want.out) << what;
        EXPECT_EQ(got.err, want.err) << what;
    }
}

// The end of Range is left out: shards 0 to 7, 320 programs in all, which a test runner can spread
// over processes.
INSTANTIATE_TEST_SUITE_P(Shards, AgainstGcc, testing::Range(0, 8));

// Two builds of one source in different directories give the same bytes (no temporary name in
// the symbol table), with the mode a linker gives under the umask.
TEST(Native, TheProgramIsReproducibleAndItsModeFollowsTheUmask) {
    // umask can be read only by setting it, so the old value is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::string programs[2];
    for (std::string& program : programs) {
        ScratchDir dir;
        CliOutcome o = runnative(dir, readfile(sourcetree("examples/gcd.cpp")));
        EXPECT_EQ(o.status, 0) << o.err;
        program = readfile(dir / "prog");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "prog").c_str(), &st), 0);
        // The mask 07777 takes in the set-id and sticky bits, which must be clear; a umask of 022
        // gives 0755.
        EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask);
        // The whole set is compared, so a temporary file left behind fails the test as surely as a
        // missing output.
        EXPECT_EQ(filesin(dir.path()),
                  (std::set<std::string>{"prog.cpp", "stdin.txt", "stdout.txt", "stderr.txt",
                                         "prog", "prog.s", "tab.txt", "mp.txt", "tr.txt", "asm.asm",
                                         "all.txt", "tablex.txt"}));
    }
    // Two empty strings would pass the comparison below.
    EXPECT_FALSE(programs[0].empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binaries into the log.
    EXPECT_TRUE(programs[0] == programs[1]) << "the two programs differ";
}

// Runs in one DIR at the same time each build and run their own program.
TEST(Native, ConcurrentRunsInOneDirectoryRunTheirOwnPrograms) {
    ScratchDir dir;
    const std::string cli = CTRANS_CLI;
    std::string command;
    for (int k = 1; k <= 6; ++k) {
        writebytes(dir / ("p" + std::to_string(k) + ".cpp"),
                   "# void main ( ) { print ( " + std::to_string(k) + " ) ; }");
        // The & starts each run without waiting for the one before; error text goes to the same
        // file as the output, so a failed run shows up in the comparison below.
        command += "'" + cli + "' --run p" + std::to_string(k) + ".cpp >out" + std::to_string(k) +
                   ".txt 2>&1 & ";
    }
    // A plain wait returns 0 whatever its jobs returned, so the real check is on the out files.
    CliOutcome o = shell(dir, "{ " + command + "wait; }");
    EXPECT_EQ(o.status, 0);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(readfile(dir / ("out" + std::to_string(k) + ".txt")), std::to_string(k) + "\n");
    for (const std::string& name : filesin(dir.path())) EXPECT_NE(name[0], '.') << name;
}

// A build that fails (here the linker) leaves no program of an earlier run, nor a new prog.s.
TEST(Native, AFailedBuildLeavesNoOlderProgram) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "bin");
    // The real assembler is looked up while the usual PATH still holds; the run below sees only
    // bin.
    CliOutcome as = shell(dir, "command -v as");
    ASSERT_EQ(as.status, 0);
    // The output of command -v ends in a newline, which must not become part of the link's target.
    std::filesystem::create_symlink(as.out.substr(0, as.out.find('\n')), dir / "bin" / "as");
    writebytes(dir / "bin" / "ld", "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(dir / "bin" / "ld", std::filesystem::perms::owner_all);
    writebytes(dir / "prog", "an older program");
    writebytes(dir / "prog.s", "its text");
    CliOutcome o = runnative(dir, "# void main ( ) { print ( 1 ) ; }", "",
                             "PATH='" + (dir / "bin").string() + "'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "ctrans: './prog': cannot build: 'ld' failed (status 1)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "prog"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prog.s"));
    for (const std::string& name : filesin(dir.path())) EXPECT_NE(name[0], '.') << name;
}
