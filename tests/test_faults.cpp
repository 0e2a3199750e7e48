// File faults: each ends the run with the input/output error (exit status 2, the file and the
// reason on standard error), and no good file is replaced by a partial one.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A small complete program, so that a case using it fails because of its files and not because of
// the program text.
const char* const kProgram = "# void main ( ) { int a ; scan a ; print ( a ) ; }";

// As root, permissions do not stop reads or writes; such cases run the command as nobody.
std::vector<std::string> unprivileged() {
    // For an ordinary user the prefix is empty, since the permission bits already bind the
    // command.
    if (::geteuid() != 0) return {};
    // Clearing the groups keeps a supplementary group of root from granting access that the new
    // ids alone would not have.
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

// With position 0, rfind can match at the start of the name only, so ".x" counts and "asm.asm"
// does not. Subdirectories are not searched.
bool leftover_temporaries(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".", 0) == 0) return true;
    return false;
}

struct Fault {
    const char* name;
    // Prepares the scratch directory and gives the arguments.
    std::function<std::vector<std::string>(const ScratchDir&)> setup;
    bool as_nobody;
    const char* says;  // in the message, beside "ctrans: "
};

}  // namespace

TEST(Faults, EachEndsWithTheInputOutputError) {
    const Fault faults[] = {
        {"missing source",
         [](const ScratchDir& d) { return std::vector<std::string>{(d / "no.cpp").string()}; },
         false, "No such file or directory"},
        {"source is a directory",
         [](const ScratchDir& d) { return std::vector<std::string>{d.path().string()}; }, false,
         "Is a directory"},
        {"unreadable source",
         [](const ScratchDir& d) {
             writebytes(d / "p.cpp", kProgram);
             fs::permissions(d / "p.cpp", fs::perms::none);
             // The output directory is open to everyone, which leaves the source as the file that
             // refuses access.
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
             return std::vector<std::string>{"-C", (d / "out").string(), (d / "p.cpp").string()};
         },
         true, "Permission denied"},
        {"missing output directory",
         [](const ScratchDir& d) {
             writebytes(d / "p.cpp", kProgram);
             return std::vector<std::string>{"-C", (d / "none").string(), (d / "p.cpp").string()};
         },
         false, "does not exist"},
        {"output directory not writable",
         [](const ScratchDir& d) {
             writebytes(d / "p.cpp", kProgram);
             fs::create_directory(d / "out");
             // The older file has to be written before the directory loses its write permission
             // below.
             writebytes(d / "out" / "tab.txt", "old");
             // Read and execute without write let the command enter and list the directory, but
             // not create, rename or remove an entry in it.
             fs::permissions(d / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::others_read | fs::perms::others_exec |
                                            fs::perms::group_read | fs::perms::group_exec);
             return std::vector<std::string>{"-C", (d / "out").string(), (d / "p.cpp").string()};
         },
         true, "tab.txt"},
    };
    for (const Fault& f : faults) {
        // A new directory for each case keeps files and changed permissions from reaching the next
        // one.
        ScratchDir dir;
        auto args = f.setup(dir);
        CliOutcome o = runcli(dir, args, f.as_nobody ? unprivileged() : std::vector<std::string>{});
        EXPECT_EQ(o.status, 2) << f.name << ": " << o.err;
        EXPECT_EQ(o.err.rfind("ctrans: ", 0), 0u) << f.name << ": " << o.err;
        EXPECT_NE(o.err.find(f.says), std::string::npos) << f.name << ": " << o.err;
        // This is the one case with an older output file, which must survive the failed run
        // unchanged.
        if (std::string(f.name) == "output directory not writable") {
            EXPECT_EQ(readfile(dir / "out" / "tab.txt"), "old");
        }
    }
}

TEST(Faults, AFullDiskKeepsTheOlderFilesAndLeavesNoTemporary) {
    ScratchDir dir;
    fs::path full = dir / "full";
    fs::create_directory(full);
    // Mounting needs privileges that many test environments lack, so a refusal skips the test
    // instead of failing it.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Declared after dir and so destroyed before it: the small disk is unmounted before the
    // scratch directory goes, also when the test ends early.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{full};
    std::string big = "# void main ( ) {";
    // Each statement adds 8 characters, so the source grows to about 160000 bytes. It is stored
    // outside the 64 KiB mount and takes no space there.
    for (int i = 0; i < 20000; ++i) big += " a = b ;";
    big += " }";
    writebytes(dir / "p.cpp", big);
    writebytes(full / "all.txt", "old");
    writebytes(full / "asm.asm", "old");
    CliOutcome o = runcli(dir, {"-C", full.string(), (dir / "p.cpp").string()});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("asm.asm"), std::string::npos) << o.err;  // the first file too large
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_EQ(readfile(full / "asm.asm"), "old");
    EXPECT_EQ(readfile(full / "all.txt"), "old");  // never reached
    EXPECT_FALSE(leftover_temporaries(full));
    // The matrix report has 39 lines of 234 characters plus line ends, about 9 KB, and so fits on
    // the small disk.
    EXPECT_TRUE(fs::exists(full / "mp.txt"));  // written before the disk filled up
}
