// The native program of every fuzzing seed and kept finding: its prog.s always assembles and
// links (a translation error or an undefined call are the only refusals, with exit 1), and it
// gives what the interpreter gives, whatever odd shape its stream has.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/backends.h"

using namespace testing_support;
namespace fs = std::filesystem;

// Runs the command line's --run on each corpus file and compares its status, output and error text
// with an interpreter run inside the test process. Worker threads share an atomic index, two
// counters and a vector of failure texts, which the main thread checks only after joining them. A
// second test generates one very large source and checks the value it prints.
TEST(CorpusNative, EveryTranslatedInputBuildsAndRunsAsInterpreted) {
    if (!backends::have("as")) GTEST_SKIP() << "no binutils";
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(sourcetree("fuzz/corpus")))
        inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    // Seven integers, then a word: an eighth scan meets `x` and ends in a runtime error, so that
    // path is compared too.
    const std::string input = "5 -3 12 7 2147483647 0 1 x";
    const std::string cli = "'" + std::string(CTRANS_CLI) + "' --run ";
    std::atomic<std::size_t> next{0};
    // One slot per input, sized before the threads start: each thread writes only the slots of the
    // indices it drew, so no lock is needed.
    std::vector<std::string> failures(inputs.size());
    std::atomic<int> built{0}, ran{0};
    auto work = [&] {
        // The atomic increment hands each index to one thread; the first index past the end stops
        // that thread.
        for (std::size_t i; (i = next++) < inputs.size();) {
            ScratchDir dir;
            CliOutcome o = shell(dir, cli + "'" + inputs[i].string() + "'", input);
            backends::Translated t = backends::translate(readfile(inputs[i]));
            if (!t.ok()) {
                if (o.status != 1) failures[i] = "exit " + std::to_string(o.status);
                continue;
            }
            backends::Interpreted r = backends::interpret(t, input);
            ++ran;
            if (r.outcome.status != o.status || r.out != o.out || r.err != o.err)
                failures[i] = "status " + std::to_string(r.outcome.status) + " against " +
                              std::to_string(o.status) + ": " + r.err + " / " +
                              o.err.substr(0, 300);
            else if (r.outcome.ending != exec::Ending::refused && !fs::exists(dir / "prog"))
                failures[i] = "no prog";
            else if (r.outcome.ending != exec::Ending::refused)
                ++built;
        }
    };
    std::vector<std::thread> pool;
    // hardware_concurrency may give 0, which the clamp raises to one thread.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned k = 0; k < n; ++k) pool.emplace_back(work);
    for (auto& th : pool) th.join();
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(failures[i], "") << inputs[i];
    EXPECT_GT(built.load(), 10);
    std::printf("%d inputs translated and ran both ways, %d built\n", ran.load(), built.load());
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
    // The last call made is f99000, so `s` ends as 99000 % 7 = 6.
    EXPECT_EQ(o.out, std::to_string(99000 % 7) + "\n");
}
