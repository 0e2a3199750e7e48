// A whole run on a generated 10,000-line source: the six output files must stay byte for byte
// what they were, whatever is done to make the run faster. Each file is compared by its size and
// FNV-1a 64 hash with the stored values; a mismatch prints the row to store after a change of
// output that is meant.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

// The generator is one small library-free file; the test compiles it in.
#include "bench/generator.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

std::uint64_t fnv1a64(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

struct Stored {
    const char* file;
    std::size_t size;
    std::uint64_t fnv;
};

// benchgen::generate(10000, 9), as the passes and the writer gave them before any optimisation.
constexpr Stored kStored[] = {
    {"tab.txt", 579, 0x11cad6dc667abed2ULL},       {"mp.txt", 9204, 0x7481177a0acfa336ULL},
    {"tr.txt", 655, 0x1c596381ee32a87eULL},        {"all.txt", 1384013, 0xe377becbd5377174ULL},
    {"tablex.txt", 252039, 0x2c8fa81aaeea3e49ULL}, {"asm.asm", 1382168, 0xa73aab30cf9093d5ULL},
};

std::string row(const char* file, std::size_t size, std::uint64_t fnv) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"%s\", %zu, 0x%016" PRIx64 "ULL},", file, size, fnv);
    return text;
}

}  // namespace

TEST(OutputsChecksum, GeneratedTenThousandLinesGiveTheStoredFiles) {
    benchgen::Program p = benchgen::generate(10000, 9);
    ASSERT_EQ(p.lines, 10000) << "the generator changed: the stored values are of its older texts";
    ScratchDir dir;
    auto r = runsource(p.source, dir.path());
    ASSERT_EQ(r->run.record.errflag(), 0);
    ASSERT_TRUE(r->host.log.empty()) << r->host.log.front();
    for (const Stored& want : kStored) {
        std::string got = readfile(dir / want.file);
        std::uint64_t fnv = fnv1a64(got);
        EXPECT_TRUE(got.size() == want.size && fnv == want.fnv)
            << want.file << " differs; it now gives " << row(want.file, got.size(), fnv);
    }
}
