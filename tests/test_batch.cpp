// ctrans with several sources: a directory per source, one line each on standard output in the
// order given, messages.txt, the JSON summary, exit status; usage errors that write nothing;
// and one source as before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A whole program in the accepted form, "#" first and then main. The first test expects it to give
// no message and no warning, so other cases use it where the text itself must not matter.
const char* const kGood = "# void main ( ) { int a ; scan a ; print ( a ) ; }";
// A bad character (a box, twice: once per pass) and an error of each pass on line 3.
const char* const kFaulty = "# void main ( ) {\r\n a = b ;\r\n $ }";
// The text of one run on kFaulty. A batch puts it into messages.txt, a single source sends it to
// standard error. It has five lines, yet the batch reports 2 errors: the summary lists Error1 and
// stat nst=3, not the two lines about the box or the Sintaksis line.
const char* const kFaultyMessages =
    "Nedopustimiy simvol v stroke 3\nError1\nSintaksis Error!\nNedopustimiy simvol v stroke 3\n"
    "stat nst=3\n";

// A source's own directory in a batch: the files of its run and messages.txt.
std::set<std::string> sourcedirfiles(bool witherrors) {
    // Starts from the files of a run, adds the one a batch adds, and takes asm.asm away for a
    // source with errors, since such a run leaves none.
    std::set<std::string> names(kRunFiles.begin(), kRunFiles.end());
    names.insert("messages.txt");
    if (witherrors) names.erase("asm.asm");
    return names;
}

// Compared as whole sets, so a file too many in a directory fails a test as surely as a missing
// one.
const std::set<std::string> kGoodFiles = sourcedirfiles(false);
const std::set<std::string> kFaultyFiles = sourcedirfiles(true);

// The tail is the system's wording for ENOENT, and the path is quoted as it was given. The line on
// standard output and the summary's error field both have to match this one sentence.
std::string nosuchfile(const fs::path& p) {
    std::string sentence = "'";  // built piecewise: GCC 12 warns falsely on a chain of +
    sentence += p.string();
    sentence += "': cannot open for reading: No such file or directory";
    return sentence;
}

}  // namespace

// One source for each of the exit values 0, 1 and 2 in one command: the status is the largest of
// them, and the missing file does not keep the other two from being written.
TEST(Batch, ValidFaultyAndMissingSourcesEachGetTheirLineFilesAndSummary) {
    ScratchDir dir;
    fs::create_directory(dir / "out");
    writebytes(dir / "good.cpp", kGood);
    writebytes(dir / "faulty.cpp", kFaulty);
    CliOutcome o = runcli(dir, {"-C", (dir / "out").string(), "-j", "2", "--summary",
                                (dir / "summary.json").string(), (dir / "good.cpp").string(),
                                (dir / "faulty.cpp").string(), (dir / "missing.cpp").string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "good: ok\n"
              "faulty: 2 errors (first: Error1, line 3)\n"
              "missing: file error: " +
                  nosuchfile(dir / "missing.cpp") + "\n");

    // A source that cannot be opened gets no directory, so missing is absent here.
    EXPECT_EQ(filesin(dir / "out"), (std::set<std::string>{"good", "faulty"}));
    EXPECT_EQ(filesin(dir / "out" / "good"), kGoodFiles);
    EXPECT_EQ(filesin(dir / "out" / "faulty"), kFaultyFiles);
    EXPECT_EQ(readfile(dir / "out" / "good" / "messages.txt"), "");
    EXPECT_EQ(readfile(dir / "out" / "faulty" / "messages.txt"), kFaultyMessages);

    // Source paths and the error sentence hold the scratch directory's name, so they are filled in
    // after parsing. The comparison ignores the order of keys in an object, but the array has to
    // follow the order of the sources.
    json expected = json::parse(R"([
      {"name": "good", "status": "ok", "exit": 0, "messages": [], "warnings": []},
      {"name": "faulty", "status": "errors", "exit": 1,
       "messages": [{"text": "Error1", "line": 3}, {"text": "stat nst=3", "line": 3}],
       "warnings": []},
      {"name": "missing", "status": "file error", "exit": 2, "messages": [], "warnings": []}
    ])");
    expected[0]["source"] = (dir / "good.cpp").string();
    expected[1]["source"] = (dir / "faulty.cpp").string();
    expected[2]["source"] = (dir / "missing.cpp").string();
    expected[2]["error"] = nosuchfile(dir / "missing.cpp");
    EXPECT_EQ(json::parse(readfile(dir / "summary.json")), expected);
    EXPECT_EQ(filesin(dir.path()),
              (std::set<std::string>{"out", "good.cpp", "faulty.cpp", "summary.json"}));
}

TEST(Batch, UsageErrorsWriteNothing) {
    ScratchDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directory(dir / "out");
    const std::string p = (dir / "a" / "p.cpp").string(), q = (dir / "b" / "q.cpp").string();
    writebytes(p, kGood);
    writebytes(q, kGood);
    writebytes(dir / "b" / "p.cpp", kGood);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The first two cases clash on the name p: once from files in different directories, once from
    // a/p, which does not exist, so the clash is found from the names alone.
    const Case cases[] = {
        {{p, (dir / "b" / "p.cpp").string()}, "would both write into 'p'"},
        {{p, q, (dir / "a" / "p").string()}, "would both write into 'p'"},
        {{"--trace", (dir / "t.txt").string(), p, q}, "take a single SOURCE"},
        {{"--html", (dir / "t.html").string(), p, q}, "take a single SOURCE"},
        {{"--native", p, q}, "take a single SOURCE"},
        {{"--summary", (dir / "s.json").string(), p}, "--summary needs several SOURCEs"},
        {{"-j", "0", p, q}, "-j"},
    };
    // The cases share one scratch directory, which works because each has to leave it as it was; a
    // file left behind would also fail the cases after it.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-C", (dir / "out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliOutcome o = runcli(dir, args);
        EXPECT_EQ(o.status, 2) << c.says;
        // rfind from position 0 can match at the start alone, so this is a prefix test.
        EXPECT_EQ(o.err.rfind("ctrans: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << c.says;
        EXPECT_TRUE(fs::is_empty(dir / "out")) << c.says;
        EXPECT_EQ(filesin(dir.path()), (std::set<std::string>{"a", "b", "out"})) << c.says;
    }
}

TEST(Batch, ADirectoryAsSourceOrAnUnusableOutputDirectoryFailsOnlyThatOne) {
    ScratchDir dir;
    fs::create_directories(dir / "out");
    fs::create_directory(dir / "lib");
    writebytes(dir / "good.cpp", kGood);
    writebytes(dir / "blocked.cpp", kGood);
    // A regular file under the name of the output directory makes creating it fail with ENOTDIR.
    // The test ends by checking that the file kept its text.
    writebytes(dir / "out" / "blocked", "a file where its directory would go");
    CliOutcome o = runcli(dir, {"-C", (dir / "out").string(), (dir / "lib").string() + "/",
                                (dir / "good.cpp").string(), (dir / "blocked.cpp").string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "lib: file error: '" + (dir / "lib").string() +
                         "/': cannot read: Is a directory\n"
                         "good: ok\n"
                         "blocked: file error: '" +
                         (dir / "out" / "blocked").string() +
                         "': cannot make the directory: Not a directory\n");
    EXPECT_EQ(filesin(dir / "out"), (std::set<std::string>{"good", "blocked"}));
    EXPECT_EQ(filesin(dir / "out" / "good"), kGoodFiles);
    EXPECT_EQ(readfile(dir / "out" / "blocked"), "a file where its directory would go");
}

TEST(Batch, OneSourceWritesIntoTheDirectoryItselfAndMessagesToStandardError) {
    ScratchDir dir;
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "many");
    writebytes(dir / "faulty.cpp", kFaulty);
    writebytes(dir / "good.cpp", kGood);
    CliOutcome one = runcli(dir, {"-C", (dir / "one").string(), (dir / "faulty.cpp").string()});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, "");
    EXPECT_EQ(one.err, kFaultyMessages);
    // A single source has no messages.txt, since the same text went to standard error.
    std::set<std::string> runfiles = kFaultyFiles;
    runfiles.erase("messages.txt");
    EXPECT_EQ(filesin(dir / "one"), runfiles);

    // The batch writes the very same files, one level down.
    CliOutcome many = runcli(dir, {"-C", (dir / "many").string(), (dir / "faulty.cpp").string(),
                                   (dir / "good.cpp").string()});
    EXPECT_EQ(many.status, 1);
    for (const std::string& name : runfiles)
        EXPECT_EQ(readfile(dir / "one" / name), readfile(dir / "many" / "faulty" / name)) << name;
}

// The summary names what makes an accepted text no whole program.
TEST(Batch, TheSummaryListsEachSourcesWarnings) {
    ScratchDir dir;
    fs::create_directory(dir / "out");
    writebytes(dir / "nohash.cpp", "void main ( ) { int a ; a = 1 ; }");
    writebytes(dir / "token.cpp", "}");
    writebytes(dir / "call.cpp", "#\nvoid main ( ) {\nint a ;\na = f ( a ) ;\n}");
    // With "-" the summary goes to standard output, and parsing all of o.out shows that no batch
    // line is mixed into it. Warnings leave the status at 0.
    CliOutcome o = runcli(dir, {"-C", (dir / "out").string(), "--summary", "-",
                                (dir / "nohash.cpp").string(), (dir / "token.cpp").string(),
                                (dir / "call.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err;
    const json summary = json::parse(o.out);
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0]["warnings"], json::parse(R"([{"kind": "nohash", "line": 1}])"));
    EXPECT_EQ(summary[1]["warnings"],
              json::parse(R"([{"kind": "nohash", "line": 1}, {"kind": "nomain", "line": 0}])"));
    EXPECT_EQ(summary[2]["warnings"],
              json::parse(R"([{"kind": "undefinedcall", "line": 4, "name": "f"}])"));
}
