// The command line: exit status, where the files go, what standard error carries.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/support.h"

using namespace testing_support;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::string quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'')
            q.append("'\\''");
        else
            q.push_back(c);
    }
    q.push_back('\'');
    return q;
}

Outcome ctrans(const ScratchDir& dir, const std::vector<std::string>& args) {
    std::string cmd = quote(CTRANS_CLI);
    for (const auto& a : args) cmd.append(" ").append(quote(a));
    cmd.append(" >").append(quote((dir / "stdout").string()));
    cmd.append(" 2>").append(quote((dir / "stderr").string())).append(" </dev/null");
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readfile(dir / "stdout"), readfile(dir / "stderr")};
}

}  // namespace

TEST(Cli, ACorrectSourceExitsZeroAndWritesIntoTheDirectory) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "out");
    writebytes(dir / "p.cpp", "# void main ( ) { int a ; scan a ; print ( a ) ; }");
    Outcome o = ctrans(dir, {"-C", (dir / "out").string(), (dir / "p.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "all.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "tablex.txt"));
}

TEST(Cli, BadCharactersAndLogLinesGoToStandardErrorInUtf8) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", "# void main ( ) {\r\n a = b ;\r\n $ }");
    Outcome o = ctrans(dir, {"-C", dir.path().string(), (dir / "p.cpp").string()});
    EXPECT_NE(o.err.find("Nedopustimiy simvol v stroke 3\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Finich!"), std::string::npos);
}

TEST(Cli, UsageAndFileErrorsExitTwo) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", "# void main ( ) { scan a ; }");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{(dir / "missing.cpp").string()}, "missing.cpp"},
        {{"-C", (dir / "nodir").string(), (dir / "p.cpp").string()}, "nodir"},
        {{dir.path().string()}, "Is a directory"},
        {{}, "SOURCE"},
        {{"--bogus", (dir / "p.cpp").string()}, "bogus"},
    };
    for (const Case& c : cases) {
        Outcome o = ctrans(dir, c.args);
        EXPECT_EQ(o.status, 2) << c.says << ": " << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
    Outcome o = ctrans(dir, {(dir / "missing.cpp").string()});
    EXPECT_EQ(o.err.rfind("ctrans: ", 0), 0u) << o.err;
}

TEST(Cli, HelpAndVersion) {
    ScratchDir dir;
    Outcome help = ctrans(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-C"), std::string::npos);
    Outcome version = ctrans(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("ctrans ", 0), 0u) << version.out;
}
