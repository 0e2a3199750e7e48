// The native program of every fuzzing seed and kept finding that translates without error: its
// prog.s always assembles and links (an undefined call is the only refusal, with exit 1).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

TEST(CorpusNative, EveryTranslatedInputBuilds) {
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(sourcetree("fuzz/corpus")))
        inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    std::atomic<std::size_t> next{0};
    std::vector<std::string> failures(inputs.size());
    std::atomic<int> built{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < inputs.size();) {
            ScratchDir dir;
            CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--native", inputs[i].string()});
            // 1: the source has errors or calls an undefined function; 2 would be our fault.
            if (o.status == 0) {
                if (!fs::exists(dir / "prog")) failures[i] = "no prog";
                ++built;
            } else if (o.status != 1) {
                failures[i] = "exit " + std::to_string(o.status) + ": " + o.err.substr(0, 300);
            }
        }
    };
    std::vector<std::thread> pool;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(failures[i], "") << inputs[i];
    EXPECT_GT(built.load(), 10);
}

// A program of 100,000 functions, each called once, builds and runs.
TEST(CorpusNative, AHundredThousandFunctionsBuildAndRun) {
    std::string src = "#\n";
    for (int i = 0; i < 100000; ++i)
        src +=
            "int f" + std::to_string(i) + " ( ) { return ( " + std::to_string(i % 7) + " ) ; }\n";
    src += "void main ( ) {\nint s ;\n";
    for (int i = 0; i < 100000; i += 1000) src += "s = f" + std::to_string(i) + " ( ) ;\n";
    src += "print ( s ) ;\n}\n";
    ScratchDir dir;
    writebytes(dir / "many.cpp", src);
    CliOutcome o = runcli(dir, {"-C", dir.path().string(), "--run", (dir / "many.cpp").string()});
    EXPECT_EQ(o.status, 0) << o.err.substr(0, 300);
    EXPECT_EQ(o.out, std::to_string(99000 % 7) + "\n");
}
