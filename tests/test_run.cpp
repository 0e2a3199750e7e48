// The run's own reports (all.txt, tablex.txt) and the order of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "bench/generator.h"
#include "platform/filestore.h"
#include "run/reports.h"
#include "run/run.h"
#include "tests/stagebystage.h"

using namespace testing_support;

namespace {

const char* const kTables12 =
    "Tablica 1 - konstanti\r\n"
    "0\t300\r\n1\t301\r\n2\t302\r\n3\t303\r\n4\t304\r\n5\t305\r\n6\t306\r\n7\t307\r\n8\t308\r\n9\t3"
    "09\r\n"
    "\r\n\r\n"
    "Tablica 2 - ogranichiteli\r\n"
    "0\t$Pri\r\n1\t$Plu\r\n2\t$Min\r\n3\t$Mul\r\n4\t$Dlv\r\n5\t$Lpr\r\n6\t$Rpr\r\n7\t$Men\r\n"
    "8\t$Bol\r\n9\t$Equ\r\n10\t$MR\r\n11\t$BR\r\n12\t$Zpt\r\n13\t$Tzp\r\n14\t!"
    "\r\n15\tS\r\n16\tR\r\n"
    "17\tF\r\n18\tP\r\n19\tFun\r\n20\tPer\r\n21\tmain\r\n"
    "\r\n\r\n";

}  // namespace

TEST(Reports, TablexListsTheFourTablesExactly) {
    Pass2 s;
    inittab2(s);
    newident(s, "a");
    putat(s.tab3, s.ntab3, idd{"T0", 0, 0});
    putat(s.tab4, s.ntab4, 2);
    putat(s.tab4, s.ntab4, -7);
    EXPECT_EQ(rendertablex(snapshot(s)),
              std::string(kTables12) +
                  "Tablica 3 - identifikatorov\r\n0\ta\r\n1\tT0\r\n\r\n\r\n"
                  "Tablica 4 - znacheniya\r\n0\t2\r\n1\t-7\r\n");
}

TEST(Reports, TablexWithEmptyTablesEndsAfterTheLastHeading) {
    Pass2 s;
    inittab2(s);
    EXPECT_EQ(rendertablex(snapshot(s)),
              std::string(kTables12) +
                  "Tablica 3 - identifikatorov\r\n\r\n\r\nTablica 4 - znacheniya\r\n");
}

TEST(Reports, AllNumbersEntriesFromOne) {
    Pass2 s;
    EXPECT_EQ(renderall(snapshot(s)), "");
    addpostfix(s, {2, 21});
    addpostfix(s, {5, 0});
    addpostfix(s, {0, 36});
    addpostfix(s, {0, -1});
    EXPECT_EQ(renderall(snapshot(s)), "1\t2\t21\r\n2\t5\t0\r\n3\t0\t36\r\n4\t0\t-1\r\n");
    s.npostfix = 1;  // leftovers beyond the count are not shown
    EXPECT_EQ(renderall(snapshot(s)), "1\t2\t21\r\n");
}

// all.txt's lines over line numbers of 1 to 5 digits and entries of every size.
TEST(Reports, AllListsEveryEntry) {
    Pass2 s;
    std::mt19937 rng(7);
    for (int i = 0; i < 12000; ++i)  // line numbers from 1 digit to 5
        addpostfix(
            s, {static_cast<std::int32_t>(rng() % 6),
                static_cast<std::int32_t>(rng()) / (1 + static_cast<std::int32_t>(rng() % 1000))});
    const std::string whole = renderall(snapshot(s));
    std::string want;
    for (std::size_t i = 0; i < s.postfix.size(); ++i)
        want += std::to_string(i + 1) + '\t' + std::to_string(s.postfix[i].table) + '\t' +
                std::to_string(s.postfix[i].index) + "\r\n";
    EXPECT_EQ(whole, want);
}

TEST(Run, WritesEveryReportAndEndsWithFinich) {
    ScratchDir dir;
    auto r = runsource("# void main ( ) { int a ; scan a ; print ( a ) ; }", dir.path());
    for (const char* name : {"tab.txt", "mp.txt", "tr.txt", "all.txt", "tablex.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    ASSERT_FALSE(r->host.boxes.empty());
    EXPECT_EQ(r->host.boxes.back(), "Finich!");
    EXPECT_FALSE(r->run.srcfile.isopen());
    EXPECT_FALSE(r->run.pass1.srcfile.isopen());
}

TEST(Run, ASecondRunWithoutReopeningFailsAtTheFirstRead) {
    ScratchDir dir;
    auto r = runsource("# void main ( ) { scan a ; }", dir.path());
    r->host.boxes.clear();
    EXPECT_THROW(translaterun(r->run), platform::IoError);
    EXPECT_TRUE(r->host.boxes.empty());  // no "Finich!"
    EXPECT_TRUE(std::filesystem::exists(dir / "tr.txt"));
}

TEST(Run, ASourceDeletedBetweenThePassesEndsTheRun) {
    ScratchDir dir;
    writebytes(dir / "gone.cpp", "# void main ( ) { scan a ; }");
    ::Run r;
    platform::RecordingHost host;
    r.host = &host;
    r.outdir = dir.path();
    opensource(r, (dir / "gone.cpp").string());
    std::filesystem::remove(dir / "gone.cpp");  // pass 2 reads it again by name
    try {
        translaterun(r);
        FAIL() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.file(), (dir / "gone.cpp").string());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "all.txt"));
}

TEST(Run, ASourceChangedSinceItWasOpenedEndsTheRunAndKeepsEarlierFiles) {
    ScratchDir dir;
    auto r = runsource("# void main ( ) { int a ; scan a ; print ( a ) ; }", dir.path());
    ASSERT_EQ(r->run.record.errflag(), 0);
    std::map<std::string, std::string> earlier;
    for (const char* name : {"all.txt", "tablex.txt", "asm.asm"})
        earlier[name] = readfile(dir / name);
    const std::string src = (dir / "source.cpp").string();
    opensource(r->run, src);
    writebytes(dir / "source.cpp", "# void main ( ) { int b ; print ( b ) ; }");
    r->host.boxes.clear();
    try {
        translaterun(r->run);
        FAIL() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.sentence(), "'" + src + "' changed since it was opened; open it again");
    }
    for (const std::string& box : r->host.boxes) EXPECT_NE(box, "Finich!");
    for (const auto& [name, bytes] : earlier) EXPECT_EQ(readfile(dir / name), bytes) << name;
}

namespace {

struct Observed {
    std::vector<std::string> log, events;
    std::filesystem::path shown;
    std::map<std::string, std::string> files;
    std::int32_t errflag = 0, msgline = 0;
    std::string failure;  // the file of an input/output error, if any
};

Observed observe(const std::string& text, const std::filesystem::path& dir,
                 const std::vector<std::string>& oldlog) {
    writebytes(dir / "source.cpp", text);
    ::Run r;
    platform::RecordingHost host;
    host.log = oldlog;
    r.host = &host;
    r.outdir = dir;
    Observed o;
    try {
        opensource(r, (dir / "source.cpp").string());
        translaterun(r);
    } catch (const platform::IoError& e) {
        o.failure = e.file();
    }
    o.log = host.log;
    o.events = host.events;
    o.shown = host.shown.filename();
    o.errflag = r.record.errflag();
    o.msgline =
        static_cast<std::int32_t>(std::count_if(r.record.messages.begin(), r.record.messages.end(),
                                                [](const Delivered& m) { return !m.box; }));
    // Every file of the directory, hidden ones too, so that no temporary is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != "source.cpp")
            o.files[e.path().filename().string()] = readfile(e.path());
    return o;
}

void expectasstages(const Observed& got, const Expected& want, const std::string& what) {
    EXPECT_EQ(got.failure, "") << what;
    EXPECT_EQ(got.log, want.host.log) << what;
    EXPECT_EQ(got.events, want.host.events) << what;
    EXPECT_EQ(got.shown, want.host.shown) << what;
    EXPECT_EQ(got.errflag, want.errflag) << what;
    EXPECT_EQ(got.msgline, want.msgline) << what;
    EXPECT_EQ(got.files.size(), want.files.size()) << what;
    for (const auto& [name, bytes] : want.files)
        EXPECT_TRUE(got.files.count(name) && got.files.at(name) == bytes) << what << ": " << name;
    for (const auto& [name, bytes] : got.files)
        EXPECT_TRUE(want.files.count(name)) << what << ": " << name;
}

}  // namespace

TEST(Run, GivesWhatTheStagesGiveInTheirOrderToTheLetter) {
    std::string many = "# int f ( int x ) { return ( x * 2 ) ; } void main ( ) { int a ;";
    for (int i = 0; i < 3000; ++i)
        many += " a = f ( a ) ; if ( a > = " + std::to_string(i) + " ) { print ( a + 1 ) ; } ;";
    many += " }";
    const std::string sources[] = {
        "# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }",
        "# void main ( ) { int a ; a = b c ; }",  // pass 1 error
        "# void main ( ) { a = b ; 5 ; }",
        "# void main ( ) { int a ; a = 1 + ; }",                  // pass 2 errors only
        "# void main ( ) {\r\n a = $ b ;\r\n Q print ( a ) ; }",  // bad characters in both passes
        "# void main ( ) { x = f ( a ) + 1 ; int }",              // errors of both passes
        "",
        many,
    };
    // The log starts with lines from an earlier run, so replaced and kept lines both count; an
    // earlier asm.asm stays unless the run is free of errors.
    const std::vector<std::string> oldlog = {"old 0", "old 1", "old 2", "old 3", "old 4"};
    for (const std::string& text : sources) {
        ScratchDir dir;
        writebytes(dir / "asm.asm", "earlier");
        auto want = stagebystage(text, oldlog, {{"asm.asm", "earlier"}});
        expectasstages(observe(text, dir.path(), oldlog), *want, text.substr(0, 60));
    }
}

TEST(Run, RunsOverOneDirectoryLeaveExactlyTheSixFiles) {
    // Outputs replaced again and again, by runs with and without errors, leave nothing beside them.
    const std::string sources[] = {
        "# void main ( ) { int a ; scan a ; print ( a ) ; }",
        "# void main ( ) { int a ; a = b c ; }",
        "# void main ( ) { int b ; b = 2 ; print ( b * b ) ; }",
        "# void main ( ) { int b ; b = 2 ; print ( b * b ) ; }",
    };
    ScratchDir dir;
    std::map<std::string, std::string> files;
    for (const std::string& text : sources) {
        auto want = stagebystage(text, {}, files);
        files = want->files;
        expectasstages(observe(text, dir.path(), {}), *want, text);
    }
    std::set<std::string> want(kRunFiles.begin(), kRunFiles.end());
    want.insert("source.cpp");
    EXPECT_EQ(filesin(dir.path()), want);
}

// A run in memory on one thread gives what a run on the disk with both passes at once gives:
// the six files, the messages in order and every view of its record.
TEST(Run, InMemoryOnOneThreadGivesTheSameAsOnTheDisk) {
    // Among them sources where pass 1 fails and pass 2 gets through: no asm.asm then.
    std::vector<std::string> sources = {workedsource(),
                                        "# void main ( ) { int a ; a = b c ; }",
                                        "# void main ( ) { a = b ; 5 ; }",
                                        "# void main ( ) { int a ; a = 1 + ; }",
                                        "",
                                        "# int f ( ) { return 1 ; }\r\n\x1a trailing",
                                        benchgen::generate(400, 3).source};
    for (const std::string& text : sources) {
        ScratchDir dir;
        auto disk = runsource(text, dir.path());
        RecordRequest want;
        want.lines = want.asmtext = want.scan = true;
        want.actions = 1000;
        auto memory = runinmemory(text, want);
        EXPECT_EQ(memory->host.events, disk->host.events) << text.substr(0, 40);
        for (const char* name : kRunFiles) {
            const bool ondisk = std::filesystem::exists(dir / name);
            ASSERT_EQ(memory->store.files.count(name) == 1, ondisk) << name;
            if (ondisk) {
                EXPECT_EQ(memory->store.files[name], readfile(dir / name)) << name;
            }
        }
        const RunRecord& rec = memory->run.record;
        EXPECT_EQ(rec.asmout ? rec.asmout->text : "",
                  rec.asmwritten ? readfile(dir / "asm.asm") : "");
        EXPECT_EQ(rec.errflag(), disk->run.record.errflag());
        EXPECT_EQ(rec.messages.size(), disk->run.record.messages.size());
    }
}

// The record keeps the source as the reader gave it: up to its first byte 26.
TEST(Run, TheRecordsSourceEndsAtAByte26) {
    auto r = runinmemory("# void main ( ) { }\r\n\x1a int x ;", {});
    EXPECT_EQ(r->run.record.source(), "# void main ( ) { }\r\n");
    EXPECT_EQ(r->run.record.text->size(), 30u);
}

// What the views ask of a run, and whether its writers run on threads of their own, changes
// none of its files or messages: on the examples, the fuzz corpus, a long generated program and
// mangled ones. A run that keeps asm.asm's text and lines has the text of the file it wrote.
TEST(Run, WhatViewsAskChangesNoFile) {
    const std::string foldsback = "# void main ( ) { int a ; a = 1 ; a = * * * * * * 3 ; }";
    std::string latefunction = "#\nint first ( int a ) {\n  late = a + 1 ;\n";
    for (int i = 0; i < 20000; ++i) latefunction += "  a = a + 1 ;\n";  // a long body
    latefunction +=
        "  return ( a ) ;\n}\nint late ( int b ) {\n  return ( b ) ;\n}\n"
        "void main ( ) {\n  int x ;\n  x = late ( x ) ;\n  print ( x ) ;\n}\n";
    std::vector<std::string> sources = {workedsource(), foldsback, latefunction,
                                        benchgen::generate(3000, 7).source};
    for (const char* folder : {"examples", "fuzz/corpus"})
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder)))
            if (e.is_regular_file()) sources.push_back(readfile(e.path()));
    std::mt19937 rng(99);
    const std::string pieces[] = {"(", ")", "{", "}", ";", "=", "<", "+", "*", "if", "int"};
    for (int k = 0; k < 200; ++k) {
        std::string text = benchgen::generate(40, static_cast<std::uint64_t>(k)).source;
        for (int cuts = 1 + static_cast<int>(rng() % 3); cuts > 0; --cuts) {
            std::size_t at = rng() % text.size();
            if (rng() % 2)
                text.insert(at, " " + pieces[rng() % std::size(pieces)] + " ");
            else
                text.erase(at, 1 + rng() % 3);
        }
        sources.push_back(text);
    }
    RecordRequest lean;
    RecordRequest listed;
    listed.asmtext = listed.lines = true;
    for (const std::string& text : sources) {
        auto whole = runinmemory(text, lean);
        for (bool onethread : {true, false}) {  // the writers in step, or on threads of their own
            for (const RecordRequest* want : {&lean, &listed}) {
                auto made = runinmemory(text, *want, onethread);
                const std::string what = std::to_string(onethread) +
                                         (want == &listed ? " listed " : " ") + text.substr(0, 60);
                EXPECT_EQ(made->store.files, whole->store.files) << what;
                EXPECT_EQ(made->host.events, whole->host.events) << what;
                const RunRecord& got = made->run.record;
                ASSERT_EQ(got.asmout.has_value(), want == &listed && got.asmwritten) << what;
                if (!got.asmout) continue;
                EXPECT_EQ(got.asmout->text, made->store.files["asm.asm"]) << what;
                EXPECT_EQ(got.asmout->lines.size(),
                          static_cast<std::size_t>(
                              std::count(got.asmout->text.begin(), got.asmout->text.end(), '\n')))
                    << what;
            }
        }
    }
}

// The run reads the source, writes the grammar's three files, reads the source again (pass 2
// makes sure it is still the text judged), and puts pass 2's three files in place only once
// both verdicts are in: all three, or, when one of them failed, none (the earlier ones stay).
TEST(Run, PutsItsFilesInPlaceInOrderAndPass2sAllOrNone) {
    auto runwith = [](std::set<std::string> failing) {
        auto r = std::make_unique<testing_support::MemoryRun>();
        r->store.sources["source.cpp"] = std::make_shared<const std::string>(workedsource());
        r->store.files["all.txt"] = "earlier";
        r->store.failing = std::move(failing);
        r->run.host = &r->host;
        r->run.store = &r->store;
        for (bool onethread : {true, false}) {
            r->store.log.clear();
            r->run.onethread = onethread;
            opensource(r->run, "source.cpp");
            try {
                translaterun(r->run);
            } catch (const platform::IoError&) {
            }
        }
        return r;
    };
    const std::vector<std::string> head = {"read source.cpp", "commit tab.txt", "commit mp.txt",
                                           "commit tr.txt", "read source.cpp"};
    auto whole = runwith({});
    std::vector<std::string> want = head;
    for (const char* leaf : {"asm.asm", "all.txt", "tablex.txt"})
        want.push_back(std::string("commit ") + leaf);
    EXPECT_EQ(whole->store.log, want);
    for (const char* failing : {"asm.asm", "all.txt", "tablex.txt"}) {
        auto failed = runwith({failing});
        const std::vector<std::string>& log = failed->store.log;
        ASSERT_GE(log.size(), head.size()) << failing;
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), head) << failing;
        for (std::size_t k = head.size(); k < log.size(); ++k)
            EXPECT_TRUE(log[k].starts_with("discard ")) << failing << ": " << log[k];
        EXPECT_EQ(failed->store.files.count("asm.asm"), 0u) << failing;
        EXPECT_EQ(failed->store.files["all.txt"], "earlier") << failing;
        EXPECT_EQ(failed->store.files.count("tablex.txt"), 0u) << failing;
        EXPECT_FALSE(failed->run.record.failure.empty()) << failing;
    }
}
