// Large, deep and hostile sources: each run ends with its messages and exit status, never a
// crash, a hang or unbounded memory.
#include <gtest/gtest.h>

#include "tests/support.h"

using namespace testing_support;
using namespace std::string_literals;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CTRANS_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CTRANS_TESTS_UNDER_ASAN 1
#endif

// AddressSanitizer's shadow memory, red zones and quarantine add to every allocation (the page of
// 200,000 identifiers takes 170 MB plain, 620 MB under it): there the bounds are twice as wide.
#ifdef CTRANS_TESTS_UNDER_ASAN
constexpr long kSanitizerFactor = 2;
#else
constexpr long kSanitizerFactor = 1;
#endif
constexpr long kMemoryBoundKb = 600 * 1024 * kSanitizerFactor;
constexpr long kAssemblerBoundKb = 1024 * 1024 * kSanitizerFactor;

std::string repeat(const std::string& piece, int n) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::string mainwith(const std::string& body) {
    std::string text = "# void main ( ) { ";
    text.append(body).append(" }");
    return text;
}

struct Source {
    const char* name;
    std::string text;
    int status;           // expected exit status
    const char* message;  // expected on standard error, or nullptr
    bool program = true;  // a main function is read, so --native builds one
};

std::vector<Source> sources() {
    std::string distinct, ifs;
    for (int i = 0; i < 200000; ++i) {
        std::string n = std::to_string(i);
        distinct.append("v").append(n).append(" = w").append(n).append(" ; ");
    }
    for (int i = 0; i < 100000; ++i) ifs += "if ( a < b ) { a = a + 1 ; } ; ";
    return {
        {"control and high bytes", "# void\0 main\x80\xff ( ) {\r a = b ;\x1a junk"s, 1,
         "Nedopustimiy simvol v stroke 1"},
        {"empty file", "", 0, nullptr, false},
        {"only blanks", repeat(" \t\r\n", 1000), 0, nullptr, false},
        {"100,000 digits", mainwith("a = " + repeat("9", 100000) + " ;"), 0, nullptr},
        {"identifier of 1,000,000 letters", mainwith(repeat("x", 1000000) + " = b ;"), 0, nullptr},
        {"100,000 nested parentheses",
         mainwith("a = " + repeat("( ", 100000) + "b" + repeat(" )", 100000) + " ;"), 1, nullptr},
        {"10,000 nested ifs",
         mainwith(repeat("if ( a < b ) { ", 10000) + "a = b ;" + repeat(" } ;", 10000)), 1,
         nullptr},
        {"200,000 distinct identifiers", mainwith(distinct), 0, nullptr},
        {"100,000 ifs", mainwith(ifs), 0, nullptr},
    };
}

}  // namespace

TEST(Limits, LargeAndDeepSourcesEndWithinAMemoryBound) {
    for (const Source& src : sources()) {
        ScratchDir dir;
        writebytes(dir / "p.cpp", src.text);
        CliOutcome o = runcli(dir, {"-C", dir.path().string(), (dir / "p.cpp").string()});
        EXPECT_EQ(o.status, src.status) << src.name << ": " << o.err.substr(0, 300);
        if (src.message) {
            EXPECT_NE(o.err.find(src.message), std::string::npos) << src.name << ": " << o.err;
        }
        EXPECT_LT(o.maxrss_kb, kMemoryBoundKb) << src.name;
        EXPECT_TRUE(std::filesystem::exists(dir / "tablex.txt")) << src.name;
    }
}

// The same sources with each view and with the native program: the same status, still within
// the bound (the trace goes to /dev/null: for the deepest stacks it is gigabytes long).
TEST(Limits, WithEveryNewOptionTheyStayBounded) {
    for (const Source& src : sources()) {
        ScratchDir dir;
        writebytes(dir / "p.cpp", src.text);
        const std::vector<std::vector<std::string>> options = {
            {"--trace", "/dev/null"},
            {"--listing", (dir / "listing.txt").string()},
            {"--html", (dir / "page.html").string()},
            {"--native"},
        };
        for (const auto& opt : options) {
            std::vector<std::string> args = {"-C", dir.path().string()};
            args.insert(args.end(), opt.begin(), opt.end());
            args.push_back((dir / "p.cpp").string());
            CliOutcome o = runcli(dir, args);
            // A text with no main function translates, but --native refuses to build it.
            const int status = opt[0] == "--native" && !src.program ? 1 : src.status;
            EXPECT_EQ(o.status, status)
                << src.name << " " << opt[0] << ": " << o.err.substr(0, 300);
            // The peak counts the assembler's too, and GNU as takes about 1.5 KB a symbol
            // (600 MB for the 400,000 names of 200,000 assignments): its own bound is wider.
            const long bound = opt[0] == "--native" ? kAssemblerBoundKb : kMemoryBoundKb;
            EXPECT_LT(o.maxrss_kb, bound) << src.name << " " << opt[0];
        }
        EXPECT_EQ(std::filesystem::exists(dir / "prog"), src.status == 0 && src.program)
            << src.name;
        const std::string page = readfile(dir / "page.html");
        EXPECT_NE(page.find("ctrans-data"), std::string::npos) << src.name;
    }
}
