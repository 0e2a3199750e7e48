// Every fuzzing seed and every kept finding goes through a whole run in both schedules: each
// ends with its outcome, and the two schedules agree on it.
#include <gtest/gtest.h>

#include "shell/run.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

struct Outcome {
    std::int32_t errflag = -1;
    std::vector<std::string> events;
    std::string all, tablex, asmtext;
};

Outcome runbytes(const std::string& bytes, Schedule schedule) {
    ScratchDir dir;
    writebytes(dir / "source.cpp", bytes);
    State s;
    platform::RecordingHost host;
    s.host = &host;
    s.outdir = dir.path();
    formreset(s);
    opensource(s, (dir / "source.cpp").string());
    translaterun(s, schedule);
    return {s.errflag, host.events, readfile(dir / "all.txt"), readfile(dir / "tablex.txt"),
            readfile(dir / "asm.asm")};
}

}  // namespace

TEST(Regressions, SeedsAndFindingsEndCleanlyAlike) {
    int seen = 0;
    for (const char* folder : {"fuzz/corpus", "tests/sources"}) {
        if (!std::filesystem::exists(sourcetree(folder))) continue;
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder))) {
            const std::string bytes = readfile(e.path());
            Outcome plain = runbytes(bytes, Schedule::plain);
            Outcome concurrent = runbytes(bytes, Schedule::concurrent);
            EXPECT_TRUE(plain.errflag == 0 || plain.errflag == 1) << e.path();
            EXPECT_EQ(plain.errflag, concurrent.errflag) << e.path();
            EXPECT_EQ(plain.events, concurrent.events) << e.path();
            EXPECT_EQ(plain.all, concurrent.all) << e.path();
            EXPECT_EQ(plain.tablex, concurrent.tablex) << e.path();
            EXPECT_EQ(plain.asmtext, concurrent.asmtext) << e.path();
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}
