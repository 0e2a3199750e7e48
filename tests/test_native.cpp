// The native program (--native, --run) beyond what both back ends share (test_backends.cpp):
// prog.s of a program of every kind of statement against its golden text, refusals, names that
// are too long for labels, reproducible builds, concurrent runs in one directory and a failed
// build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "native/runtime.h"
#include "tests/backends.h"

using namespace testing_support;
using backends::runnative;

// Functions with and without a return at their end, a call through registers and one through
// the stack, scans, each kind of comparison, divisions on two lines of one expression, a name
// too long for a label and main's return: the program's code, then the runtime as it is.
TEST(Native, TheProgramTextIsTheGoldenOne) {
    ScratchDir dir;
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--native",
                                sourcetree("tests/golden/native_program.cpp").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readfile(dir / "prog.s"), readfile(sourcetree("tests/golden/native_program.s")) +
                                            std::string(native::runtimetext()));
}

TEST(Native, RefusesWithoutBuilding) {
    struct Case {
        const char* source;
        const char* env;
        int status;
        const char* err;
    } cases[] = {
        {"#\nvoid main ( ) { int a , int b ;\na = g ( a , b ) ; }\n", "", 1,
         "ctrans: line 3: 'g' is called but not defined\n"},
        {"#\nint f ( int a ) { return ( a ) ; }\n", "", 1,
         "ctrans: no main function: nothing to run\n"},
        {"}", "", 1, "ctrans: no main function: nothing to run\n"},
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
        const std::string n = std::to_string(k);
        writebytes(dir / ("p" + n + ".cpp"), "# void main ( ) { print ( " + n + " ) ; }");
        command += "'" + cli + "' --run p" + n + ".cpp >out" + n + ".txt 2>&1 & ";
    }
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
