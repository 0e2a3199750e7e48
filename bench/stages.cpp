// Micro-benchmarks, one per stage of a run, on a generated source held in memory (10,000 lines
// unless CTRANS_BENCH_LINES says otherwise): the scanner alone, the grammar tables, pass 1,
// pass 2, the assembly writer, the two pass reports and the whole run. Output files go to a
// scratch directory that is removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/generator.h"
#include "codegen/asmwriter.h"
#include "grammar/grammar.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "lexer/scanner.h"
#include "precedence/recognizer.h"
#include "shell/run.h"
#include "translator/program.h"

namespace {

constexpr std::uint64_t kSeed = 9;

// Counts what a run reports, so that a source the passes reject does not go unnoticed.
class CountingHost : public platform::Host {
  public:
    void logline(int, const std::string&) override { ++lines; }
    void messagebox(const std::string& text) override {
        if (text != "Finich!") ++boxes;
    }
    void showfile(const std::filesystem::path&) override {}
    long lines = 0, boxes = 0;
};

struct Fixture {
    std::shared_ptr<const std::string> text;
    std::int64_t lines = 0;
    std::filesystem::path dir;
    std::filesystem::path source;
    CountingHost host;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<State> newstate() {
    auto s = std::make_unique<State>();
    s->host = &fixture().host;
    s->outdir = fixture().dir;
    formreset(*s);
    return s;
}

// The scanner's start state over the source in memory, as a pass finds it.
void startpass(State& s) {
    s.srcfile.assign("bench.cpp");
    s.srcfile.reset_from(fixture().text);
    s.ch = 13;
    s.lex = 1;
}

void grammartables(State& s) {
    makegrammar(s);
    makelr(s);
    makematrix(s);
    maketriples(s);
}

// A state after both passes, as the writer and the reports find it.
std::unique_ptr<State> translated() {
    auto s = newstate();
    grammartables(*s);
    startpass(*s);
    precparse(*s);
    formreset(*s);
    startpass(*s);
    translate(*s);
    return s;
}

void perline(benchmark::State& st) {
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(fixture().text->size()));
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(fixture().lines),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Scanner(benchmark::State& st) {
    auto s = newstate();
    for (auto _ : st) {
        formreset(*s);
        startpass(*s);
        // Every call reads at least one character, so the source bounds the calls.
        for (std::size_t n = 0; s->lex != LEX_END && n <= fixture().text->size(); ++n) nextlex(*s);
        benchmark::DoNotOptimize(s->nlex);
    }
    perline(st);
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

void BM_GrammarTables(benchmark::State& st) {
    auto s = newstate();
    for (auto _ : st) grammartables(*s);
}
BENCHMARK(BM_GrammarTables)->Unit(benchmark::kMillisecond);

void BM_Pass1(benchmark::State& st) {
    auto s = newstate();
    for (auto _ : st) {
        formreset(*s);
        grammartables(*s);
        startpass(*s);
        precparse(*s);
        benchmark::DoNotOptimize(s->errflag);
    }
    perline(st);
}
BENCHMARK(BM_Pass1)->Unit(benchmark::kMillisecond);

void BM_Pass2(benchmark::State& st) {
    auto s = newstate();
    grammartables(*s);
    for (auto _ : st) {
        formreset(*s);
        startpass(*s);
        translate(*s);
        benchmark::DoNotOptimize(s->npostfix);
    }
    perline(st);
}
BENCHMARK(BM_Pass2)->Unit(benchmark::kMillisecond);

void BM_Writer(benchmark::State& st) {
    auto s = translated();
    for (auto _ : st) genasm(*s);
    perline(st);
}
BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond);

void BM_RenderAll(benchmark::State& st) {
    auto s = translated();
    for (auto _ : st) benchmark::DoNotOptimize(renderall(*s));
    perline(st);
}
BENCHMARK(BM_RenderAll)->Unit(benchmark::kMillisecond);

void BM_RenderTablex(benchmark::State& st) {
    auto s = translated();
    for (auto _ : st) benchmark::DoNotOptimize(rendertablex(*s));
    perline(st);
}
BENCHMARK(BM_RenderTablex)->Unit(benchmark::kMillisecond);

// Everything a press of Work does, from reading the file to the last report.
void BM_WholeRun(benchmark::State& st) {
    auto s = newstate();
    for (auto _ : st) {
        opensource(*s, fixture().source.string());
        Button3Click(*s);
    }
    perline(st);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

bool setup() {
    Fixture& f = fixture();
    std::int64_t lines = 10'000;
    if (const char* env = std::getenv("CTRANS_BENCH_LINES")) lines = std::atoll(env);
    benchgen::Program p = benchgen::generate(lines, kSeed);
    f.lines = p.lines;
    f.text = std::make_shared<const std::string>(std::move(p.source));
    std::string dir = (std::filesystem::temp_directory_path() / "ctrans-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return false;
    f.dir = dir;
    f.source = f.dir / "source.cpp";
    std::ofstream(f.source, std::ios::binary) << *f.text;
    // One whole run first: the generated source must pass both passes without a message.
    auto s = newstate();
    opensource(*s, f.source.string());
    Button3Click(*s);
    if (s->errflag != 0 || f.host.lines != 0 || f.host.boxes != 0)
        std::fprintf(stderr,
                     "warning: the generated source gave errflag %d, %ld log lines, %ld boxes\n",
                     s->errflag, f.host.lines, f.host.boxes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!setup()) {
        std::perror("ctrans-bench: scratch directory");
        return 1;
    }
    benchmark::AddCustomContext("source lines", std::to_string(fixture().lines));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(fixture().dir, ec);
    return 0;
}
