// Every fuzzing seed and every kept finding goes through a whole run: each ends with its outcome,
// and the run gives what the stages give one after another (pass 1, pass 2, the writer): the
// messages in that order and the same three files of pass 2.
#include <gtest/gtest.h>

#include "tests/stagebystage.h"

using namespace testing_support;

TEST(Regressions, SeedsAndFindingsEndAsTheStagesGiveThem) {
    int seen = 0;
    for (const char* folder : {"fuzz/corpus"}) {
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder))) {
            const std::string bytes = readfile(e.path());
            ScratchDir dir;
            auto run = runsource(bytes, dir.path());
            auto want = stagebystage(bytes);
            EXPECT_TRUE(run->run.record.errflag() == 0 || run->run.record.errflag() == 1) << e.path();
            EXPECT_EQ(run->run.record.errflag(), want->errflag) << e.path();
            EXPECT_EQ(run->host.events, want->host.events) << e.path();
            EXPECT_EQ(readfile(dir / "all.txt"), want->files["all.txt"]) << e.path();
            EXPECT_EQ(readfile(dir / "tablex.txt"), want->files["tablex.txt"]) << e.path();
            EXPECT_EQ(readfile(dir / "asm.asm"), want->files["asm.asm"]) << e.path();
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}
