// Bad use of the view and program options: each is a clear file error (exit 2, "ctrans: 'FILE':
// REASON") that loses nothing, since the six files come out as a run without the option leaves
// them, or a refusal before anything runs. The program's input and output: one rule for --exec
// and --run. And the batch under memory pressure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "bench/generator.h"
#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// One row of the table that EachIsAFileErrorThatLosesNothing runs. The test makes a scratch
// directory holding out/ and src.cpp, lets setup add the obstacle, runs the command with the
// returned options, then looks for both the returned file name and reason in standard error.
struct Misuse {
    // Only labels failure messages; no check depends on it.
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
        {"--native when DIR cannot hold prog",
         [out](const ScratchDir& d) {
             fs::create_directories(d / "out" / "prog");
             return std::pair{std::vector<std::string>{"--native"}, out(d) + "/prog"};
         },
         ""},
    };
}

}  // namespace

// A reference run without view options gives the expected contents of the run's files. Each misuse
// then runs in its own fresh directory, so no row sees leftovers of another, and its files are
// compared with the reference.
TEST(Misuse, EachIsAFileErrorThatLosesNothing) {
    ScratchDir ref;
    fs::create_directory(ref / "out");
    writebytes(ref / "src.cpp", workedsource());
    // Fatal on failure, because every later comparison relies on the files this run leaves in ref.
    ASSERT_EQ(runcli(ref, {"-C", (ref / "out").string(), (ref / "src.cpp").string()}).status, 0);
    for (const Misuse& m : misuses()) {
        ScratchDir d;
        fs::create_directory(d / "out");
        writebytes(d / "src.cpp", workedsource());
        // Must come before the command runs, since it both places the obstacle and supplies the
        // arguments.
        auto [options, file] = m.setup(d);
        std::vector<std::string> args = {"-C", (d / "out").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((d / "src.cpp").string());
        CliOutcome o = runcli(d, args);
        EXPECT_EQ(o.status, 2) << m.what << ": " << o.err;
        EXPECT_NE(o.err.find("ctrans: "), std::string::npos) << m.what;
        EXPECT_NE(o.err.find(file), std::string::npos) << m.what << ": " << o.err;
        EXPECT_NE(o.err.find(m.reason), std::string::npos) << m.what << ": " << o.err;
        // Checked even though the status is 2: a view or program that cannot be written must not
        // cost the run its ordinary output.
        for (const char* f : kRunFiles)
            EXPECT_EQ(readfile(d / "out" / f), readfile(ref / "out" / f)) << m.what << ": " << f;
        EXPECT_EQ(readfile(d / "src.cpp"), workedsource()) << m.what;
    }
}

// A source must be a regular file. Both cases expect exit status 2 and one exact message, and a
// requested view must not be created for a source that was refused.
TEST(Misuse, SourcesThatAreNoRegularFile) {
    ScratchDir d;
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever. The
    // command has to refuse it by its type instead.
    ASSERT_EQ(::mkfifo((d / "pipe.cpp").c_str(), 0600), 0);
    fs::create_directory(d / "dir.cpp");
    const std::pair<std::string, const char*> cases[] = {
        {(d / "pipe.cpp").string(), "cannot read: not a regular file"},
        {(d / "dir.cpp").string(), "cannot read: Is a directory"},
    };
    for (const auto& [src, reason] : cases) {
        CliOutcome o = runcli(d, {"-C", d.path().string(), "--html", (d / "p.html").string(), src});
        EXPECT_EQ(o.status, 2) << src;
        // Equality rather than a search: this one line must be all of standard error, with no
        // second message after it.
        EXPECT_EQ(o.err, "ctrans: '" + src + "': " + reason + "\n");
        EXPECT_FALSE(fs::exists(d / "p.html"));
    }
}

// Views may share a device: it is written to, never replaced.
TEST(Misuse, ADeviceStaysADevice) {
    ScratchDir d;
    // Character device 1,3 is the null device on Linux. With a private node, a command that
    // replaced its target would destroy only the scratch entry and not the system's /dev/null.
    if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes need root";
    // Two views on one regular file are refused as a misuse; on a device the same sharing must
    // succeed with status 0.
    CliOutcome o =
        runcli(d, {"-C", d.path().string(), "--trace", (d / "null").string(), "--html",
                   (d / "null").string(), sourcetree("examples/worked_example.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    // Had the command put a new file in place of the node, the name would still exist but no
    // longer be a character device.
    struct stat st {};
    ASSERT_EQ(::stat((d / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Hostile and careless targets: devices and FIFOs made in the scratch directory, links to them,
// names of standard output, closed pipes, full devices, empty names, a summary over a source.
namespace {

// Expected to translate without errors. It also serves as the reference text when a case checks
// that its sources were left alone.
const char* const kSmall = "# void main ( ) { int a ; scan a ; print ( a ) ; }";
const char* const kFaultySmall = "# void main ( ) { a = b ; 5 ; }";

// lstat does not follow links, so a symbolic link to a device gives false, as does a missing name.
// A node swapped for a link or a file is therefore noticed.
bool ischardevice(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool isfifo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Where the command's standard output goes: a file, a full device, a pipe whose reader is gone,
// no descriptor at all, or the end of the scratch directory's k.txt (appended to).
enum class Stdout { File, Full, ClosedPipe, Closed, IntoInput };

struct Hostile {
    std::string what;
    std::vector<std::string> args;  // "@" stands for the scratch directory, as a prefix
    Stdout out;
    int status;
    const char* says;  // a part of standard error, or nullptr for an empty one
    // What must be true of the files (and standard output) afterwards.
    std::function<void(const ScratchDir&, const CliOutcome&)> after;
};

// Replaces only a leading "@": with the scratch directory /tmp/x, "@/a.cpp" becomes
// "/tmp/x/a.cpp". Arguments such as "-", "--summary" or an empty name pass through unchanged,
// which the cases about those names need.
std::vector<std::string> expand(const ScratchDir& d, const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args)
        out.push_back(a.starts_with("@") ? (d.path().string() + a.substr(1)) : a);
    return out;
}

std::vector<Hostile> hostiles() {
    auto devicesstay = [](const ScratchDir& d, const CliOutcome&) {
        EXPECT_TRUE(ischardevice(d / "full"));
        EXPECT_TRUE(ischardevice(d / "null"));
        EXPECT_TRUE(isfifo(d / "fifo"));
        EXPECT_TRUE(fs::is_symlink(d / "tonull"));
        EXPECT_TRUE(fs::is_symlink(d / "stdout"));
    };
    auto batchran = [devicesstay](const ScratchDir& d, const CliOutcome& o) {
        devicesstay(d, o);
        EXPECT_EQ(filesin(d / "out"), (std::set<std::string>{"a", "b"}));
        EXPECT_TRUE(fs::exists(d / "out" / "b" / "asm.asm"));
    };
    auto nothingran = [devicesstay](const ScratchDir& d, const CliOutcome& o) {
        devicesstay(d, o);
        EXPECT_TRUE(fs::is_empty(d / "out"));
        EXPECT_EQ(readfile(d / "a.cpp"), kSmall);
        EXPECT_EQ(readfile(d / "b.cpp"), kSmall);
    };
    auto singleran = [devicesstay](const ScratchDir& d, const CliOutcome& o) {
        devicesstay(d, o);
        for (const char* f : kRunFiles) EXPECT_TRUE(fs::exists(d / "out" / f)) << f;
        EXPECT_EQ(readfile(d / "a.cpp"), kSmall);
    };
    return {
        {"--summary to a full device",
         {"--summary", "@/full", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "/full': cannot write: No space left on device",
         batchran},
        {"--summary to a null device and through a link to it",
         {"--summary", "@/tonull", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         0,
         nullptr,
         batchran},
        {"--summary names a source",
         {"--summary", "@/a.cpp", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "/a.cpp': not written: it is a source of the batch",
         nothingran},
        {"--summary names a file of the batch",
         {"--summary", "@/out/b/all.txt", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "/out/b/all.txt': not written: it is a file the batch writes",
         nothingran},
        {"--summary - is standard output, the lines go to standard error",
         {"--summary", "-", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         0,
         "a: ok\nb: ok\n",
         [batchran](const ScratchDir& d, const CliOutcome& o) {
             batchran(d, o);
             EXPECT_EQ(nlohmann::json::parse(o.out).size(), 2u);
             EXPECT_FALSE(fs::exists(d / "-"));
         }},
        {"--trace= with an empty name",
         {"--trace=", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "--trace: the name is empty",
         nothingran},
        {"--html= with an empty name",
         {"--html=", "@/a.cpp"},
         Stdout::File,
         2,
         "--html: the name is empty",
         nothingran},
        {"--listing with an empty name",
         {"--listing", "", "@/a.cpp"},
         Stdout::File,
         2,
         "--listing: the name is empty",
         nothingran},
        {"--summary= with an empty name",
         {"--summary=", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "--summary: the name is empty",
         nothingran},
        {"--trace to a full device",
         {"--trace", "@/full", "@/a.cpp"},
         Stdout::File,
         2,
         "/full': cannot write: No space left on device",
         singleran},
        {"--html - with standard output on a full device",
         {"--html", "-", "@/a.cpp"},
         Stdout::Full,
         2,
         "ctrans: 'standard output': cannot write: No space left on device",
         singleran},
        {"--help with standard output on a full device",
         {"--help"},
         Stdout::Full,
         2,
         "ctrans: 'standard output': cannot write: No space left on device",
         nothingran},
        {"--trace - into a closed pipe",
         {"--trace", "-", "@/a.cpp"},
         Stdout::ClosedPipe,
         2,
         "ctrans: 'standard output': cannot write: Broken pipe",
         singleran},
        {"batch lines to a full device",
         {"@/a.cpp", "@/b.cpp"},
         Stdout::Full,
         2,
         "ctrans: 'standard output': cannot write: No space left on device",
         batchran},
        {"batch lines into a closed pipe",
         {"@/a.cpp", "@/b.cpp"},
         Stdout::ClosedPipe,
         2,
         "ctrans: 'standard output': cannot write: Broken pipe",
         batchran},
        {"--trace through a link to a device",
         {"--trace", "@/tonull", "@/a.cpp"},
         Stdout::File,
         0,
         nullptr,
         singleran},
        {"--trace - and --html - share standard output",
         {"--trace", "-", "--html", "-", "@/a.cpp"},
         Stdout::File,
         0,
         nullptr,
         [singleran](const ScratchDir& d, const CliOutcome& o) {
             singleran(d, o);
             EXPECT_EQ(o.out.rfind("step\tline\t", 0), 0u);
             EXPECT_NE(o.out.find("</html>"), std::string::npos);
         }},
        {"--trace to a link to standard output",
         {"--trace", "@/stdout", "@/a.cpp"},
         Stdout::File,
         0,
         nullptr,
         [singleran](const ScratchDir& d, const CliOutcome& o) {
             singleran(d, o);
             EXPECT_EQ(o.out.rfind("step\tline\t", 0), 0u);
         }},
        {"a source whose name begins with '-'",
         {"-dash.cpp"},
         Stdout::File,
         2,
         "goes after '--'",
         nothingran},
        {"-j with a single source",
         {"-j", "2", "@/a.cpp"},
         Stdout::File,
         2,
         "-j has no effect with a single SOURCE",
         nothingran},
        {"--html-limit without --html",
         {"--html-limit", "9", "@/a.cpp"},
         Stdout::File,
         2,
         "--html-limit has no effect without --html, --html-dir or --exec-trace",
         nothingran},
        {"a batch source with a newline in its name",
         {"@/a.cpp", "@/new\nline.cpp"},
         Stdout::File,
         0,
         nullptr,
         [](const ScratchDir&, const CliOutcome& o) {
             EXPECT_EQ(o.out, "a: ok\n\\new\\nline: ok\n");
         }},
        {"batch sources whose names hold a backslash, a newline or a CR print unalike",
         {"@/a\nb.cpp", "@/\\a\\nb.cpp", "@/c\rd.cpp", "@/back\\slash.cpp"},
         Stdout::File,
         0,
         nullptr,
         [](const ScratchDir&, const CliOutcome& o) {
             EXPECT_EQ(o.out,
                       "\\a\\nb: ok\n"
                       "\\\\\\a\\\\nb: ok\n"
                       "\\c\\rd: ok\n"
                       "\\back\\\\slash: ok\n");
         }},
        {"--native of a source with errors removes an older program",
         {"--native", "@/faulty.cpp"},
         Stdout::File,
         1,
         "Error1",
         [](const ScratchDir& d, const CliOutcome&) {
             EXPECT_FALSE(fs::exists(d / "out" / "prog"));
             EXPECT_FALSE(fs::exists(d / "out" / "prog.s"));
             EXPECT_TRUE(fs::exists(d / "out" / "all.txt"));
         }},
    };
}

// Names that an output may not take: the program's input however it is reached, a file of the
// run, the source, another output, a link to a missing file. Each is refused before anything
// runs, so nothing at all is written.
std::vector<Hostile> refusals() {
    auto untouched = [](const ScratchDir& d, const CliOutcome&) {
        EXPECT_TRUE(fs::is_empty(d / "out"));
        EXPECT_EQ(readfile(d / "k.txt"), "5\n");
        EXPECT_EQ(readfile(d / "a.cpp"), kSmall);
        EXPECT_TRUE(fs::is_symlink(d / "tok.txt"));
        EXPECT_TRUE(fs::is_symlink(d / "dangling"));
        EXPECT_FALSE(fs::exists(d / "missing"));
    };
    return {
        {"--exec-trace names the --input file",
         {"--exec-trace", "@/k.txt", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/k.txt': not written: it is the --input file",
         untouched},
        {"--html names the --input file",
         {"--html", "@/k.txt", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/k.txt': not written: it is the --input file",
         untouched},
        {"--trace names the --input file of --run",
         {"--trace", "@/k.txt", "--run", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/k.txt': not written: it is the --input file",
         untouched},
        {"--listing names a hard link to the --input file",
         {"--listing", "@/hard.txt", "--exec", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/hard.txt': not written: it is the --input file",
         untouched},
        {"--exec-trace names a link to the --input file",
         {"--exec-trace", "@/tok.txt", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/tok.txt': not written: it is the --input file",
         untouched},
        {"standard output goes into the --input file",
         {"--exec", "--input", "@/k.txt", "@/a.cpp"},
         Stdout::IntoInput,
         2,
         "ctrans: 'standard output': not written: it is the --input file",
         untouched},
        {"--html names a file the run writes",
         {"--html", "@/out/all.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/out/all.txt': not written: it is a file the run writes",
         untouched},
        {"--trace names the source",
         {"--trace", "@/a.cpp", "@/a.cpp"},
         Stdout::File,
         2,
         "/a.cpp': not written: it is the source being translated",
         untouched},
        {"--trace and --listing name the same file",
         {"--trace", "@/same.txt", "--listing", "@/same.txt", "@/a.cpp"},
         Stdout::File,
         2,
         "/same.txt': not written: it is also the file of --trace",
         [untouched](const ScratchDir& d, const CliOutcome& o) {
             untouched(d, o);
             EXPECT_FALSE(fs::exists(d / "same.txt"));
         }},
        {"--trace through a link to a missing file",
         {"--trace", "@/dangling", "@/a.cpp"},
         Stdout::File,
         2,
         "/dangling': a link to a missing file",
         untouched},
        {"--summary through a link to a missing file",
         {"--summary", "@/dangling", "@/a.cpp", "@/b.cpp"},
         Stdout::File,
         2,
         "/dangling': a link to a missing file",
         untouched},
    };
}

// The program's input and output, one rule for --exec and --run: a directory or a missing input
// is refused before anything runs; a device or a FIFO is read as it is; output that is lost is
// never success; a closed pipe ends the program by the Unix convention (141, 128 + SIGPIPE).
std::vector<Hostile> programio() {
    auto nothingran = [](const ScratchDir& d, const CliOutcome&) {
        EXPECT_TRUE(fs::is_empty(d / "out"));
    };
    auto ran = [](const ScratchDir& d, const CliOutcome&) {
        EXPECT_TRUE(fs::exists(d / "out" / "asm.asm"));
        EXPECT_TRUE(ischardevice(d / "null"));
    };
    std::vector<Hostile> cases;
    for (const char* how : {"--exec", "--run"}) {
        const std::string w = how;
        auto add = [&](std::string what, std::vector<std::string> args, Stdout out, int status,
                       const char* says,
                       std::function<void(const ScratchDir&, const CliOutcome&)> after) {
            args.insert(args.begin(), w);
            cases.push_back({w + ": " + what, args, out, status, says, after});
        };
        add("the input is a directory", {"--input", "@/adir", "@/a.cpp"}, Stdout::File, 2,
            "/adir': cannot read: Is a directory", nothingran);
        add("the input is missing", {"--input", "@/nothing.txt", "@/a.cpp"}, Stdout::File, 2,
            "/nothing.txt': cannot open for reading: No such file or directory", nothingran);
        add("the input is a null device", {"--input", "@/null", "@/a.cpp"}, Stdout::File, 3,
            "runtime error in line 1: scan found no integer", ran);
        add("the input through a link", {"--input", "@/tok.txt", "@/a.cpp"}, Stdout::File, 0,
            nullptr, [ran](const ScratchDir& d, const CliOutcome& o) {
                ran(d, o);
                EXPECT_EQ(o.out, "5\n");
            });
        add("the output on a full device", {"--input", "@/k.txt", "@/a.cpp"}, Stdout::Full, 2,
            "cannot write", ran);
        add("the output closed", {"--input", "@/k.txt", "@/a.cpp"}, Stdout::Closed, 2,
            "cannot write", ran);
        add("the output a closed pipe", {"--input", "@/k.txt", "@/a.cpp"}, Stdout::ClosedPipe, 141,
            nullptr, ran);
    }
    cases.push_back({"--exec-trace is written though the output is a closed pipe",
                     {"--exec-trace", "@/t.txt", "--input", "@/k.txt", "@/a.cpp"},
                     Stdout::ClosedPipe,
                     141,
                     nullptr,
                     [](const ScratchDir& d, const CliOutcome&) {
                         EXPECT_NE(readfile(d / "t.txt").find("finished, exit status 0"),
                                   std::string::npos);
                     }});
    return cases;
}

// The scratch directory of the hostile tables: devices, a FIFO, links to them and to standard
// output, the sources, the program's input k.txt ("5") with a hard and a symbolic link to it, a
// link to a missing file and a directory. False when device nodes cannot be made.
bool makehostile(const ScratchDir& d) {
    fs::create_directory(d / "out");
    if (::mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        ::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return false;
    EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_symlink(d / "null", d / "tonull");
    fs::create_symlink("/proc/self/fd/1", d / "stdout");
    for (const char* s : {"a.cpp", "b.cpp", "-dash.cpp", "new\nline.cpp", "a\nb.cpp", "\\a\\nb.cpp",
                          "c\rd.cpp", "back\\slash.cpp"})
        writebytes(d / s, kSmall);
    writebytes(d / "faulty.cpp", kFaultySmall);
    writebytes(d / "k.txt", "5\n");
    fs::create_hard_link(d / "k.txt", d / "hard.txt");
    fs::create_symlink(d / "k.txt", d / "tok.txt");
    fs::create_symlink(d / "missing", d / "dangling");
    fs::create_directory(d / "adir");
    return true;
}

// Runs the command of a table's case in `d`, with standard output as `out` asks.
CliOutcome runhostile(const ScratchDir& d, const std::vector<std::string>& given, Stdout out) {
    std::vector<std::string> args = {"-C", (d / "out").string()};
    for (const std::string& a : expand(d, given)) args.push_back(a);
    if (out == Stdout::File) return runcli(d, args);
    if (out == Stdout::Closed) {
        std::vector<std::string> closing = {"sh", "-c", "exec \"$0\" \"$@\" >&-"};
        return runcli(d, args, closing);
    }
    int fds[2] = {-1, -1};
    if (out == Stdout::Full) {
        fds[1] = ::open((d / "full").c_str(), O_WRONLY);
    } else if (out == Stdout::IntoInput) {
        fds[1] = ::open((d / "k.txt").c_str(), O_WRONLY | O_APPEND);
    } else {
        EXPECT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
    }
    CliOutcome o = runcliwithstdout(d, args, fds[1]);
    ::close(fds[1]);
    return o;
}

void checkhostile(const Hostile& h, const ScratchDir& d, const CliOutcome& o) {
    EXPECT_EQ(o.status, h.status) << h.what << ": " << o.err;
    if (h.says)
        EXPECT_NE(o.err.find(h.says), std::string::npos) << h.what << ": " << o.err;
    else
        EXPECT_EQ(o.err, "") << h.what;
    h.after(d, o);
    for (const auto& name : filesin(d / "out")) EXPECT_NE(name[0], '.') << h.what << ": " << name;
}

}  // namespace

TEST(Misuse, HostileTargetsAreWrittenThroughRefusedOrReported) {
    for (const Hostile& h : hostiles()) {
        ScratchDir d;
        if (!makehostile(d)) GTEST_SKIP() << "device nodes need root";
        if (std::string_view(h.what).find("older program") != std::string_view::npos) {
            writebytes(d / "out" / "prog", "an older program");
            writebytes(d / "out" / "prog.s", "its text");
        }
        checkhostile(h, d, runhostile(d, h.args, h.out));
    }
}

TEST(Misuse, OutputsThatWouldOverwriteTheInputOrAnotherFileAreRefusedBeforeAnythingRuns) {
    for (const Hostile& h : refusals()) {
        ScratchDir d;
        if (!makehostile(d)) GTEST_SKIP() << "device nodes need root";
        checkhostile(h, d, runhostile(d, h.args, h.out));
    }
}

TEST(Misuse, ExecAndRunTreatTheProgramsInputAndOutputAlike) {
    for (const Hostile& h : programio()) {
        ScratchDir d;
        if (!makehostile(d)) GTEST_SKIP() << "device nodes need root";
        checkhostile(h, d, runhostile(d, h.args, h.out));
    }
}

// The input is opened before the run replaces anything: a file of the run as --input is read as
// the earlier run left it.
TEST(Misuse, TheInputIsReadBeforeTheRunReplacesIt) {
    for (const char* how : {"--exec", "--run"}) {
        ScratchDir d;
        fs::create_directory(d / "out");
        writebytes(d / "a.cpp", kSmall);
        writebytes(d / "out" / "tab.txt", "7\n");
        CliOutcome o = runcli(d, {"-C", (d / "out").string(), how, "--input",
                                  (d / "out" / "tab.txt").string(), (d / "a.cpp").string()});
        EXPECT_EQ(o.status, 0) << how << ": " << o.err;
        EXPECT_EQ(o.out, "7\n") << how;
        EXPECT_NE(readfile(d / "out" / "tab.txt"), "7\n") << how;
    }
}

namespace {

// Writes `text` into the FIFO as its writer (on a thread of its own): a reader that is gone is a
// failed write, not a SIGPIPE for the whole test.
void feedfifo(const fs::path& fifo, const std::string& text) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

}  // namespace

// A FIFO is the program's input for both, read as its writer writes it.
TEST(Misuse, AFifoIsTheProgramsInput) {
    for (const char* how : {"--exec", "--run"}) {
        ScratchDir d;
        fs::create_directory(d / "out");
        writebytes(d / "a.cpp", kSmall);
        ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
        std::thread writer([&] { feedfifo(d / "fifo", "6\n"); });
        CliOutcome o = runcli(d, {"-C", (d / "out").string(), how, "--input", (d / "fifo").string(),
                                  (d / "a.cpp").string()});
        // A writer still waiting for a reader (the command never opened the FIFO) is let go.
        const int unblock = ::open((d / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(unblock);
        EXPECT_EQ(o.status, 0) << how << ": " << o.err;
        EXPECT_EQ(o.out, "6\n") << how;
    }
}

// --exec reads its input as the program asks for it: a 1 GiB input (sparse) of which the program
// reads one number costs no more memory than a small one.
TEST(Misuse, TheInterpreterStreamsItsInput) {
    ScratchDir d;
    fs::create_directory(d / "out");
    writebytes(d / "a.cpp", kSmall);
    writebytes(d / "big.txt", "8\n");
    fs::resize_file(d / "big.txt", std::uintmax_t{1} << 30);
    CliOutcome o = runcli(d, {"-C", (d / "out").string(), "--exec", "--input",
                              (d / "big.txt").string(), (d / "a.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "8\n");
    EXPECT_LT(o.maxrss_kb, 64 * 1024);
}

// A FIFO as --summary or a view is opened and written, never replaced.
TEST(Misuse, AFifoIsWrittenThrough) {
    ScratchDir d;
    fs::create_directory(d / "out");
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    writebytes(d / "a.cpp", kSmall);
    writebytes(d / "b.cpp", kSmall);
    const std::vector<std::vector<std::string>> commands = {
        {"--summary", (d / "fifo").string(), (d / "a.cpp").string(), (d / "b.cpp").string()},
        {"--html", (d / "fifo").string(), (d / "a.cpp").string()},
    };
    for (const auto& command : commands) {
        std::string got;
        std::thread reader([&] { got = readfile(d / "fifo"); });
        std::vector<std::string> args = {"-C", (d / "out").string()};
        args.insert(args.end(), command.begin(), command.end());
        CliOutcome o = runcli(d, args);
        reader.join();
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_FALSE(got.empty()) << command[0];
        EXPECT_TRUE(isfifo(d / "fifo"));
    }
}

// Limits of address space are tried only without AddressSanitizer, which needs far more.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Out of memory is a failure of the run that names the source, and leaves no temporary behind.
TEST(Misuse, OutOfMemoryNamesTheSourceAndLeavesNothingBehind) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
    ScratchDir d;
    fs::create_directory(d / "out");
    const std::string big = (d / "big.cpp").string();
    writebytes(big, benchgen::generate(200000, 3).source);
    writebytes(d / "a.cpp", kSmall);
    const std::vector<std::string> limit = {"prlimit", "--as=120000000"};
    CliOutcome one =
        runcli(d, {"-C", (d / "out").string(), "--html", (d / "t.html").string(), big}, limit);
    EXPECT_EQ(one.status, 2) << one.err;
    EXPECT_NE(one.err.find("ctrans: '" + big + "': out of memory"), std::string::npos) << one.err;
    // Without views pass 2 holds little of its streams: a tighter limit.
    CliOutcome many = runcli(d, {"-C", (d / "out").string(), big, (d / "a.cpp").string()},
                             {"prlimit", "--as=64000000"});
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(many.out.rfind("big: file error: '" + big + "': out of memory", 0), 0u) << many.out;
    for (const fs::path& dir : {d.path(), d / "out", d / "out" / "big"})
        for (const std::string& name : filesin(dir)) EXPECT_NE(name[0], '.') << name;
    EXPECT_FALSE(fs::exists(d / "t.html"));
}

// A batch short of memory with many workers asked for: every source still gets its line, in
// order; the large one fails alone (or runs), the small ones run; nothing aborts.
TEST(Misuse, ABatchShortOfMemoryReportsEverySource) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
    ScratchDir d;
    fs::create_directory(d / "out");
    std::vector<std::string> args = {"-C", (d / "out").string(), "-j", "1024"};
    std::vector<std::string> names;
    for (int k = 0; k < 200; ++k) {
        std::string name = k == 100 ? "big" : "s";  // built piecewise: GCC 12 warns falsely on +
        if (k != 100) name += std::to_string(k);
        names.push_back(name);
        const fs::path source = d / (names.back() + ".cpp");
        writebytes(source, k == 100 ? benchgen::generate(200000, 3).source : kSmall);
        args.push_back(source.string());
    }
    CliOutcome o = runcli(d, args, {"prlimit", "--as=100000000"});
    EXPECT_TRUE(o.status == 0 || o.status == 2) << o.status << ": " << o.err;
    EXPECT_EQ(o.err, "");
    std::istringstream lines(o.out);
    std::string line;
    for (const std::string& name : names) {
        ASSERT_TRUE(std::getline(lines, line)) << name;
        const std::string oom =
            name + ": file error: '" + (d / (name + ".cpp")).string() + "': out of memory";
        if (name == "big")
            EXPECT_TRUE(line == name + ": ok" || line == oom) << line;
        else
            EXPECT_EQ(line, name + ": ok");
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}
