// Every fuzzing seed and every kept finding goes through a whole run: each ends with its outcome,
// and the run gives what the stages give one after another (pass 1, pass 2, the writer): the
// messages in that order and the same three files of pass 2.
#include <gtest/gtest.h>

#include "codegen/asmwriter.h"
#include "precedence/recognizer.h"
#include "shell/reports.h"
#include "shell/run.h"
#include "tests/support.h"
#include "translator/program.h"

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

void addevents(std::vector<std::string>& events, const Scan& s) {
    for (const Message& m : s.messages) events.push_back((m.box ? "box:" : "log:") + m.text);
}

// The stages one after another over the text in memory, as the plain order has them.
Outcome stagebystage(const std::string& bytes) {
    const Grammar& g = builtgrammar();
    Pass1 p1;
    startsource(p1, bytes);
    precparse(p1, g);
    auto p2 = std::make_unique<Pass2>();
    startsource(*p2, bytes);
    translate(*p2);
    Outcome o;
    o.errflag = p1.errflag != 0 || p2->errflag != 0 ? 1 : 0;
    addevents(o.events, p1);
    if (p1.errflag != 0) o.events.push_back("box:Sintaksis Error!");
    addevents(o.events, *p2);
    o.events.push_back("box:Finich!");
    o.all = renderall(*p2);
    o.tablex = rendertablex(*p2);
    if (o.errflag == 0) {
        ScratchDir dir;
        platform::TextWriter out;
        out.assign(dir / "asm.asm");
        out.rewrite();
        genasm(*p2, out);
        out.close();
        o.asmtext = readfile(dir / "asm.asm");
    }
    return o;
}

}  // namespace

TEST(Regressions, SeedsAndFindingsEndAsTheStagesGiveThem) {
    int seen = 0;
    for (const char* folder : {"fuzz/corpus", "tests/sources"}) {
        if (!std::filesystem::exists(sourcetree(folder))) continue;
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder))) {
            const std::string bytes = readfile(e.path());
            Outcome run = runbytes(bytes);
            Outcome want = stagebystage(bytes);
            EXPECT_TRUE(run.errflag == 0 || run.errflag == 1) << e.path();
            EXPECT_EQ(run.errflag, want.errflag) << e.path();
            EXPECT_EQ(run.events, want.events) << e.path();
            EXPECT_EQ(run.all, want.all) << e.path();
            EXPECT_EQ(run.tablex, want.tablex) << e.path();
            EXPECT_EQ(run.asmtext, want.asmtext) << e.path();
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}
