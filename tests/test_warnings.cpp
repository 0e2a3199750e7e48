// Program-level warnings: what pass 2 accepts that is still no whole program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "translator/pass2.h"

namespace {

using K = WarningKind;

// Runs pass 2 over its own shared copy of `text` and keeps just the warnings; any errors the pass
// logs are not looked at, so malformed texts such as "}" can be cases too.
std::vector<Warning> warningsof(const std::string& text) {
    return secondpass(std::make_shared<const std::string>(text), "w.cpp", false)
        .translation.warnings;
}

TEST(Warnings, EachKindWithItsLineAndName) {
    struct Case {
        std::string text;
        std::vector<Warning> want;
    };
    const Case cases[] = {
        {"#\nvoid main ( ) { int a ; a = 1 ; }", {}},
        {"", {{K::emptysource, 0, "", 0}}},
        {" \r\n\t ", {{K::emptysource, 0, "", 0}}},
        {"void main ( ) { int a ; a = 1 ; }", {{K::nohash, 1, "", 0}}},
        {"}", {{K::nohash, 1, "", 0}, {K::nomain, 0, "", 0}}},
        {"x", {{K::nohash, 1, "", 0}, {K::nomain, 0, "", 0}}},
        {"123", {{K::nohash, 1, "", 0}, {K::nomain, 0, "", 0}}},
        {"#", {{K::nomain, 0, "", 0}}},
        {"#\nint f ( int x ) { return ( x ) ; }", {{K::nomain, 0, "", 0}}},
        {"#\nvoid main ( ) {\nint a ;\na = f ( a ) ;\na = f ( a ) ;\na = g ( a ) ;\n}",
         {{K::undefinedcall, 4, "f", 0}, {K::undefinedcall, 6, "g", 0}}},
        {"#\nint f ( int x ) { return ( x ) ; }\nint f ( int y ) { return ( y ) ; }\n"
         "void main ( ) { int a ; a = f ( a ) ; }",
         {{K::definedtwice, 3, "f", 2}}},
    };
    // Vectors compare in order and length, so an extra, missing or reordered warning fails the
    // case.
    for (const Case& c : cases) EXPECT_EQ(warningsof(c.text), c.want) << c.text;
}

// The worked example and the examples have none; they are whole programs.
TEST(Warnings, TheWorkedExampleHasNone) {
    EXPECT_TRUE(
        warningsof("#\nint sum(int x, int y)\n{\nint s;\ns = x + y * 2;\nreturn (s);\n}\n"
                   "void main()\n{\nint n, int m;\nscan n;\nm = sum(n, n);\nprint (m);\n}\n")
            .empty());
}

}  // namespace
