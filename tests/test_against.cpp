// Two runs compared: pairs of texts with known differences (a changed line, an added one, a
// removed one, a line added before many others, the same text), the counts of each line that
// differs checked against the runs' own records, the marked rows against the lists, the
// outputs line by line; and ctrans --against on the command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"
#include "views/against.h"
#include "views/page.h"

using namespace testing_support;

namespace {

// Stages in the order of LineDifference::counts.
enum { kLexemes, kTables, kSteps, kEntries, kTriads, kAsm, kMessages };
// Lists in the order of Comparison::marks.
enum { kStream, kTab3, kTab4, kTrace, kPostfix, kTriadList, kAsmList, kMessageList };

const std::string kBase =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a + 1 ;\nprint ( b ) ;\n}\n";
const std::string kMinus =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a - 1 ;\nprint ( b ) ;\n}\n";
const std::string kMore =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a ;\nb = a + 1 ;\nprint ( b ) ;\n}\n";

struct Pair {
    std::unique_ptr<MemoryRun> now, old;
    Comparison c;
};

Pair compare(const std::string& old, const std::string& now, const std::string& input = "") {
    RecordRequest want = pagerequest();
    if (!input.empty()) {
        want.input = std::make_shared<const std::string>(input);
        want.steps = kPageEntries;
    }
    Pair p{runinmemory(now, want), runinmemory(old, want), {}};
    p.c = comparerecords(p.now->run.record, p.old->run.record);
    return p;
}

// The pass-1 actions on line `line`.
std::vector<TraceStep> stepson(const RunRecord& r, std::int32_t line) {
    std::vector<TraceStep> out;
    for (const TraceStep& s : r.actions->steps)
        if (s.line == line) out.push_back(s);
    return out;
}

std::vector<std::string> asmlines(const RunRecord& r) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < r.asmout->text.size();) {
        const std::size_t end = r.asmout->text.find("\r\n", at);
        out.push_back(r.asmout->text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

}  // namespace

TEST(Against, TheSameTextDiffersNowhere) {
    for (const std::string& text :
         {kBase, workedsource(), std::string("#\nvoid main ( ) {\na = b c ;\n}\n")}) {
        const Pair p = compare(text, text);
        EXPECT_TRUE(p.c.differences.empty());
        EXPECT_TRUE(p.c.gone.empty());
        for (const auto& m : p.c.marks) EXPECT_TRUE(m.empty());
        ASSERT_EQ(p.c.lines.size(), p.c.oldlines.size());
        for (const AlignedLine& l : p.c.lines) {
            EXPECT_EQ(l.change, LineChange::same);
            EXPECT_EQ(l.now, l.old);
        }
    }
}

// "+" and "-" are read alike by every stage: what differs is the operator alone, in each stage
// once, and in pass 1 every step that had it as its input and the reduce by its own rule (the
// two lines' steps pair up one to one).
TEST(Against, AChangedLineCountsWhatChangedInEachStage) {
    const Pair p = compare(kBase, kMinus);
    ASSERT_EQ(p.c.differences.size(), 1u);
    const LineDifference& d = p.c.differences[0];
    EXPECT_EQ(d.line.change, LineChange::changed);
    EXPECT_EQ(d.line.now, 5);
    EXPECT_EQ(d.line.old, 5);
    const std::vector<TraceStep> was = stepson(p.old->run.record, 5),
                                 is = stepson(p.now->run.record, 5);
    ASSERT_EQ(was.size(), is.size());
    std::int64_t plus = 0;
    for (std::size_t k = 0; k < was.size(); ++k)
        plus += was[k].input != is[k].input || was[k].rule != is[k].rule;
    EXPECT_EQ(plus, 6);  // 5 with "+" as the input, the reduce by rule 21 now rule 22
    const std::array<std::int64_t, kStages> counts = {1, 0, plus, 1, 1, 1, 0};
    EXPECT_EQ(d.counts, counts);
    // Each mark is a changed entry of line 5, with the old entry's text.
    ASSERT_EQ(p.c.marks[kAsmList].size(), 1u);
    const EntryMark& m = p.c.marks[kAsmList][0];
    EXPECT_TRUE(m.changed);
    EXPECT_EQ(asmlines(p.now->run.record)[m.index], "sub bl, cl");
    EXPECT_EQ(m.was, "add bl, cl");
    EXPECT_EQ(p.now->run.record.asmout->lines[m.index], 5);
    ASSERT_EQ(p.c.marks[kStream].size(), 1u);
    EXPECT_EQ(p.c.marks[kStream][0].was, "$Plu");
    EXPECT_EQ(p.now->run.record.translation.lexemes[p.c.marks[kStream][0].index].table, 2);
    ASSERT_EQ(p.c.marks[kTriadList].size(), 1u);
    EXPECT_EQ(p.c.marks[kTriadList][0].was, "T0 = a $Plu 1");
    EXPECT_EQ(p.c.marks[kTrace].size(), static_cast<std::size_t>(plus));
    for (const EntryMark& t : p.c.marks[kTrace]) {
        EXPECT_TRUE(t.changed);
        const TraceStep& s = p.now->run.record.actions->steps[t.index];
        EXPECT_TRUE(s.input == '-' || s.rule == 22) << t.index;
    }
    EXPECT_TRUE(p.c.gone.empty());
}

// A line added before others moves every later asm line, entry and step, and yet the later
// lines, aligned with theirs, differ nowhere; removed, the same line is told by its old number.
TEST(Against, AnAddedOrRemovedLineIsTheOnlyDifference) {
    const Pair added = compare(kBase, kMore);
    ASSERT_EQ(added.c.differences.size(), 1u);
    const LineDifference& d = added.c.differences[0];
    EXPECT_EQ(d.line.change, LineChange::added);
    EXPECT_EQ(d.line.now, 5);
    EXPECT_EQ(d.line.old, 0);
    EXPECT_EQ(d.counts[kLexemes], 4);  // b = a ;
    EXPECT_EQ(d.counts[kTriads], 0);
    EXPECT_EQ(d.counts[kMessages], 0);
    // Every entry of the line is marked added, and no other.
    const RunRecord& now = added.now->run.record;
    std::size_t online = 0;
    for (std::int32_t line : now.asmout->lines) online += line == 5;
    EXPECT_EQ(d.counts[kAsm], static_cast<std::int64_t>(online));
    ASSERT_EQ(added.c.marks[kAsmList].size(), online);
    for (const EntryMark& m : added.c.marks[kAsmList]) {
        EXPECT_FALSE(m.changed);
        EXPECT_EQ(now.asmout->lines[m.index], 5);
    }
    // print's asm lines came later by the added line's.
    const auto oldasm = asmlines(added.old->run.record), newasm = asmlines(now);
    EXPECT_EQ(newasm.size(), oldasm.size() + online);
    EXPECT_EQ(std::find(newasm.begin(), newasm.end(), "mov ah,9") - newasm.begin(),
              std::find(oldasm.begin(), oldasm.end(), "mov ah,9") - oldasm.begin() +
                  static_cast<std::ptrdiff_t>(online));
    const std::vector<std::pair<std::int32_t, std::int32_t>> aligned = {
        {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 5}, {7, 6}, {8, 7}};
    ASSERT_EQ(added.c.lines.size(), aligned.size());
    for (std::size_t k = 0; k < aligned.size(); ++k) {
        EXPECT_EQ(added.c.lines[k].now, aligned[k].first);
        EXPECT_EQ(added.c.lines[k].old, aligned[k].second);
    }

    const Pair removed = compare(kMore, kBase);
    ASSERT_EQ(removed.c.differences.size(), 1u);
    const LineDifference& r = removed.c.differences[0];
    EXPECT_EQ(r.line.change, LineChange::removed);
    EXPECT_EQ(r.line.now, 0);
    EXPECT_EQ(r.line.old, 5);
    EXPECT_EQ(r.counts, d.counts);  // what the line gave, now gone
    for (const auto& m : removed.c.marks) EXPECT_TRUE(m.empty());
    std::vector<std::string> lexemes;
    for (const GoneEntry& g : removed.c.gone) {
        EXPECT_EQ(g.oldline, 5);
        if (g.list == kStream) lexemes.push_back(g.text);
    }
    EXPECT_EQ(lexemes, (std::vector<std::string>{"b", "$Pri", "a", "$Tzp"}));
}

// An error made on a line: its message is a difference of that line, and so is every asm line
// the old run had (the new one writes none).
TEST(Against, AnErrorLosesTheAssembly) {
    const std::string bad =
        "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a + + 1 ;\nprint ( b ) ;\n}\n";
    const Pair p = compare(kBase, bad);
    ASSERT_FALSE(p.now->run.record.asmwritten);
    std::int64_t asmgone = 0, messages = 0;
    for (const LineDifference& d : p.c.differences) {
        asmgone += d.counts[kAsm];
        messages += d.counts[kMessages];
    }
    EXPECT_EQ(asmgone, static_cast<std::int64_t>(asmlines(p.old->run.record).size()));
    // The old run's one message, the box at the end, is the new one's last too: Error1 and the
    // box after pass 1 are what came.
    ASSERT_EQ(p.old->run.record.messages.size(), 1u);
    EXPECT_EQ(p.now->run.record.messages.back().text, p.old->run.record.messages[0].text);
    EXPECT_EQ(messages, static_cast<std::int64_t>(p.now->run.record.messages.size()) - 1);
    const auto at5 = std::find_if(p.c.differences.begin(), p.c.differences.end(),
                                  [](const LineDifference& d) { return d.line.now == 5; });
    ASSERT_NE(at5, p.c.differences.end());
    EXPECT_EQ(at5->line.change, LineChange::changed);
    EXPECT_EQ(at5->counts[kMessages], 1);  // Error1
    EXPECT_EQ(at5->counts[kLexemes], 3);   // the second "+", then "1" and T0 a place later
}

TEST(Against, OutputsLineByLine) {
    const Pair p = compare(kBase, kMinus, "5\n");
    ASSERT_TRUE(p.c.outputs);
    EXPECT_EQ(p.c.outputdiffer, 1);
    ASSERT_EQ(p.c.output.size(), 1u);
    EXPECT_EQ(p.c.output[0].change, LineChange::changed);
    EXPECT_EQ(p.c.output[0].text, "4");
    EXPECT_EQ(p.c.output[0].was, "6");
    const Pair same = compare(kBase, kMore, "5\n");
    EXPECT_EQ(same.c.outputdiffer, 0);
    EXPECT_FALSE(compare(kBase, kMinus).c.outputs);
}

TEST(Against, CommandLine) {
    ScratchDir dir;
    writebytes(dir / "old.cpp", kBase);
    writebytes(dir / "new.cpp", kMinus);
    const std::string d = dir.path().string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--against", d + "/old.cpp", d + "/new.cpp"}, 2, "ctrans: --against needs --html\n"},
        {{"--html", d + "/p.html", "--against", d + "/missing.cpp", d + "/new.cpp"},
         2,
         "ctrans: '" + d + "/missing.cpp': "},
        {{"--html", d + "/old.cpp", "--against", d + "/old.cpp", d + "/new.cpp"},
         2,
         "not written: it is the --against file"},
        {{"--html", d + "/p.html", "--against", d + "/old.cpp", d + "/new.cpp"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-C", d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliOutcome out = runcli(dir, args);
        EXPECT_EQ(out.status, c.status) << c.args[1];
        EXPECT_NE(out.err.find(c.err), std::string::npos) << out.err;
    }
    // Nothing of the old run was told or written: its text is as it was, the six files are the
    // new run's, and the page holds the comparison.
    EXPECT_EQ(readfile(dir / "old.cpp"), kBase);
    EXPECT_NE(readfile(dir / "asm.asm").find("sub bl, cl"), std::string::npos);
    const std::string page = readfile(dir / "p.html");
    EXPECT_NE(page.find("\"against\":{\"old\":{\"name\":\"old.cpp\""), std::string::npos);
}

// Of lines removed and added together, those that share the most words are changes of one
// another; the others are removed and added.
TEST(Against, LinesPairByWhatTheyShare) {
    struct Case {
        std::string old, now;
        std::vector<std::tuple<std::int32_t, std::int32_t, LineChange>> lines;
    };
    using L = LineChange;
    const Case cases[] = {
        {"#\nscan a ;\nb = a + 1 ;\n}\n",
         "#\nb = a - 1 ;\n}\n",
         {{1, 1, L::same}, {0, 2, L::removed}, {2, 3, L::changed}, {3, 4, L::same}}},
        {"#\nb = a + 1 ;\n}\n",
         "#\nscan a ;\nb = a - 1 ;\n}\n",
         {{1, 1, L::same}, {2, 0, L::added}, {3, 2, L::changed}, {4, 3, L::same}}},
        {"#\n{\n}\n",
         "#\n5 ;\n}\n",
         {{1, 1, L::same}, {0, 2, L::removed}, {2, 0, L::added}, {3, 3, L::same}}},
        {"#\nx ;\ny ;\n",
         "#\nu ;\nv ;\n",
         {{1, 1, L::same}, {2, 2, L::changed}, {3, 3, L::changed}}},
    };
    for (const Case& c : cases) {
        const Pair p = compare(c.old, c.now);
        std::vector<std::tuple<std::int32_t, std::int32_t, LineChange>> got;
        for (const AlignedLine& l : p.c.lines) got.emplace_back(l.now, l.old, l.change);
        EXPECT_EQ(got, c.lines) << c.now;
    }
}
