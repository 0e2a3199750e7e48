// Builds DIR/prog.s and DIR/prog from a translation and runs the program. The assembler and the
// linker run as child processes with argument vectors; the object and the program are made
// under temporary names in DIR and renamed into place when complete.
#include "cli/nativebuild.h"

#include <fcntl.h>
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

#include "native/emit.h"
#include "native/input.h"
#include "platform/textwriter.h"

extern char** environ;

namespace native {

namespace {

int say(const std::string& sentence, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "ctrans: %s\n", sentence.c_str());
    std::fflush(stderr);
    return status;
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

// Runs a program with the given arguments and our standard streams; gives its exit status
// (128 + the signal when a signal ended it), or -1 when it could not be started.
int spawnwait(const std::string& file, const std::vector<std::string>& args, int input = -1) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (input >= 0) ::posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    // posix_spawn gives its error as its result and leaves errno as it was.
    const int err = ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        errno = err;
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A new empty file of a unique name in `dir` (its name is given; the file is closed).
std::optional<std::string> tempname(const std::filesystem::path& dir, const char* suffix) {
    std::string name = (dir / ".prog-XXXXXX").string() + suffix;
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = ::mkstemps(buf.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return std::string(buf.data());
}

struct Removed {  // removes the temporary files when the build ends, however it ends
    std::vector<std::string> files;
    ~Removed() {
        for (const auto& f : files) ::unlink(f.c_str());
    }
};

int tool(const char* name, std::string& file) {
    auto found = findonpath(name);
    if (!found)
        return say(std::string("cannot build the program: '") + name +
                       "' was not found (Debian package binutils)",
                   2);
    file = *found;
    return 0;
}

int assemble(const std::filesystem::path& dir) {
    std::string as, ld;
    if (int r = tool("as", as)) return r;
    if (int r = tool("ld", ld)) return r;
    Removed temps;
    auto object = tempname(dir, ".o");
    if (object) temps.files.push_back(*object);
    auto program = tempname(dir, "");
    if (program) temps.files.push_back(*program);
    if (!object || !program)
        return say("cannot build the program: cannot make a file in '" + dir.string() +
                       "': " + std::strerror(errno),
                   2);
    std::string source = (dir / "prog.s").string();
    int r = spawnwait(as, {"as", "--64", "-o", *object, source});
    if (r != 0)
        return say("cannot build the program: 'as' failed (status " + std::to_string(r) + ")", 2);
    r = spawnwait(ld, {"ld", "-static", "-o", *program, *object});
    if (r != 0)
        return say("cannot build the program: 'ld' failed (status " + std::to_string(r) + ")", 2);
    std::string target = (dir / "prog").string();
    if (::rename(program->c_str(), target.c_str()) != 0)
        return say("cannot build the program: '" + target + "': " + std::strerror(errno), 2);
    temps.files.pop_back();
    return 0;
}

}  // namespace

int buildandrun(const RunRecord& r, const Request& request, const std::filesystem::path& dir) {
    Input in = nativeinput(r.pass2, &r.lines, r.source());
    platform::TextWriter out;
    try {
        out.assign(dir / "prog.s");
        out.rewrite();
        if (auto refusal = writeprogram(in, out)) {
            out.discard();
            return say(refusal->message, refusal->status);
        }
        out.close();
    } catch (const platform::IoError& e) {
        out.discard();
        return say(e.sentence(), 2);
    }
    if (int r = assemble(dir)) return r;
    if (!request.run) return 0;
    std::fflush(stdout);
    std::string prog = std::filesystem::absolute(dir / "prog").string();
    int input = -1;
    if (!request.input.empty()) {
        input = ::open(request.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (input < 0)
            return say("'" + request.input + "': cannot open for reading: " + std::strerror(errno),
                       2);
    }
    int status = spawnwait(prog, {prog}, input);
    const int saved = errno;
    if (input >= 0) ::close(input);
    if (status < 0) return say("cannot run '" + prog + "': " + std::strerror(saved), 2);
    return status;
}

}  // namespace native
