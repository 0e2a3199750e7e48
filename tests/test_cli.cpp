// The command line: exit status, where the files go, what standard error carries.
#include <gtest/gtest.h>

#include "tests/support.h"

using namespace testing_support;

namespace {

// The status, standard output and standard error come back together in the CliOutcome, so each
// test can check all three after one run.
CliOutcome ctrans(const ScratchDir& dir, const std::vector<std::string>& args) {
    return runcli(dir, args);
}

}  // namespace

// The output directory is made first because -C does not create one: UsageAndFileErrorsExitTwo
// expects status 2 for a directory that isn't there.
TEST(Cli, ACorrectSourceExitsZeroAndWritesIntoTheDirectory) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "out");
    writebytes(dir / "p.cpp", "# void main ( ) { int a ; scan a ; print ( a ) ; }");
    CliOutcome o = ctrans(dir, {"-C", (dir / "out").string(), (dir / "p.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "all.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "tablex.txt"));
}

TEST(Cli, BadCharactersAndLogLinesGoToStandardErrorInUtf8) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", "# void main ( ) {\r\n a = b ;\r\n $ }");
    CliOutcome o = ctrans(dir, {"-C", dir.path().string(), (dir / "p.cpp").string()});
    EXPECT_NE(o.err.find("Nedopustimiy simvol v stroke 3\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Finich!"), std::string::npos);
}

TEST(Cli, UsageAndFileErrorsExitTwo) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", "# void main ( ) { scan a ; }");
    // One wrong command line and a piece of text that its message must contain.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Neither missing.cpp nor nodir is ever created. The --playground row must complain of SOURCE
    // in every build, including one where CTRANS_PLAYGROUND_HTML is not defined.
    const Case cases[] = {
        {{(dir / "missing.cpp").string()}, "missing.cpp"},
        {{"-C", (dir / "nodir").string(), (dir / "p.cpp").string()}, "nodir"},
        {{dir.path().string()}, "Is a directory"},
        {{}, "SOURCE"},
        {{"--bogus", (dir / "p.cpp").string()}, "bogus"},
        {{"--playground", (dir / "pg.html").string(), (dir / "p.cpp").string()}, "takes no SOURCE"},
        {{"--exercise", (dir / "p.cpp").string()}, "--exercise needs --html"},
    };
    for (const Case& c : cases) {
        CliOutcome o = ctrans(dir, c.args);
        EXPECT_EQ(o.status, 2) << c.says << ": " << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(o.err.rfind("ctrans: ", 0), 0u) << o.err;
    }
    CliOutcome o = ctrans(dir, {(dir / "missing.cpp").string()});
    EXPECT_EQ(o.err.rfind("ctrans: ", 0), 0u) << o.err;
}

// --exercise marks the page's data so that it opens as an exercise; a page without it is none.
TEST(Cli, ExercisePageIsMarkedInItsData) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", "# void main ( ) { scan a ; }");
    // Both runs write the same p.html, the plain one first. If the second run failed to replace
    // the page, it would still say false and the check would fail.
    for (const bool exercise : {false, true}) {
        std::vector<std::string> args = {"-C", dir.path().string(), "--html",
                                         (dir / "p.html").string()};
        if (exercise) args.push_back("--exercise");
        args.push_back((dir / "p.cpp").string());
        CliOutcome o = ctrans(dir, args);
        EXPECT_EQ(o.status, 0) << o.err;
        const std::string page = readfile(dir / "p.html");
        // The flag must be written out in both cases; leaving it out of a plain page fails too.
        EXPECT_NE(page.find(exercise ? "\"exercise\":true," : "\"exercise\":false,"),
                  std::string::npos)
            << exercise;
    }
}

TEST(Cli, PlaygroundIsThePageTheBuildMade) {
    ScratchDir dir;
    CliOutcome o = ctrans(dir, {"--playground", (dir / "pg.html").string()});
#ifdef CTRANS_PLAYGROUND_HTML
    EXPECT_EQ(o.status, 0) << o.err;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both pages.
    EXPECT_TRUE(readfile(dir / "pg.html") == readfile(CTRANS_PLAYGROUND_HTML));
#else
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--playground is not available"), std::string::npos) << o.err;
    // A refused run must not leave even an empty page behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "pg.html"));
#endif
}

TEST(Cli, HelpAndVersion) {
    ScratchDir dir;
    CliOutcome help = ctrans(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-C"), std::string::npos);
    CliOutcome version = ctrans(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the prefix is checked, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("ctrans ", 0), 0u) << version.out;
}
