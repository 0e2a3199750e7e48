// Builds DIR/prog.s and DIR/prog from a translation and runs the program. The assembler and the
// linker run as child processes with argument vectors, on files of this run alone (unnamed where
// the file system allows it, else hidden temporaries in DIR: the program's bytes depend on no
// name); prog.s and prog are then put into DIR. The program runs from the file this run made,
// whatever another run has put in DIR since.
#include "cli/nativebuild.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cli/signals.h"
#include "native/emit.h"
#include "native/input.h"
#include "platform/heldtemp.h"
#include "platform/textwriter.h"

extern char** environ;

namespace native {

namespace {

namespace fs = std::filesystem;

int say(const std::string& sentence, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "ctrans: %s\n", sentence.c_str());
    std::fflush(stderr);
    return status;
}

// "'FILE': REASON".
int sayfile(const fs::path& file, const std::string& reason, int status) {
    return say(platform::IoError(file.string(), reason).sentence(), status);
}

std::optional<std::string> findonpath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t colon = rest.find(':');
        std::string file(colon == 0 ? std::string_view(".") : rest.substr(0, colon));
        file.append("/").append(name);
        if (::access(file.c_str(), X_OK) == 0) {
            struct stat st {};
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return file;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

// Runs `file` with the given arguments and our standard streams, passing on the signals that
// would end ctrans; gives its exit status (128 + the signal when a signal ended it), or -1 when it
// could not be started. When it ended by a signal passed on to it, ctrans ends by that signal.
// `input`, when open, is its standard input; the descriptors `passed` stay open in it under their
// numbers.
int spawnwait(const std::string& file, const std::vector<std::string>& args, int input = -1,
              const std::vector<int>& passed = {}) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    signals::resetforchild(attr);
    sigset_t ending, old;
    sigemptyset(&ending);
    for (int sig : platform::kEndingSignals) sigaddset(&ending, sig);
    ::pthread_sigmask(SIG_BLOCK, &ending, &old);  // none may come between the start and forwardto
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (input >= 0) ::posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    for (int fd : passed) ::posix_spawn_file_actions_adddup2(&actions, fd, fd);  // keeps it open
    // posix_spawn gives its error as its result and leaves errno as it was.
    int failed = ::posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (failed == 0) signals::forwardto(pid);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    signals::forwardto(0);
    if (waited < 0) return -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == signals::forwarded())
        signals::dieby(WTERMSIG(status));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The build's files, each written beside its place in DIR through a temporary that has no name
// where the file system allows it (the tools reach it through /proc/self/fd, their own
// descriptor of the same number): prog.s and prog are put in place at the end, the object and
// the assembler's first input never. Whatever is left of them goes however the build ends (by a
// signal too, through the held names of those that have one).
struct Workshop {
    // Read by the assembler before prog.s: the linker names the object's symbols after it, as
    // it would name them after an object file prog.o, and never after a temporary's name.
    platform::TextWriter head;
    platform::TextWriter source, object, program;

    explicit Workshop(const fs::path& dir) {
        head.assign(dir / "prog.head.s");
        source.assign(dir / "prog.s");
        object.assign(dir / "prog.o");
        program.assign(dir / "prog");
        for (platform::TextWriter* w : all()) w->setdeferred(true);
    }
    std::array<platform::TextWriter*, 4> all() { return {&head, &source, &object, &program}; }
    // The descriptors the tools need at their own numbers.
    std::vector<int> passed() {
        std::vector<int> fds;
        for (const platform::TextWriter* w : all())
            if (w->fd() >= 0) fds.push_back(w->fd());
        return fds;
    }
};

int tool(const char* name, std::string& file) {
    auto found = findonpath(name);
    if (!found)
        return say(std::string("'") + name +
                       "': not found on PATH, so no program is built (Debian package binutils)",
                   2);
    file = *found;
    return 0;
}

// prog.s, complete but not yet in place; a refusal gives the status.
int writesource(const RunRecord& r, platform::TextWriter& out) {
    Input in = nativeinput(r.translation, r.source());
    out.rewrite();
    if (auto refusal = writeprogram(in, out)) {
        out.discard();
        return say(refusal->message, refusal->status);
    }
    out.close();
    return 0;
}

int assemble(Workshop& w, const fs::path& dir) {
    std::string as, ld;
    if (int r = tool("as", as)) return r;
    if (int r = tool("ld", ld)) return r;
    const fs::path target = dir / "prog";
    w.head.rewrite();
    w.head.write(".file \"prog.o\"\n");
    w.head.close();
    w.object.rewrite();
    w.program.rewrite();
    int r = spawnwait(
        as, {"as", "--64", "-o", w.object.toolpath(), w.head.toolpath(), w.source.toolpath()}, -1,
        w.passed());
    w.head.discard();
    if (r != 0)
        return sayfile(target, "cannot build: 'as' failed (status " + std::to_string(r) + ")", 2);
    w.object.close();
    r = spawnwait(ld, {"ld", "-static", "-o", w.program.toolpath(), w.object.toolpath()}, -1,
                  w.passed());
    w.object.discard();
    if (r != 0)
        return sayfile(target, "cannot build: 'ld' failed (status " + std::to_string(r) + ")", 2);
    w.program.close();
    return 0;
}

// Puts prog.s and prog into DIR, in that order, with the ending signals held back between them:
// a signal leaves both or, with the workshop removed, neither.
void place(Workshop& w) {
    platform::NamingWindow window;
    w.source.commit();
    w.program.commit();
}

// Builds in the workshop and puts the files in place; gives the status and, for a run, the
// program made (open, so that it is the one run).
int build(const RunRecord& r, const fs::path& dir, bool forrun, int& program) {
    Workshop w(dir);
    try {
        if (int s = writesource(r, w.source)) return s;
        if (int s = assemble(w, dir)) return s;
        if (forrun && (program = ::open(w.program.toolpath().c_str(), O_RDONLY | O_CLOEXEC)) < 0)
            return sayfile(dir / "prog", std::string("cannot run: ") + std::strerror(errno), 2);
        place(w);
    } catch (const platform::IoError& e) {
        return say(e.sentence(), 2);
    }
    return 0;
}

}  // namespace

void removestale(const fs::path& dir) {
    for (const char* f : kProgramFiles) {
        struct stat st {};
        const fs::path file = dir / f;
        if (::lstat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(file.c_str());
    }
}

int buildandrun(const RunRecord& r, const Request& request, const fs::path& dir, int input) {
    int program = -1;
    if (int s = build(r, dir, request.run, program)) {
        if (program >= 0) ::close(program);
        removestale(dir);
        return s;
    }
    if (!request.run) return 0;
    std::fflush(stdout);
    const std::string prog = fs::absolute(dir / "prog").string();
    // The file this run made, through its open descriptor (the program sees its name in DIR).
    int status = spawnwait("/proc/self/fd/" + std::to_string(program), {prog}, input);
    if (status < 0 && errno == ENOENT) status = spawnwait(prog, {prog}, input);
    const int saved = errno;
    ::close(program);
    if (status < 0) return sayfile(prog, std::string("cannot run: ") + std::strerror(saved), 2);
    return status;
}

}  // namespace native
