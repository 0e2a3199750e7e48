// Micro-benchmarks of the interpreter (exec/): on the 100,000-line benchmark program (seed 1,
// all divisors variables, as bench/run.sh makes them; its run ends soon at a division by zero,
// so this is mostly the walk that prepares the run) and on bench/exec_tree.cpp, a program of
// 2^20 calls and 15.7 million steps, without and with the execution record. Counters: steps
// and steps per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/generator.h"
#include "exec/exec.h"
#include "native/input.h"
#include "platform/host.h"
#include "run/run.h"

namespace {

struct Translation {
    Run run;
    platform::RecordingHost host;
    native::Input in;
};

class Discard : public exec::PrintOutput {
  public:
    void write(std::string_view) override {}
};

std::filesystem::path scratch() {
    static std::filesystem::path dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "ctrans-exec-XXXXXX").string();
        if (!::mkdtemp(d.data())) std::abort();
        return std::filesystem::path(d);
    }();
    return dir;
}

std::unique_ptr<Translation> translatesource(const std::string& name, const std::string& text) {
    auto t = std::make_unique<Translation>();
    auto dir = scratch() / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "source.cpp", std::ios::binary) << text;
    t->run.host = &t->host;
    t->run.outdir = dir;
    t->run.want.lines = true;
    opensource(t->run, (dir / "source.cpp").string());
    translaterun(t->run);
    if (t->run.record.errflag() != 0) std::abort();
    t->in = native::nativeinput(t->run.record.translation, t->run.record.source());
    return t;
}

Translation& big() {
    static auto t = translatesource("big", benchgen::generate(100000, 1).source);
    return *t;
}

Translation& tree() {
    static auto t = [] {
        std::ifstream f(std::string(CTRANS_SOURCE_DIR) + "/bench/exec_tree.cpp", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        return translatesource("tree", text);
    }();
    return *t;
}

void runs(benchmark::State& st, Translation& t, const std::string& input, bool record) {
    std::uint64_t steps = 0;
    for (auto _ : st) {
        exec::TextScanInput reader(input);
        Discard sink;
        exec::Record rec(1000000);
        exec::Options options;
        if (record) options.record = &rec;
        exec::Outcome o = exec::execute(t.in, reader, sink, options);
        steps = o.steps;
        benchmark::DoNotOptimize(o);
    }
    st.counters["steps"] = static_cast<double>(steps);
    st.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(st.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ExecBenchProgram100k(benchmark::State& st) {
    runs(st, big(), "5 7 -3 12 99 1 2 3", false);
}
BENCHMARK(BM_ExecBenchProgram100k)->Unit(benchmark::kMillisecond);

void BM_ExecTree(benchmark::State& st) {
    runs(st, tree(), "20", false);
}
BENCHMARK(BM_ExecTree)->Unit(benchmark::kMillisecond);

// The record on, keeping its first 1,000,000 steps and counting the rest.
void BM_ExecTreeRecorded(benchmark::State& st) {
    runs(st, tree(), "20", true);
}
BENCHMARK(BM_ExecTreeRecorded)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
