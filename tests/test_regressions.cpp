// Every fuzzing seed and every kept finding goes through a whole run: each ends with its outcome,
// and the run gives what the stages give one after another (pass 1, pass 2, the writer): the
// messages in that order and the same three files of pass 2.
#include <gtest/gtest.h>

#include "shell/run.h"
#include "tests/stagebystage.h"

using namespace testing_support;

namespace {

struct Outcome {
    std::int32_t errflag = -1;
    std::vector<std::string> events;
    std::string all, tablex, asmtext;
};

Outcome runbytes(const std::string& bytes) {
    ScratchDir dir;
    writebytes(dir / "source.cpp", bytes);
    Run r;
    platform::RecordingHost host;
    r.host = &host;
    r.outdir = dir.path();
    opensource(r, (dir / "source.cpp").string());
    translaterun(r);
    return {r.errflag, host.events, readfile(dir / "all.txt"), readfile(dir / "tablex.txt"),
            readfile(dir / "asm.asm")};
}

}  // namespace

TEST(Regressions, SeedsAndFindingsEndAsTheStagesGiveThem) {
    int seen = 0;
    for (const char* folder : {"fuzz/corpus", "tests/sources"}) {
        if (!std::filesystem::exists(sourcetree(folder))) continue;
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder))) {
            const std::string bytes = readfile(e.path());
            Outcome run = runbytes(bytes);
            auto want = stagebystage(bytes);
            EXPECT_TRUE(run.errflag == 0 || run.errflag == 1) << e.path();
            EXPECT_EQ(run.errflag, want->errflag) << e.path();
            EXPECT_EQ(run.events, want->host.events) << e.path();
            EXPECT_EQ(run.all, want->files["all.txt"]) << e.path();
            EXPECT_EQ(run.tablex, want->files["tablex.txt"]) << e.path();
            EXPECT_EQ(run.asmtext, want->files["asm.asm"]) << e.path();
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}
