// The batch beyond the six files: each source's page (--html-dir), its program's run on one
// input (--exec, --input) into DIR/NAME/output.txt, its tests (--tests) on standard error and in
// the summary, the class overview (--report); the refusals that keep every output off a source,
// a file of the batch and one another.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Prints the sum and the quotient of two numbers it reads.
const char* const kGood =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nscan b ;\nprint ( a + b ) ;\n"
    "print ( a / b ) ;\n}\n";
// Prints the difference where the sum is expected.
const char* const kWrong =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nscan b ;\nprint ( a - b ) ;\n"
    "print ( a / b ) ;\n}\n";
const char* const kFaulty = "#\nvoid main ( ) {\na = b c ;\n}\n";
// Has no "#", so it is accepted with the nohash warning. It reads one number and prints it back:
// from the test input "4 2" it prints 4 where 6 is expected.
const char* const kWarned = "void main ( ) {\nint a ;\nscan a ;\nprint ( a ) ;\n}\n";

// One batch ready to run, in a scratch directory of its own: four sources, empty directories for
// output and pages, two tests and an input file. The indices 0 to 3 in the tests below rely on the
// order of the sources: good, wrong, faulty, warned.
struct Class {
    ScratchDir dir;
    std::vector<std::string> sources;
    Class() {
        // The first pair names its type because the loop deduces the element type from it; the
        // bare braces that follow would give none.
        for (auto [name, text] : {std::pair{"good", kGood}, {"wrong", kWrong}, {"faulty", kFaulty},
                                  {"warned", kWarned}}) {
            writebytes(dir / (std::string(name) + ".cpp"), text);
            sources.push_back((dir / (std::string(name) + ".cpp")).string());
        }
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "pages");
        fs::create_directories(dir / "t");
        // A test is an .in file and the .out file of the same name. Sum and quotient: 4 2 gives 6
        // and 2, 1 1 gives 2 and 1. kWrong starts with 4 - 2 = 2 and 1 - 1 = 0 instead.
        writebytes(dir / "t" / "one.in", "4 2\n");
        writebytes(dir / "t" / "one.out", "6\n2\n");
        writebytes(dir / "t" / "two.in", "1 1\n");
        writebytes(dir / "t" / "two.out", "2\n1\n");
        writebytes(dir / "in.txt", "9 3\n");
    }
    // Puts the options between the fixed arguments and the four sources, so a test states just
    // what differs. Output goes to out, which the refusal test then expects to stay empty.
    CliOutcome run(std::vector<std::string> options) const {
        std::vector<std::string> args = {"-C", (dir / "out").string(), "-j", "2"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), sources.begin(), sources.end());
        return runcli(dir, args);
    }
};

}  // namespace

TEST(BatchViews, PagesOutputsTestsAndTheOverview) {
    Class c;
    CliOutcome o = c.run({"--html-dir", (c.dir / "pages").string(), "--exec", "--input",
                          (c.dir / "in.txt").string(), "--tests", (c.dir / "t").string(),
                          "--summary", (c.dir / "sum.json").string(), "--report",
                          (c.dir / "class.html").string()});
    EXPECT_EQ(o.status, 1);
    // The lines of the batch stay as they were; the tests go to standard error.
    EXPECT_EQ(o.out,
              "good: ok\nwrong: ok\nfaulty: 3 errors (first: Error1, line 3)\nwarned: ok\n");
    EXPECT_EQ(o.err,
              "good: test one: passed\ngood: test two: passed\ngood: tests: 2 passed of 2\n"
              "wrong: test one: failed: line 1 of the output: expected '6', got '2'\n"
              "wrong: test two: failed: line 1 of the output: expected '2', got '0'\n"
              "wrong: tests: 0 passed of 2\n"
              "faulty: tests: not run: the source has errors\n"
              "warned: test one: failed: line 1 of the output: expected '6', got '4'\n"
              "warned: test two: failed: line 1 of the output: expected '2', got '1'\n"
              "warned: tests: 0 passed of 2\n");
    for (const char* name : {"good", "wrong", "faulty", "warned"}) {
        SCOPED_TRACE(name);
        const std::string page = readfile(c.dir / "pages" / (std::string(name) + ".html"));
        EXPECT_NE(page.find("\"tests\":{"), std::string::npos);
    }
    // From the input 9 3: 9 + 3 = 12 and 9 / 3 = 3, while kWrong gives 9 - 3 = 6.
    EXPECT_EQ(readfile(c.dir / "out" / "good" / "output.txt"), "12\n3\n");
    EXPECT_EQ(readfile(c.dir / "out" / "wrong" / "output.txt"), "6\n3\n");
    EXPECT_FALSE(fs::exists(c.dir / "out" / "faulty" / "output.txt"));
    // What a single run prints on standard error, in messages.txt.
    EXPECT_EQ(readfile(c.dir / "out" / "good" / "messages.txt"),
              "test one: passed\ntest two: passed\ntests: 2 passed of 2\n");

    const json summary = json::parse(readfile(c.dir / "sum.json"));
    // ASSERT, not EXPECT: indexing a const json array past its end is undefined, so the test has
    // to stop here if the count is wrong.
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(summary[0]["testspassed"], 2);
    EXPECT_EQ(summary[1]["tests"][0],
              json::parse(R"({"name":"one","result":"output","line":1,"expected":"6","got":"2"})"));
    EXPECT_EQ(summary[2]["testsnotrun"], "errors");
    EXPECT_EQ(summary[2]["firsterror"]["line"], 3);
    EXPECT_EQ(summary[2]["firsterror"]["words"]["key"], "error1");
    EXPECT_EQ(summary[0]["execution"], json::parse(R"({"ending":"finished","status":0,"message":""})"));
    EXPECT_EQ(summary[3]["page"], "pages/warned.html");

    const std::string report = readfile(c.dir / "class.html");
    std::smatch m;
    // The capture ends at the first "<", so the match also requires that the embedded JSON holds
    // no raw "<", which could close the script early.
    ASSERT_TRUE(std::regex_search(report, m,
                                  std::regex("<script id=\"ctrans-overview\" type=\"application/json\">"
                                             "([^<]*)</script>")));
    const json data = json::parse(m[1].str());
    EXPECT_EQ(data["pages"], true);
    ASSERT_EQ(data["sources"].size(), 4u);
    const json& faulty = data["sources"][2];
    EXPECT_EQ(faulty["status"], "errors");
    // The cells by their lexemes, as the page names them.
    const json& params = faulty["row"]["first"]["words"]["params"];
    // The first error of faulty names the two lexemes that met: b on top and c in the input.
    EXPECT_EQ(params["top"], json::parse(R"([{"key":"kind.identifier","params":{}}," ",{"code":"b"}])"));
    EXPECT_EQ(params["input"], json::parse(R"([{"key":"kind.identifier","params":{}}," ",{"code":"c"}])"));
    EXPECT_EQ(data["sources"][3]["row"]["warnings"][0]["kind"], "nohash");
    EXPECT_EQ(data["sources"][3]["row"]["firstlexeme"], "void");
    EXPECT_EQ(data["sources"][1]["row"]["tests"], json::parse(R"({"run":2,"passed":0,"notrun":"","refusal":""})"));
}

TEST(BatchViews, RefusedBeforeAnythingRuns) {
    Class c;
    const std::string pages = (c.dir / "pages").string();
    struct Refused {
        std::vector<std::string> options;
        std::string err;
    };
    // The whole text of standard error is compared. Names are refused before the files exist:
    // out/good/output.txt is reserved although --exec is not given, and with --html-dir set to the
    // scratch directory the page of good would be the same good.html as the report.
    const Refused cases[] = {
        {{"--html-dir", (c.dir / "nowhere").string()},
         "ctrans: --html-dir '" + (c.dir / "nowhere").string() +
             "' does not exist or is not a directory\n"},
        {{"--input", (c.dir / "in.txt").string()},
         "ctrans: --input is read by --exec and --html-dir only\n"},
        {{"--exec", "--input", c.dir.path().string()},
         "ctrans: '" + c.dir.path().string() +
             "': not a regular file: every program of a batch reads it whole\n"},
        {{"--report", c.sources[1]},
         "ctrans: '" + c.sources[1] + "': not written: it is a source of the batch\n"},
        {{"--report", (c.dir / "out" / "good" / "output.txt").string()},
         "ctrans: '" + (c.dir / "out" / "good" / "output.txt").string() +
             "': not written: it is a file the batch writes\n"},
        {{"--html-dir", c.dir.path().string(), "--report", (c.dir / "good.html").string()},
         "ctrans: '" + (c.dir / "good.html").string() +
             "': not written: it is the --report page\n"},
        {{"--html-dir", pages, "--summary", (c.dir / "pages" / "good.html").string()},
         "ctrans: '" + (c.dir / "pages" / "good.html").string() +
             "': not written: it is the --summary file\n"},
        {{"--trace", "x"}, "ctrans: --trace, --tree, --listing, --html, --native, --run and "
                           "--exec-trace take a single SOURCE\n"},
    };
    for (const Refused& r : cases) {
        CliOutcome o = c.run(r.options);
        EXPECT_EQ(o.status, 2) << r.err;
        EXPECT_EQ(o.err, r.err);
        EXPECT_EQ(filesin(c.dir / "out"), std::set<std::string>{}) << r.err;
    }
}

TEST(BatchViews, SingleSourceRefusesTheBatchOptions) {
    Class c;
    // Calls runcli itself, since run would append all four sources and make it a batch.
    CliOutcome o = runcli(c.dir, {"-C", (c.dir / "out").string(), "--report",
                                  (c.dir / "r.html").string(), c.sources[0]});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "ctrans: --html-dir and --report need several SOURCEs\n");
}
