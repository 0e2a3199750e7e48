// Bad use of the view and program options: each is a clear file error (exit 2, "ctrans: 'FILE':
// REASON") that loses nothing, since the six files come out as a run without the option leaves
// them. And the sources of the limits test with each new option: the expected status, within a
// memory bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "bench/generator.h"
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

// Views may share a device: it is written to, never replaced.
TEST(Misuse, ADeviceStaysADevice) {
    ScratchDir d;
    if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes need root";
    CliOutcome o =
        runcli(d, {"-C", d.path().string(), "--trace", (d / "null").string(), "--html",
                   (d / "null").string(), sourcetree("examples/worked_example.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    struct stat st {};
    ASSERT_EQ(::stat((d / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Hostile and careless targets: devices and FIFOs made in the scratch directory, links to them,
// names of standard output, closed pipes, full devices, empty names, a summary over a source.
namespace {

const char* const kSmall = "# void main ( ) { int a ; scan a ; print ( a ) ; }";
const char* const kFaultySmall = "# void main ( ) { a = b ; 5 ; }";

bool ischardevice(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool isfifo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Where the command's standard output goes.
enum class Stdout { File, Full, ClosedPipe };

struct Hostile {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scratch directory, as a prefix
    Stdout out;
    int status;
    const char* says;  // a part of standard error, or nullptr for an empty one
    // What must be true of the files (and standard output) afterwards.
    std::function<void(const ScratchDir&, const CliOutcome&)> after;
};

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
         "--html-limit has no effect without --html or --exec-trace",
         nothingran},
        {"a batch source with a newline in its name",
         {"@/a.cpp", "@/new\nline.cpp"},
         Stdout::File,
         0,
         nullptr,
         [](const ScratchDir&, const CliOutcome& o) {
             EXPECT_EQ(o.out, "a: ok\n\\new\\nline: ok\n");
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

}  // namespace

TEST(Misuse, HostileTargetsAreWrittenThroughRefusedOrReported) {
    for (const Hostile& h : hostiles()) {
        ScratchDir d;
        fs::create_directory(d / "out");
        if (::mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
            ::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "device nodes need root";
        ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
        fs::create_symlink(d / "null", d / "tonull");
        fs::create_symlink("/proc/self/fd/1", d / "stdout");
        for (const char* s : {"a.cpp", "b.cpp", "-dash.cpp", "new\nline.cpp"})
            writebytes(d / s, kSmall);
        writebytes(d / "faulty.cpp", kFaultySmall);
        if (std::string_view(h.what).find("older program") != std::string_view::npos) {
            writebytes(d / "out" / "prog", "an older program");
            writebytes(d / "out" / "prog.s", "its text");
        }
        std::vector<std::string> args = {"-C", (d / "out").string()};
        for (const std::string& a : expand(d, h.args)) args.push_back(a);
        CliOutcome o;
        if (h.out == Stdout::File) {
            o = runcli(d, args);
        } else {
            int fds[2] = {-1, -1};
            if (h.out == Stdout::Full) {
                fds[1] = ::open((d / "full").c_str(), O_WRONLY);
            } else {
                ASSERT_EQ(::pipe(fds), 0);
                ::close(fds[0]);
            }
            o = runcliwithstdout(d, args, fds[1]);
            ::close(fds[1]);
        }
        EXPECT_EQ(o.status, h.status) << h.what << ": " << o.err;
        if (h.says)
            EXPECT_NE(o.err.find(h.says), std::string::npos) << h.what << ": " << o.err;
        else
            EXPECT_EQ(o.err, "") << h.what;
        h.after(d, o);
        for (const auto& name : filesin(d / "out"))
            EXPECT_NE(name[0], '.') << h.what << ": " << name;
    }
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

// Out of memory is a failure of the run that names the source, and leaves no temporary behind.
TEST(Misuse, OutOfMemoryNamesTheSourceAndLeavesNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
#endif
#endif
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
