// The benchmark generator: the same texts for the same seed, about the asked number of lines,
// sources that both passes accept without a message, C twins that tcc and gcc compile, and Lua
// twins that follow the source statement for statement and that luac accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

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

std::vector<std::string> splitlines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; (at = text.find(end, from)) != std::string::npos;
         from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    return lines;
}

// What the Lua twin has for a line of the source: its indentation, then the statement as Lua.
std::string asLua(const std::string& line) {
    struct Rule {
        std::regex source;
        const char* lua;
        bool expression;  // the Lua text has a source expression in "$1", whose "/" is "//"
    };
    static const Rule rules[] = {
        {std::regex(R"(#)"), "#", false},
        {std::regex(R"(void main \( \) \{)"), "function main()", false},
        {std::regex(R"(int (f\d+) \( ((int \w+( , )?)*) ?\) \{)"), "function $1($2)", false},
        {std::regex(R"(((int \w+( , )?)+) ;)"), "local $1", false},
        {std::regex(R"(if \( (.*) \) \{)"), "if $1 then", true},
        {std::regex(R"(\} ;|\})"), "end", false},
        {std::regex(R"(scan (\w+) ;)"), "$1 = io.read(\"n\")", false},
        {std::regex(R"(print \( (.*) \) ;)"), "print($1)", true},
        {std::regex(R"(return \( (.*) \) ;)"), "do return $1 end", true},
        {std::regex(R"((\w+ = f\d+) \( (.*) \) ;)"), "$1($2)", false},
        {std::regex(R"((\w+ = .*) ;)"), "$1", true},
    };
    static const std::regex slash("/"), type("int "), comma(" , ");
    const std::size_t indent = line.find_first_not_of(' ');
    const std::string text = line.substr(indent);
    for (const Rule& r : rules) {
        std::smatch m;
        if (!std::regex_match(text, m, r.source)) continue;
        std::string lua = m.format(r.lua);
        if (r.expression) lua = std::regex_replace(lua, slash, "//");
        // Lists as Lua writes them: "int a , int b" and "a , b" become "a, b".
        lua = std::regex_replace(std::regex_replace(lua, type, ""), comma, ", ");
        return line.substr(0, indent) + lua;
    }
    return "no rule for: " + line;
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

TEST(Generator, LuaTwinFollowsTheSourceStatementForStatement) {
    for (std::uint64_t seed : {1, 2}) {
        const benchgen::Program p = benchgen::generate(3000, seed);
        const std::vector<std::string> source = splitlines(p.source, "\r\n");
        const std::vector<std::string> lua = splitlines(p.lua, "\n");
        ASSERT_EQ(lua.size(), source.size() + 1) << "seed " << seed;
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_EQ(lua[i], asLua(source[i])) << "seed " << seed << ", line " << i + 1;
        EXPECT_EQ(lua.back(), "main()");
    }
}

TEST(Generator, LuacAcceptsLuaTwins) {
    if (!hascompiler("luac5.4")) GTEST_SKIP() << "luac5.4 is not installed";
    ScratchDir dir;
    for (const auto& [lines, seed] : {std::pair{12, 1}, {100, 2}, {5000, 3}}) {
        writebytes(dir / "twin.lua", benchgen::generate(lines, seed).lua);
        const std::string cmd =
            "luac5.4 -p " + (dir / "twin.lua").string() + " 2>" + (dir / "luac.err").string();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << lines << " lines: " << readfile(dir / "luac.err");
    }
}
