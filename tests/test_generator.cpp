// The benchmark generator: the same texts for the same seed, about the asked number of lines,
// sources that both passes accept without a message, and C twins that tcc and gcc compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

// The generator is one small library-free file; the test compiles it in.
#include "bench/generator.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

std::int64_t countlines(const std::string& text, const std::string& end) {
    std::int64_t n = 0;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) ++n;
    return n;
}

bool hascompiler(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(Generator, SameSeedSameTextsOtherSeedOtherTexts) {
    benchgen::Program a = benchgen::generate(3000, 5);
    benchgen::Program b = benchgen::generate(3000, 5);
    benchgen::Program c = benchgen::generate(3000, 6);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.twin, b.twin);
    EXPECT_NE(a.source, c.source);
}

TEST(Generator, GivesAboutTheAskedLinesInBothTexts) {
    for (std::int64_t want : {12, 100, 1000, 10000}) {
        benchgen::Program p = benchgen::generate(want, 3);
        EXPECT_GE(p.lines, want);
        EXPECT_LE(p.lines, want + 20) << want;
        EXPECT_EQ(countlines(p.source, "\r\n"), p.lines);
        // The twin has one line more: the library declarations, variables and runtime.
        EXPECT_EQ(countlines(p.twin, "\n"), p.lines + 1);
        EXPECT_EQ(p.source.rfind("#\r\n", 0), 0u);
        EXPECT_EQ(p.twin.rfind("#\n", 0), 0u);
        EXPECT_NE(p.source.find("void main ( ) {"), std::string::npos);
        EXPECT_NE(p.twin.find("int main(void) {"), std::string::npos);
    }
}

TEST(Generator, UsesEveryStatementComparisonAndFunctionShape) {
    benchgen::Program p = benchgen::generate(2000, 1);
    for (const char* piece : {"scan ", "print ( ", "return ( ", "if ( ", " == ", " > ",
                              " >= ", " < ", " <= ", " + ", " - ", " * ", " / ", "( ( "}) {
        EXPECT_NE(p.source.find(piece), std::string::npos) << piece;
    }
    for (const char* shape : {
             R"(int f[0-9]+ \( \) \{)",                                             // no parameters
             R"(int f[0-9]+ \( int p0 , int p1 , int p2 , int p3 , int p4 \) \{)",  // five
             R"(= f[0-9]+ \( [a-z0-9]+ , [a-z0-9]+ \) ;)",       // calls with two
             R"(= f[0-9]+ \( [a-z0-9]+( , [a-z0-9]+){4} \) ;)",  // and five arguments
         }) {
        EXPECT_TRUE(std::regex_search(p.source, std::regex(shape))) << shape;
    }
}

TEST(Generator, SourcesPassBothPassesWithoutAMessage) {
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        ScratchDir dir;
        auto r = runsource(benchgen::generate(1500, seed).source, dir.path());
        EXPECT_EQ(r->run.record.errflag(), 0) << "seed " << seed;
        EXPECT_TRUE(r->host.log.empty()) << "seed " << seed << ": " << r->host.log.front();
        EXPECT_EQ(r->host.boxes, std::vector<std::string>{"Finich!"}) << "seed " << seed;
    }
}

TEST(Generator, TwinsCompileWithTccAndGcc) {
    ScratchDir dir;
    writebytes(dir / "twin.c", benchgen::generate(1500, 2).twin);
    int compilers = 0;
    for (const std::string cc : {"tcc", "gcc"}) {
        if (!hascompiler(cc)) continue;
        ++compilers;
        // Into a file of the scratch directory: tcc run as root replaces an output device.
        std::string cmd = cc + " -c " + (dir / "twin.c").string() + " -o " +
                          (dir / (cc + ".o")).string() + " 2>" + (dir / (cc + ".err")).string();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cc << ": " << readfile(dir / (cc + ".err"));
        // Without warning options neither compiler has anything to say.
        EXPECT_EQ(readfile(dir / (cc + ".err")), "") << cc;
    }
    if (compilers == 0) GTEST_SKIP() << "neither tcc nor gcc is installed";
}
