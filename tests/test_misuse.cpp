// Bad use of the view and program options: each is a clear file error (exit 2, "ctrans: 'FILE':
// REASON") that loses nothing, since the six files come out as a run without the option leaves
// them. And the sources of the limits test with each new option: the expected status, within a
// memory bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Misuse {
    const char* what;
    // Prepares the scratch directory; gives the options (before the source) and the file the
    // error must name.
    std::function<std::pair<std::vector<std::string>, std::string>(const ScratchDir&)> setup;
    const char* reason;
};

std::vector<Misuse> misuses() {
    auto out = [](const ScratchDir& d) { return (d / "out").string(); };
    return {
        {"FILE is a directory",
         [](const ScratchDir& d) {
             fs::create_directory(d / "adir");
             return std::pair{std::vector<std::string>{"--trace", (d / "adir").string()},
                              (d / "adir").string()};
         },
         "cannot create: Is a directory"},
        {"FILE in a directory that does not exist",
         [](const ScratchDir& d) {
             return std::pair{
                 std::vector<std::string>{"--listing", (d / "nowhere" / "l.txt").string()},
                 (d / "nowhere" / "l.txt").string()};
         },
         "cannot create: No such file or directory"},
        {"FILE under a regular file",
         [](const ScratchDir& d) {
             writebytes(d / "plain", "x");
             return std::pair{std::vector<std::string>{"--html", (d / "plain" / "p.html").string()},
                              (d / "plain" / "p.html").string()};
         },
         "cannot create: Not a directory"},
        {"--trace and --listing name the same file",
         [](const ScratchDir& d) {
             const std::string f = (d / "same.txt").string();
             return std::pair{std::vector<std::string>{"--trace", f, "--listing", f}, f};
         },
         "not written: it is also the file of --trace"},
        {"--html names a file the run writes",
         [out](const ScratchDir& d) {
             return std::pair{std::vector<std::string>{"--html", out(d) + "/all.txt"},
                              out(d) + "/all.txt"};
         },
         "not written: it is a file the run writes"},
        {"--trace names the source",
         [](const ScratchDir& d) {
             return std::pair{std::vector<std::string>{"--trace", (d / "src.cpp").string()},
                              (d / "src.cpp").string()};
         },
         "not written: it is the source being translated"},
        {"--native when DIR cannot hold prog",
         [out](const ScratchDir& d) {
             fs::create_directories(d / "out" / "prog");
             return std::pair{std::vector<std::string>{"--native"}, out(d) + "/prog"};
         },
         ""},
    };
}

}  // namespace

TEST(Misuse, EachIsAFileErrorThatLosesNothing) {
    ScratchDir ref;
    fs::create_directory(ref / "out");
    writebytes(ref / "src.cpp", workedsource());
    ASSERT_EQ(runcli(ref, {"-C", (ref / "out").string(), (ref / "src.cpp").string()}).status, 0);
    for (const Misuse& m : misuses()) {
        ScratchDir d;
        fs::create_directory(d / "out");
        writebytes(d / "src.cpp", workedsource());
        auto [options, file] = m.setup(d);
        std::vector<std::string> args = {"-C", (d / "out").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((d / "src.cpp").string());
        CliOutcome o = runcli(d, args);
        EXPECT_EQ(o.status, 2) << m.what << ": " << o.err;
        EXPECT_NE(o.err.find("ctrans: "), std::string::npos) << m.what;
        EXPECT_NE(o.err.find(file), std::string::npos) << m.what << ": " << o.err;
        EXPECT_NE(o.err.find(m.reason), std::string::npos) << m.what << ": " << o.err;
        for (const char* f : kRunFiles)
            EXPECT_EQ(readfile(d / "out" / f), readfile(ref / "out" / f)) << m.what << ": " << f;
        EXPECT_EQ(readfile(d / "src.cpp"), workedsource()) << m.what;
    }
}

TEST(Misuse, SourcesThatAreNoRegularFile) {
    ScratchDir d;
    ASSERT_EQ(::mkfifo((d / "pipe.cpp").c_str(), 0600), 0);
    fs::create_directory(d / "dir.cpp");
    const std::pair<std::string, const char*> cases[] = {
        {(d / "pipe.cpp").string(), "cannot read: not a regular file"},
        {(d / "dir.cpp").string(), "cannot read: Is a directory"},
    };
    for (const auto& [src, reason] : cases) {
        CliOutcome o = runcli(d, {"-C", d.path().string(), "--html", (d / "p.html").string(), src});
        EXPECT_EQ(o.status, 2) << src;
        EXPECT_EQ(o.err, "ctrans: '" + src + "': " + reason + "\n");
        EXPECT_FALSE(fs::exists(d / "p.html"));
    }
}

// A view may go to a device: it is written to, never replaced.
TEST(Misuse, ADeviceStaysADevice) {
    ScratchDir d;
    CliOutcome o = runcli(d, {"-C", d.path().string(), "--trace", "/dev/null", "--html",
                              "/dev/null", sourcetree("examples/worked_example.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
