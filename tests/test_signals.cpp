// Ending ctrans by a signal: SIGINT, SIGTERM, SIGHUP and SIGQUIT while a large run, a batch or a
// native build writes its files leave no temporary behind, and ctrans ends by the signal it got;
// a build stopped so leaves no program older than the run's files. Under --run the signal goes to
// the program, and ctrans waits for it and ends as it did. kill -9 leaves at most hidden names
// of the killed process's own, which the next run in the directory removes.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "bench/generator.h"
#include "platform/heldtemp.h"
#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Where a file system has no unnamed files, every temporary has its hidden name from the start:
// ctrans without /proc (in a mount namespace of its own) takes that way on any file system.
const std::vector<std::string> kNoUnnamedFiles = {"unshare", "-m", "sh", "-c",
                                                  "umount -l /proc && exec \"$0\" \"$@\""};

// Whether this machine lets the tests run ctrans so (root, unshare).
bool canrunwithoutunnamed() {
    return std::system("unshare -m sh -c 'umount -l /proc' >/dev/null 2>&1") == 0;
}

// ctrans started with `args` (after `wrapper`, when given), standard input from `stdinfd`,
// standard output and error to files.
pid_t startcli(const ScratchDir& d, std::vector<std::string> args, int stdinfd,
               const std::vector<std::string>& wrapper = {}) {
    args.insert(args.begin(), CTRANS_CLI);
    args.insert(args.begin(), wrapper.begin(), wrapper.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, stdinfd, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (d / "stdout").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (d / "stderr").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits (up to ten seconds) until `ready` holds; false when it never did.
template <class Ready>
bool waitfor(Ready ready) {
    for (int k = 0; k < 10000; ++k) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Whether the process has a file open in `dir` or below it that is not in place: unnamed ("#123
// (deleted)") or a hidden temporary.
bool writestemporary(pid_t pid, const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path target = fs::read_symlink(e.path(), ec);
        const std::string leaf = target.filename().string();
        if (target.string().rfind(dir.string() + "/", 0) == 0 && !leaf.empty() &&
            (leaf[0] == '#' || leaf[0] == '.'))
            return true;
    }
    return false;
}

// The hidden names in `dir` and below it.
std::vector<std::string> hiddenunder(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string()[0] == '.') found.push_back(e.path().string());
    return found;
}

// The child of `pid` whose program is `name` ("as", "ld"), or 0.
pid_t childnamed(pid_t pid, const std::string& name) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    for (pid_t child = 0; list >> child;) {
        std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
        std::string argv0;
        std::getline(cmdline, argv0, '\0');
        if (argv0 == name) return child;
    }
    return 0;
}

// A hidden temporary's name, and whose it is.
const std::regex kOwn(R"(\.[A-Za-z.]+\.ctrans-([0-9]+)-[A-Za-z0-9]{6})");

int endedby(pid_t pid) {
    int raw = 0;
    if (::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
}

}  // namespace

TEST(Signals, EachLeavesNoTemporaryAndEndsCtransByItself) {
    ScratchDir d;
    fs::create_directory(d / "out");
    writebytes(d / "big.cpp", benchgen::generate(200000, 7).source);
    int devnull = ::open("/dev/null", O_RDONLY);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        pid_t pid = startcli(d, {"-C", (d / "out").string(), (d / "big.cpp").string()}, devnull);
        EXPECT_TRUE(waitfor([&] { return writestemporary(pid, d / "out"); })) << sig;
        ::kill(pid, sig);
        EXPECT_EQ(endedby(pid), sig);
        for (const std::string& name : filesin(d / "out")) EXPECT_NE(name[0], '.') << sig;
    }
    ::close(devnull);
}

TEST(Signals, RunPassesThemOnToTheProgramAndEndsAsItDid) {
    ScratchDir d;
    fs::create_directory(d / "out");
    writebytes(d / "scan.cpp", "# void main ( ) { int a ; scan a ; print ( a ) ; }");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        int in[2];
        ASSERT_EQ(::pipe(in), 0);  // held open: the program waits in scan
        pid_t pid =
            startcli(d, {"-C", (d / "out").string(), "--run", (d / "scan.cpp").string()}, in[0]);
        ::close(in[0]);
        const std::string children =
            "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
        pid_t program = 0;
        ASSERT_TRUE(waitfor([&] {
            std::ifstream list(children);
            pid_t child = 0;
            if (!(list >> child)) return false;
            std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
            std::string argv0;
            std::getline(cmdline, argv0, '\0');
            program = child;
            return argv0 == (d / "out" / "prog").string();
        }));
        ::kill(pid, sig);
        EXPECT_EQ(endedby(pid), sig);
        EXPECT_NE(::kill(program, 0), 0) << "the program still runs";
        ::close(in[1]);
        for (const std::string& name : filesin(d / "out")) EXPECT_NE(name[0], '.') << sig;
    }
}

namespace {

// A batch ends by the signal with every source's directory clean, wherever its workers were:
// with unnamed temporaries, and with hidden ones where there are none.
void batchtrials(const std::vector<std::string>& wrapper) {
    ScratchDir d;
    std::vector<std::string> args = {"-C", (d / "out").string(), "-j", "8"};
    fs::create_directory(d / "src");
    for (int i = 0; i < 600; ++i) {
        const std::string name = (d / "src" / fmt::format("s{}.cpp", i)).string();
        writebytes(name, benchgen::generate(150, static_cast<std::uint64_t>(i)).source);
        args.push_back(name);
    }
    int devnull = ::open("/dev/null", O_RDONLY);
    for (int trial = 0; trial < 12; ++trial) {
        const int sig = platform::kEndingSignals[static_cast<std::size_t>(trial) % 4];
        fs::remove_all(d / "out");
        fs::create_directory(d / "out");
        pid_t pid = startcli(d, args, devnull, wrapper);
        // Some directories first, so that the workers replace files as well as make them.
        EXPECT_TRUE(waitfor(
            [&] { return fs::exists(d / "out" / fmt::format("s{}", trial * 20) / "tablex.txt"); }));
        EXPECT_TRUE(waitfor([&] { return writestemporary(pid, d / "out"); })) << trial;
        ::kill(pid, sig);
        EXPECT_EQ(endedby(pid), sig) << trial;
        EXPECT_EQ(hiddenunder(d / "out"), std::vector<std::string>{}) << trial;
    }
    ::close(devnull);
}

}  // namespace

TEST(Signals, ABatchLeavesNoTemporaryInAnyDirectory) {
    batchtrials({});
}

TEST(Signals, ABatchLeavesNoHiddenTemporaryWhereNoneIsUnnamed) {
    if (!canrunwithoutunnamed()) GTEST_SKIP() << "no mount namespace to run ctrans without /proc";
    batchtrials(kNoUnnamedFiles);
}

namespace {

// A signal while the run writes its files, or while the assembler or the linker runs: ctrans ends
// by it, nothing hidden stays, and DIR holds this run's files without prog.s and prog (the old
// program went first).
void nativetrials(const std::vector<std::string>& wrapper) {
    ScratchDir d;
    const fs::path out = d / "out";
    writebytes(d / "small.cpp", "# void main ( ) { print ( 1 ) ; }");
    writebytes(d / "big.cpp", benchgen::generate(60000, 5).source);
    fs::create_directory(d / "ref");
    ASSERT_EQ(runcli(d, {"-C", (d / "ref").string(), (d / "big.cpp").string()}).status, 0);
    int devnull = ::open("/dev/null", O_RDONLY);
    for (const std::string stage : {"files", "as", "ld"}) {
        for (int sig : {SIGTERM, SIGINT}) {
            fs::remove_all(out);
            fs::create_directory(out);
            ASSERT_EQ(
                runcli(d, {"-C", out.string(), "--native", (d / "small.cpp").string()}).status, 0);
            ASSERT_TRUE(fs::exists(out / "prog") && fs::exists(out / "prog.s"));
            pid_t pid = startcli(d, {"-C", out.string(), "--native", (d / "big.cpp").string()},
                                 devnull, wrapper);
            EXPECT_TRUE(waitfor([&] {
                return stage == "files" ? writestemporary(pid, out) : childnamed(pid, stage) != 0;
            })) << stage;
            ::kill(pid, sig);
            EXPECT_EQ(endedby(pid), sig) << stage;
            EXPECT_EQ(hiddenunder(out), std::vector<std::string>{}) << stage;
            EXPECT_FALSE(fs::exists(out / "prog")) << stage;
            EXPECT_FALSE(fs::exists(out / "prog.s")) << stage;
            if (stage != "files") {
                EXPECT_EQ(readfile(out / "asm.asm"), readfile(d / "ref/asm.asm")) << stage;
            }
        }
    }
    ::close(devnull);
}

}  // namespace

TEST(Signals, DuringANativeBuildDirKeepsNoOlderProgram) {
    nativetrials({});
}

TEST(Signals, DuringANativeBuildNoHiddenTemporaryStaysWhereNoneIsUnnamed) {
    if (!canrunwithoutunnamed()) GTEST_SKIP() << "no mount namespace to run ctrans without /proc";
    nativetrials(kNoUnnamedFiles);
}

namespace {

// kill -9 at random moments of small runs and builds (each killed within the time a run takes):
// what is left is only hidden names of the killed process (".NAME.ctrans-PID-XXXXXX"), and the
// next run in DIR removes them. CTRANS_KILL_TRIALS sets the number of trials of each kind (the
// README's figures come from 2,000).
void killtrials(const std::vector<std::string>& wrapper, const char* how) {
    const char* given = std::getenv("CTRANS_KILL_TRIALS");
    const int trials = given ? std::atoi(given) : 150;
    ScratchDir d;
    const fs::path out = d / "out";
    writebytes(d / "s.cpp", workedsource());
    writebytes(d / "f.cpp", readfile(sourcetree("examples/factorial.cpp")));
    fs::create_directory(out);
    int devnull = ::open("/dev/null", O_RDONLY);
    std::mt19937 random(7);
    for (const bool native : {false, true}) {
        std::vector<std::string> args = {"-C", out.string()};
        if (native) args.push_back("--native");
        args.push_back((d / (native ? "f.cpp" : "s.cpp")).string());
        ASSERT_EQ(runcli(d, args).status, 0);  // the files exist: later runs replace them
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(endedby(startcli(d, args, devnull, wrapper)), 0);
        const auto took = std::chrono::steady_clock::now() - started;
        int left = 0, names = 0;
        std::set<std::string> killed, seen;
        std::map<std::string, int> kinds;  // how often each file's temporary was left
        for (int trial = 0; trial < trials; ++trial) {
            pid_t pid = startcli(d, args, devnull, wrapper);
            std::this_thread::sleep_for(took * std::uniform_real_distribution<>(0, 1)(random));
            ::kill(pid, SIGKILL);
            endedby(pid);
            killed.insert(std::to_string(pid));
            // Left by this trial or by one before whose leftovers it was killed too soon to remove.
            bool fresh = false;
            for (const std::string& name : hiddenunder(out)) {
                const std::string leaf = fs::path(name).filename().string();
                std::smatch whose;
                EXPECT_TRUE(std::regex_match(leaf, whose, kOwn) && killed.count(whose[1])) << name;
                if (seen.insert(name).second) {
                    fresh = true;
                    ++names;
                    ++kinds[leaf.substr(0, leaf.find(".ctrans-"))];
                }
            }
            left += fresh;
        }
        std::string which;
        for (const auto& [kind, n] : kinds)
            which += " " + kind + "." + "ctrans-PID-XXXXXX ×" + std::to_string(n);
        std::printf("kill -9 of %s%s: %d of %d trials left %d hidden names:%s\n",
                    native ? "--native" : "a run", how, left, trials, names, which.c_str());
        ASSERT_EQ(runcli(d, args).status, 0);
        EXPECT_EQ(hiddenunder(out), std::vector<std::string>{}) << "the next run removes them";
    }
    ::close(devnull);
}

}  // namespace

TEST(Signals, WhatKillLeavesIsItsOwnAndTheNextRunRemovesIt) {
    killtrials({}, "");
}

TEST(Signals, WhatKillLeavesWhereNoneIsUnnamedTheNextRunRemoves) {
    if (!canrunwithoutunnamed()) GTEST_SKIP() << "no mount namespace to run ctrans without /proc";
    killtrials(kNoUnnamedFiles, " without unnamed files");
}
