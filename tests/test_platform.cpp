// The text-file layer: end of file and byte 26, CR LF, field widths, failures that name the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/heldtemp.h"
#include "platform/textreader.h"
#include "platform/textwriter.h"
#include "tests/support.h"

using namespace testing_support;
using platform::IoError;

namespace {

std::string readall(platform::TextReader& r, int count) {
    std::string got;
    for (int i = 0; i < count; ++i) got.push_back(r.readch());
    return got;
}

}  // namespace

TEST(TextReader, GivesCharacter26AtTheEndAndKeepsGivingIt) {
    ScratchDir dir;
    writebytes(dir / "a.cpp", "ab");
    platform::TextReader r;
    r.assign((dir / "a.cpp").string());
    r.reset();
    EXPECT_EQ(readall(r, 5), std::string("ab\x1a\x1a\x1a"));
}

TEST(TextReader, AByte26EndsTheTextForGood) {
    platform::TextReader r;
    r.reset_from(
        std::make_shared<const std::string>(std::string("a\x1a"
                                                        "b",
                                                        3)));
    EXPECT_EQ(readall(r, 4), std::string("a\x1a\x1a\x1a"));
}

TEST(TextReader, ReopeningStartsFromTheFirstCharacter) {
    ScratchDir dir;
    writebytes(dir / "a.cpp", "xy");
    platform::TextReader r;
    r.assign((dir / "a.cpp").string());
    r.reset();
    r.readch();
    r.reset();
    EXPECT_EQ(r.readch(), 'x');
}

TEST(TextReader, AMovedFromReaderIsClosedAndTheMovedToOneReads) {
    ScratchDir dir;
    writebytes(dir / "a.cpp", "xyz");
    platform::TextReader from;
    from.assign((dir / "a.cpp").string());
    from.reset();
    EXPECT_EQ(from.readch(), 'x');
    platform::TextReader to(std::move(from));
    EXPECT_FALSE(from.isopen());  // NOLINT(bugprone-use-after-move): the state is specified
    EXPECT_THROW(from.readch(), IoError);
    ASSERT_TRUE(to.isopen());
    EXPECT_EQ(readall(to, 3), std::string("yz\x1a"));
    EXPECT_EQ(*to.text(), "xyz");

    platform::TextReader again;
    again.reset_from(std::make_shared<const std::string>("other"));
    again = std::move(to);
    EXPECT_FALSE(to.isopen());  // NOLINT(bugprone-use-after-move)
    ASSERT_TRUE(again.isopen());
    EXPECT_EQ(*again.text(), "xyz");
    EXPECT_EQ(again.readch(), platform::kEof);  // it goes on where the moved-from one stood
}

TEST(TextReader, FailuresNameTheFileAndTheReason) {
    ScratchDir dir;
    platform::TextReader r;
    r.assign((dir / "missing.cpp").string());
    try {
        r.reset();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.file(), (dir / "missing.cpp").string());
        EXPECT_NE(e.reason().find("No such file"), std::string::npos) << e.reason();
    }
    r.assign(dir.path().string());
    EXPECT_THROW(r.reset(), IoError);  // a directory
    platform::TextReader closed;
    closed.assign("x.cpp");
    EXPECT_THROW(closed.readch(), IoError);  // never opened
}

TEST(TextWriter, WritesCrLfIntegersAndFieldWidths) {
    ScratchDir dir;
    platform::TextWriter w;
    w.assign(dir / "out.txt");
    w.rewrite();
    w.write("ab");
    w.write('c');
    w.writeint(-10, 5);
    w.writeint(42);
    w.writeint(123456, 3);
    w.writeln();
    w.close();
    EXPECT_EQ(readfile(dir / "out.txt"), "abc  -1042123456\r\n");
}

TEST(TextWriter, ReplacesAnOlderFileOnlyWhenComplete) {
    ScratchDir dir;
    writebytes(dir / "out.txt", "old");
    {
        platform::TextWriter w;
        w.assign(dir / "out.txt");
        w.rewrite();
        w.write("new");
        EXPECT_EQ(readfile(dir / "out.txt"), "old");
    }  // dropped without close: the old file stays and no temporary is left
    EXPECT_EQ(readfile(dir / "out.txt"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    platform::writefile(dir / "out.txt", "new");
    EXPECT_EQ(readfile(dir / "out.txt"), "new");
}

TEST(TextWriter, FailuresNameTheFile) {
    ScratchDir dir;
    platform::TextWriter w;
    w.assign(dir / "nodir" / "out.txt");
    try {
        w.rewrite();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.file(), (dir / "nodir" / "out.txt").string());
    }
    // What is written to a writer that never opened fails when it is handed on, not silently.
    w.write("x");
    EXPECT_THROW(w.close(), IoError);
    EXPECT_THROW(w.flush(), IoError);
}

// Large files get disk room ahead of their end as they grow; none of it may outlast the file's
// close.
TEST(TextWriter, ALargeFileHoldsNoRoomPastItsEnd) {
    ScratchDir dir;
    std::string chunk(1 << 20, 'x');
    for (std::size_t i = 0; i < chunk.size(); i += 97) chunk[i] = static_cast<char>('a' + i % 26);
    platform::TextWriter w;
    w.assign(dir / "out.txt");
    w.rewrite();
    for (int i = 0; i < 31; ++i) w.write(chunk);
    w.write(chunk.substr(0, 5) + "end");
    w.write("tail");
    w.close();
    const std::string want = [&] {
        std::string t;
        for (int i = 0; i < 31; ++i) t += chunk;
        return t + chunk.substr(0, 5) + "end" + "tail";
    }();
    EXPECT_EQ(readfile(dir / "out.txt"), want);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), want.size());
    EXPECT_LE(static_cast<std::int64_t>(st.st_blocks) * 512, st.st_size + (1 << 20));
}

// Deferred files wait, finished and nameless, until they are put in place in the order asked.
TEST(TextWriter, DeferredFilesWaitUnseenAndArePutInPlaceInTheOrderAsked) {
    ScratchDir dir;
    platform::TextWriter first, second;
    for (platform::TextWriter* w : {&first, &second}) {
        w->setdeferred(true);
        w->assign(dir / (w == &first ? "first.txt" : "second.txt"));
        w->rewrite();
        w->write("text");
        w->close();
    }
    for (const auto& name : filesin(dir.path())) EXPECT_EQ(name[0], '.') << name;
    second.commit();
    EXPECT_EQ(readfile(dir / "second.txt"), "text");
    EXPECT_FALSE(std::filesystem::exists(dir / "first.txt"));
    first.discard();
    EXPECT_EQ(filesin(dir.path()), (std::set<std::string>{"second.txt"}));
}

// What a signal handler removes: the held names, files before their directory. It is the last
// thing a process does (no name is made after it), so it runs in a child here.
TEST(HeldTemp, RemovesHeldFilesAndDirectoriesAndNothingLetGo) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "work");
    writebytes(dir / "work" / "a", "x");
    writebytes(dir / "kept", "x");
    EXPECT_EXIT(
        {
            platform::HeldTemp workdir((dir / "work").string());
            platform::HeldTemp file((dir / "work" / "a").string());
            platform::HeldTemp kept((dir / "kept").string());
            kept.release();
            platform::removeheldtemps();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(filesin(dir.path()), (std::set<std::string>{"kept"}));
}

// A temporary's name says whose it is; what a process that is gone left (a file, a build's
// directory with its files) is removed by the next writer in that directory, and nothing else.
TEST(HeldTemp, LeftoversOfProcessesThatAreGoneAreRemoved) {
    ScratchDir dir;
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) std::_Exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const auto named = [](const std::string& leaf, pid_t pid) {
        return "." + leaf + ".ctrans-" + std::to_string(pid) + "-Ab3dE9";
    };
    EXPECT_EQ(platform::tempname(dir / "tab.txt", "Ab3dE9"),
              (dir / named("tab.txt", ::getpid())).string());
    const std::string left = named("tab.txt", gone), leftdir = named("prog", gone);
    writebytes(dir / left, "x");
    std::filesystem::create_directory(dir / leftdir);
    writebytes(dir / leftdir / "prog.o", "x");
    const std::set<std::string> kept = {
        named("asm.asm", ::getppid()),                 // a process that lives
        named("all.txt", ::getpid()),                  // this one
        ".tr.txt.Ab3dE9",                              // no owner named
        ".x.ctrans-" + std::to_string(gone) + "-Ab3",  // not such a name
        ".x.ctrans--Ab3dE9",
        "y.ctrans-" + std::to_string(gone) + "-Ab3dE9",  // not hidden
    };
    for (const std::string& k : kept) writebytes(dir / k, "x");
    platform::TextWriter w;
    w.assign(dir / "out.txt");
    w.rewrite();  // the first writer in the directory looks through it
    w.write("text");
    w.close();
    std::set<std::string> want = kept;
    want.insert("out.txt");
    EXPECT_EQ(filesin(dir.path()), want);
}

TEST(Encoding, ConvertsWindows1251ToUtf8) {
    EXPECT_EQ(platform::cp1251_to_utf8("lex=1 \xE8 lx=2"), "lex=1 \xD0\xB8 lx=2");
    EXPECT_EQ(platform::cp1251_to_utf8("plain"), "plain");
}

// A source is proved unchanged by its identity only when nothing could have changed it unseen:
// not within the clock's reach of its reading, and never after a write, even one that keeps its
// size and puts its modification time back (the status-change time moves all the same). The
// clock is the identity's reading time, moved here as time passing would move it.
TEST(FileIdentity, ProvesAFileUnchangedOnlyWhenItIs) {
    ScratchDir dir;
    const std::string name = (dir / "s.cpp").string();
    writebytes(name, "# void main ( ) { }");
    platform::TextReader reader;
    reader.assign(name);
    reader.reset();
    const platform::FileIdentity fresh = reader.identity();
    EXPECT_FALSE(platform::unchanged(name, fresh)) << "read within the racy window";
    const auto later = [&fresh](std::int64_t ns) {
        platform::FileIdentity moved = fresh;
        moved.read += ns;
        return moved;
    };
    EXPECT_FALSE(platform::unchanged(name, later(platform::kRacyWindow / 2)));
    const platform::FileIdentity settled = later(platform::kRacyWindow + 1'000'000);
    EXPECT_TRUE(platform::unchanged(name, settled));

    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    writebytes(name, "# void main ( ) { } ");  // one byte more
    EXPECT_FALSE(platform::unchanged(name, settled));
    writebytes(name, "# void main ( ) {}x");  // the same size, the old times put back
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    EXPECT_FALSE(platform::unchanged(name, settled));
    EXPECT_FALSE(platform::unchanged((dir / "gone.cpp").string(), settled));
    EXPECT_FALSE(platform::unchanged(name, platform::FileIdentity{}));
}
