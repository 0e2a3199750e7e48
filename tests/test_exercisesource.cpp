// The generated lab programs: frozen bytes for a seed (golden files and one checksum over many
// seeds), valid sources that both passes take without a message or a warning, runs that end
// on small inputs, exactly the lines asked for, a program of its own for each seed; and the
// command line's --exercise-source, its range form and what it refuses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "exec/exec.h"
#include "run/exercisesource.h"
#include "tests/backends.h"

using namespace testing_support;

namespace {

int countof(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// FNV-1a, 64 bits: a checksum that is the same everywhere.
std::uint64_t fnv(const std::string& text, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

struct Golden {
    std::uint64_t seed;
    int lines;
    const char* file;
};
constexpr Golden kGolden[] = {
    {0, 15, "exercise_0_15.cpp"},
    {1, 13, "exercise_1_13.cpp"},
    {42, 15, "exercise_42_15.cpp"},
    {7, 30, "exercise_7_30.cpp"},
    {18446744073709551615ull, 60, "exercise_max_60.cpp"},
};

}  // namespace

// A seed a teacher kept gives the same program in every version: these bytes never change.
TEST(ExerciseSource, TheSameSeedGivesTheFrozenBytes) {
    for (const Golden& g : kGolden) {
        const std::string text = exercisesource(g.seed, g.lines);
        EXPECT_EQ(text, readfile(sourcetree("tests/golden/" + std::string(g.file)))) << g.file;
        EXPECT_EQ(text, exercisesource(g.seed, g.lines)) << g.file;
    }
    // Every seed of 0..299 at four sizes, in one number.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int lines : {13, 15, 40, 200})
        for (std::uint64_t seed = 0; seed < 300; ++seed) h = fnv(exercisesource(seed, lines), h);
    EXPECT_EQ(h, 17398083299849080073ull) << "the programs of seeds 0..299 changed";
}

// Each program is valid, translated without a message or a warning, and runs to its end on
// small inputs; it has functions with parameters, an if, scan and print, in exactly the lines
// asked for.
TEST(ExerciseSource, EveryProgramTranslatesAndRunsToItsEnd) {
    const char* inputs[] = {"0 0 0", "1 2 3", "-7 5 9", "100 -3 42", "2147483647 -2147483648 1"};
    const std::regex head(R"(^int \w+ \( int \w+( , int \w+)* \) \{$)");
    for (int lines : {13, 14, 15, 16, 20, 30, 60, 150, 1000}) {
        const std::uint64_t seeds = lines >= 150 ? 20 : 150;
        for (std::uint64_t seed = 0; seed < seeds; ++seed) {
            const std::string text = exercisesource(seed, lines);
            const std::string where =
                "seed " + std::to_string(seed) + ", " + std::to_string(lines) + " lines:\n" + text;
            ASSERT_EQ(countof(text, "\n"), lines) << where;
            ASSERT_EQ(text.back(), '\n') << where;
            const backends::Translated t = backends::translate(text);
            const RunRecord& record = t.run->run.record;
            ASSERT_TRUE(t.ok()) << where;
            EXPECT_TRUE(record.translation.warnings.empty()) << where;
            ASSERT_EQ(record.messages.size(), 1u) << where;  // "Finich!" alone
            EXPECT_TRUE(record.messages[0].box) << where;
            std::smatch m;
            std::string first = text.substr(2, text.find('\n', 2) - 2);
            EXPECT_TRUE(std::regex_match(first, m, head)) << where;
            EXPECT_GE(countof(text, "if ( "), 1) << where;
            const int scans = countof(text, "scan ");
            EXPECT_GE(scans, 1) << where;
            EXPECT_LE(scans, 3) << where;  // so that three integers are enough
            EXPECT_GE(countof(text, "print ( "), 1) << where;
            for (const char* input : inputs) {
                const backends::Interpreted ran = backends::interpret(t, input);
                EXPECT_EQ(ran.outcome.ending, exec::Ending::finished)
                    << where << "input " << input << ": " << ran.err;
                EXPECT_FALSE(ran.out.empty()) << where;
            }
        }
    }
}

// Different seeds make different programs, and not only in their names: the programs with the
// names taken out differ too.
TEST(ExerciseSource, DifferentSeedsGiveDifferentPrograms) {
    const std::regex word(R"(\b[a-z][a-z0-9]*\b)");
    for (int lines : {13, 15, 40}) {
        std::set<std::string> texts, shapes;
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const std::string text = exercisesource(seed, lines);
            texts.insert(text);
            shapes.insert(std::regex_replace(text, word, "w"));
        }
        EXPECT_EQ(texts.size(), 200u) << lines;
        EXPECT_GE(shapes.size(), 180u) << lines;
    }
}

TEST(ExerciseSource, TheCommandLineWritesAFileOrAClassSet) {
    ScratchDir dir;
    const std::string file = (dir / "lab.cpp").string();
    CliOutcome one = runcli(dir, {"--exercise-source", "42", file});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(readfile(file), exercisesource(42, 15));
    CliOutcome sized = runcli(dir, {"--exercise-source", "42", "--lines", "30", "-"});
    EXPECT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.out, exercisesource(42, 30));

    const std::string set = (dir / "class").string();
    CliOutcome many = runcli(dir, {"--exercise-source", "8-12", "--lines=20", set});
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(filesin(dir / "class"),
              (std::set<std::string>{"8.cpp", "9.cpp", "10.cpp", "11.cpp", "12.cpp"}));
    for (int seed = 8; seed <= 12; ++seed)
        EXPECT_EQ(readfile(dir / "class" / (std::to_string(seed) + ".cpp")),
                  exercisesource(static_cast<std::uint64_t>(seed), 20));
    // Again into the same directory: the files are replaced, nothing else is left.
    EXPECT_EQ(runcli(dir, {"--exercise-source", "8-9", set}).status, 0);
    EXPECT_EQ(readfile(dir / "class" / "8.cpp"), exercisesource(8, 15));
    EXPECT_EQ(filesin(dir / "class").size(), 5u);
    // One seed as a range.
    EXPECT_EQ(runcli(dir, {"--exercise-source", "3-3", (dir / "one").string()}).status, 0);
    EXPECT_EQ(filesin(dir / "one"), (std::set<std::string>{"3.cpp"}));
}

TEST(ExerciseSource, TheCommandLineRefusesWhatItCannotDo) {
    ScratchDir dir;
    const std::string file = (dir / "lab.cpp").string();
    writebytes(dir / "plain", "x");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--exercise-source", "x1", file}, "is neither a SEED"},
        {{"--exercise-source", "", file}, "is neither a SEED"},
        {{"--exercise-source", "18446744073709551616", file}, "is neither a SEED"},
        {{"--exercise-source", "1-2-3", file}, "is neither a SEED"},
        {{"--exercise-source", "5-", file}, "is neither a SEED"},
        {{"--exercise-source", "9-3", file}, "runs backwards"},
        {{"--exercise-source", "0-10000", file}, "more than 10000 seeds"},
        {{"--exercise-source", "1", "--lines", "12", file}, "--lines"},
        {{"--exercise-source", "1", "--lines", "1001", file}, "--lines"},
        {{"--exercise-source", "1", "--lines", "ten", file}, "--lines"},
        {{"--exercise-source", "1"}, "writes one FILE; none given"},
        {{"--exercise-source", "1-4", file, file}, "writes one DIR; 2 given"},
        {{"--exercise-source", "1-4", "-"}, "not to standard output"},
        {{"--exercise-source", "1", "--html", "p.html", file}, "no other option but --lines"},
        {{"--exercise-source", "1", "-C", "/tmp", file}, "no other option but --lines"},
        {{"--lines", "20", file}, "--lines has no effect without --exercise-source"},
    };
    for (const Case& c : cases) {
        const CliOutcome o = runcli(dir, c.args);
        EXPECT_EQ(o.status, 2) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Run 'ctrans --help'"), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.says;
    }
    // A file error is told as one: a directory where the file should be, a file where the
    // directory should be.
    const CliOutcome intodir = runcli(dir, {"--exercise-source", "1", dir.path().string()});
    EXPECT_EQ(intodir.status, 2);
    EXPECT_NE(intodir.err.find("ctrans: '"), std::string::npos) << intodir.err;
    const CliOutcome ontofile = runcli(dir, {"--exercise-source", "1-2", (dir / "plain").string()});
    EXPECT_EQ(ontofile.status, 2);
    EXPECT_NE(ontofile.err.find("cannot make the directory"), std::string::npos) << ontofile.err;
}
