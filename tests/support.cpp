// Test helpers: states over texts, scratch directories, whole runs, the command line in a child.
#include "tests/support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "run/run.h"

namespace testing_support {

// The name given to assign is only a label here, since the characters come from the shared string
// handed to reset_from. Both steps stand before startscan, so the scanner starts on a source that
// is already in place.
void startsource(Scan& s, const std::string& text) {
    s.srcfile.assign("memory.cpp");
    s.srcfile.reset_from(std::make_shared<const std::string>(text));
    startscan(s);
}

// The cast picks the Scan overload. Without it the call would resolve to this same function and
// recurse without end.
void startsource(Pass2& s, const std::string& text) {
    formreset(s);
    startsource(static_cast<Scan&>(s), text);
}

const Grammar& builtgrammar() {
    return *builtingrammar();
}

// Keeps the order of s.messages. This function and boxes() split the messages between them, so how
// log lines and boxes were interleaved cannot be told from the two results.
std::vector<std::string> loglines(const Scan& s) {
    std::vector<std::string> out;
    for (const Message& m : s.messages)
        if (!m.box) out.push_back(m.text);
    return out;
}

std::vector<std::string> boxes(const Scan& s) {
    std::vector<std::string> out;
    for (const Message& m : s.messages)
        if (m.box) out.push_back(m.text);
    return out;
}

// create_directory returns false when the name is already there, and the loop then draws another
// random number. Other failures throw, so a constructed object has a directory of its own.
ScratchDir::ScratchDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("ctrans-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

// The error_code overloads keep the destructor from throwing. The owner's rights on the directory
// come back first, because a test may have taken them away and remove_all would then fail.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

// The source lies in the same directory as the outputs, so a listing of `dir` includes source.cpp.
// The run keeps a pointer to r->host, so the struct must stay where it is; moving the unique_ptr
// does not move it.
std::unique_ptr<RunResult> runsource(const std::string& text, const std::filesystem::path& dir) {
    auto r = std::make_unique<RunResult>();
    auto src = dir / "source.cpp";
    writebytes(src, text);
    r->run.host = &r->host;
    r->run.outdir = dir;
    opensource(r->run, src.string());
    translaterun(r->run);
    return r;
}

// The key under which the text is stored must be the name passed to opensource.
std::unique_ptr<MemoryRun> runinmemory(const std::string& text, RecordRequest want,
                                       bool onethread) {
    auto r = std::make_unique<MemoryRun>();
    r->store.sources["source.cpp"] = std::make_shared<const std::string>(text);
    r->run.host = &r->host;
    r->run.store = &r->store;
    r->run.onethread = onethread;
    r->run.want = want;
    opensource(r->run, "source.cpp");
    translaterun(r->run);
    return r;
}

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened gives an empty string,
// so a test that needs the file to exist must check that separately.
std::string readfile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writebytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::set<std::string> filesin(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

std::filesystem::path sourcetree(const std::string& relative) {
    return std::filesystem::path(CTRANS_SOURCE_DIR) / relative;
}

std::string workedsource() {
    return readfile(sourcetree("examples/worked_example.cpp"));
}

namespace {

CliOutcome spawncli(const ScratchDir& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& wrapper, int stdoutfd) {
    std::vector<std::string> argv = wrapper;
    argv.push_back(CTRANS_CLI);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, so argv must not change from here until the
    // spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // Both captures are deleted again before returning, so tests that list `dir` see just what the
    // program left there.
    auto outfile = dir / ".stdout", errfile = dir / ".stderr";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // With a caller's descriptor the capture file is not created, and `out` then reads as empty.
    if (stdoutfd >= 0)
        posix_spawn_file_actions_adddup2(&fa, stdoutfd, 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawn_file_actions_addopen(&fa, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliOutcome o;
    // If the spawn fails, status keeps its initial -1, the same value as for a child killed by a
    // signal.
    if (posix_spawnp(&pid, cargv[0], &fa, nullptr, cargv.data(), environ) == 0) {
        int raw = 0;
        struct rusage ru {};
        if (wait4(pid, &raw, 0, &ru) == pid) {
            o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            o.maxrss_kb = ru.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    o.out = readfile(outfile);
    o.err = readfile(errfile);
    std::filesystem::remove(outfile);
    std::filesystem::remove(errfile);
    return o;
}

}  // namespace

CliOutcome runcli(const ScratchDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& wrapper) {
    return spawncli(dir, args, wrapper, -1);
}

CliOutcome runcliwithstdout(const ScratchDir& dir, const std::vector<std::string>& args,
                            int stdoutfd) {
    return spawncli(dir, args, {}, stdoutfd);
}

// A final CR LF adds no empty line, but an empty line in the middle or at the end is kept:
// "a\r\n\r\n" gives "a" and "".
std::vector<std::string> crlflines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Unlike runcli, this leaves stdin.txt, stdout.txt and stderr.txt behind in `dir`.
CliOutcome shell(const ScratchDir& dir, const std::string& command, const std::string& input) {
    writebytes(dir / "stdin.txt", input);
    std::string full =
        "cd '" + dir.path().string() + "' && " + command + " <stdin.txt >stdout.txt 2>stderr.txt";
    int raw = std::system(full.c_str());
    CliOutcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = readfile(dir / "stdout.txt");
    o.err = readfile(dir / "stderr.txt");
    return o;
}

}  // namespace testing_support
