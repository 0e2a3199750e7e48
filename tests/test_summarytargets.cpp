// The batch's summary is refused wherever its name reaches a source or a file of the batch, by
// whatever path: through "..", a link to a directory, a hard link, a file or directory a run
// before left; and written where only its last part is that of a batch's file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliOutcome;
using testing_support::ScratchDir;

const char* const kSource = "# void main ( ) { int a ; a = 1 ; print ( a ) ; }";

struct Case {
    const char* summary;  // relative to the scratch directory
    const char* refusal;  // what the message says, or nullptr where it is written
};

// A scratch directory with a.cpp, b.cpp, a hard link to a.cpp, out/ (with a's files from a run
// before, when `before`), a link alias -> out and an empty elsewhere/.
void prepare(const ScratchDir& d, bool before) {
    testing_support::writebytes(d / "a.cpp", kSource);
    testing_support::writebytes(d / "b.cpp", kSource);
    ASSERT_EQ(::link((d / "a.cpp").c_str(), (d / "hard.cpp").c_str()), 0);
    fs::create_directory(d / "out");
    fs::create_directory(d / "elsewhere");
    fs::create_directory_symlink(d / "out", d / "alias");
    if (before) {
        const CliOutcome o = testing_support::runcli(
            d, {"-C", (d / "out").string(), (d / "a.cpp").string(), (d / "b.cpp").string()});
        ASSERT_EQ(o.status, 0) << o.err;
    }
}

}  // namespace

TEST(SummaryTargets, RefusedByAnyPathWrittenElsewhere) {
    const Case fresh[] = {
        {"out/b/../b/all.txt", "not written: it is a file the batch writes"},
        {"alias/b/tab.txt", "not written: it is a file the batch writes"},
        {"out/./a/messages.txt", "not written: it is a file the batch writes"},
        {"alias/a", "not written: it is a directory the batch writes"},
        {"hard.cpp", "not written: it is a source of the batch"},
        {"out/../b.cpp", "not written: it is a source of the batch"},
        {"elsewhere/all.txt", nullptr},
        {"out/all.txt", nullptr},
    };
    const Case again[] = {
        {"out/a/asm.asm", "not written: it is a file the batch writes"},
        {"alias/a/../b/tr.txt", "not written: it is a file the batch writes"},
        {"out/a", "not written: it is a directory the batch writes"},
        {"out/a/messages.txt", "not written: it is a file the batch writes"},
        {"out/a/summary.json", nullptr},
    };
    for (bool before : {false, true}) {
        for (const Case& c : before ? std::span<const Case>(again) : std::span<const Case>(fresh)) {
            SCOPED_TRACE(std::string(c.summary) + (before ? " after a run" : ""));
            const ScratchDir d;
            prepare(d, before);
            const fs::path summary = d / c.summary;
            const CliOutcome o = testing_support::runcli(
                d, {"-C", (d / "out").string(), "--summary", summary.string(),
                    (d / "a.cpp").string(), (d / "b.cpp").string()});
            if (c.refusal) {
                EXPECT_EQ(o.status, 2);
                EXPECT_NE(o.err.find(c.summary + std::string("': ") + c.refusal), std::string::npos)
                    << o.err;
                EXPECT_EQ(testing_support::readfile(d / "a.cpp"), kSource);
                EXPECT_EQ(fs::exists(d / "out" / "b"), before);
            } else {
                EXPECT_EQ(o.status, 0) << o.err;
                EXPECT_TRUE(testing_support::readfile(summary).starts_with("[")) << o.err;
            }
        }
    }
}
