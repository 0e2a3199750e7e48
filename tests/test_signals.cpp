// Ending ctrans by a signal: SIGINT, SIGTERM, SIGHUP and SIGQUIT while a large run writes its
// files leave no temporary behind, and ctrans ends by the signal it got; under --run the signal
// goes to the program, and ctrans waits for it and ends as it did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bench/generator.h"
#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// ctrans started with `args`, standard input from `stdinfd`, standard output and error to files.
pid_t startcli(const ScratchDir& d, std::vector<std::string> args, int stdinfd) {
    args.insert(args.begin(), CTRANS_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, stdinfd, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (d / "stdout").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (d / "stderr").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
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

// Whether the process has a file open in `dir` that is not in place: unnamed ("#123
// (deleted)") or a hidden temporary.
bool writestemporary(pid_t pid, const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(e.path(), ec).string();
        const std::string prefix = dir.string() + "/";
        if (target.rfind(prefix, 0) == 0 &&
            (target[prefix.size()] == '#' || target[prefix.size()] == '.'))
            return true;
    }
    return false;
}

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
