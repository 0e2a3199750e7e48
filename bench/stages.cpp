// Micro-benchmarks, one per stage of a run, on a generated source held in memory (10,000 lines
// unless CTRANS_BENCH_LINES says otherwise): the scanner alone (as pass 2 and as pass 1 call it),
// the grammar tables, pass 1 (also step by step and with its trace), pass 2, the assembly writer,
// the two pass reports and the whole run. Output files go to a scratch directory that is removed at
// the end.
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
#include "platform/textwriter.h"
#include "precedence/recognizer.h"
#include "run/reports.h"
#include "run/run.h"
#include "translator/program.h"
#include "views/tracetext.h"

namespace {

constexpr std::uint64_t kSeed = 9;

// Counts what a run reports, so that a source the passes reject does not go unnoticed.
class CountingHost : public platform::Host {
  public:
    void logline(int, const std::string&) override { ++lines; }
    void messagebox(const std::string&) override { ++boxes; }
    void finishbox(const std::string&) override {}
    void showfile(const std::filesystem::path&) override {}
    long lines = 0, boxes = 0;
};

struct Fixture {
    std::shared_ptr<const std::string> text;
    std::int64_t lines = 0;
    std::filesystem::path dir;
    std::filesystem::path source;
    CountingHost host;
    Grammar grammar;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<Run> newrun() {
    auto r = std::make_unique<Run>();
    r->host = &fixture().host;
    r->outdir = fixture().dir;
    return r;
}

// The scanner's start state over the source in memory, as a pass finds it.
void startpass(Scan& s) {
    s.srcfile.assign("bench.cpp");
    s.srcfile.reset_from(fixture().text);
    startscan(s);
}

// Pass 2's result, as the writer and the reports find it.
std::unique_ptr<Translation> translated() {
    auto p = std::make_unique<Pass2>();
    startpass(*p);
    translate(*p);
    return std::make_unique<Translation>(finished(std::move(*p), std::nullopt));
}

void perline(benchmark::State& st) {
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(fixture().text->size()));
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(fixture().lines),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Scanner(benchmark::State& st) {
    auto p = std::make_unique<Pass2>();
    for (auto _ : st) {
        formreset(*p);
        startpass(*p);
        // Every call reads at least one character, so the source bounds the calls.
        for (std::size_t n = 0; p->lex != LEX_END && n <= fixture().text->size(); ++n) nextlex(*p);
        benchmark::DoNotOptimize(p->nlex);
    }
    perline(st);
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

// The scanner as pass 1 calls it: the codes and lines only, nothing recorded.
void BM_ScannerPass1(benchmark::State& st) {
    for (auto _ : st) {
        Scan s;
        startpass(s);
        for (std::size_t n = 0; s.lex != LEX_END && n <= fixture().text->size(); ++n) nextlex(s);
        benchmark::DoNotOptimize(s.nst);
    }
    perline(st);
}
BENCHMARK(BM_ScannerPass1)->Unit(benchmark::kMillisecond);

void BM_GrammarTables(benchmark::State& st) {
    auto g = std::make_unique<Grammar>();
    for (auto _ : st) buildgrammar(*g);
}
BENCHMARK(BM_GrammarTables)->Unit(benchmark::kMillisecond);

void BM_Pass1(benchmark::State& st) {
    for (auto _ : st) {
        Pass1 p;
        startpass(p);
        precparse(p, fixture().grammar);
        benchmark::DoNotOptimize(p.errflag);
    }
    perline(st);
}
BENCHMARK(BM_Pass1)->Unit(benchmark::kMillisecond);

// Pass 1 with every step taken by precstep, as a trace has it: what the learned steps save.
void BM_Pass1Plain(benchmark::State& st) {
    for (auto _ : st) {
        Pass1 p;
        p.plain = true;
        startpass(p);
        precparse(p, fixture().grammar);
        benchmark::DoNotOptimize(p.errflag);
    }
    perline(st);
}
BENCHMARK(BM_Pass1Plain)->Unit(benchmark::kMillisecond);

// Pass 1 with the --trace text made and dropped: what the trace view costs, and its size.
void BM_Pass1Traced(benchmark::State& st) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        bytes = 0;
        TraceText text([&bytes](std::string_view piece) { bytes += piece.size(); });
        Pass1 p;
        p.trace = &text;
        startpass(p);
        precparse(p, fixture().grammar);
        text.flush();
        benchmark::DoNotOptimize(p.errflag);
    }
    perline(st);
    st.counters["trace bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Pass1Traced)->Unit(benchmark::kMillisecond);

void BM_Pass2(benchmark::State& st) {
    auto p = std::make_unique<Pass2>();
    for (auto _ : st) {
        formreset(*p);
        startpass(*p);
        translate(*p);
        benchmark::DoNotOptimize(p->npostfix);
    }
    perline(st);
}
BENCHMARK(BM_Pass2)->Unit(benchmark::kMillisecond);

// A sink that hands its blocks to no one: the writer's own cost, without the file's.
class DroppingSink : public platform::TextSink {
  public:
    std::size_t total = 0;

  protected:
    void drain(std::string_view block) override { total += block.size(); }
};

// The bytes of asm.asm a second, beside the source's.
void asmbytes(benchmark::State& st, const Translation& t) {
    DroppingSink out;
    genasm(t, out);
    out.flush();
    st.counters["asm bytes/s"] = benchmark::Counter(static_cast<double>(out.total),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Writer(benchmark::State& st) {
    auto p = translated();
    for (auto _ : st) {
        platform::TextWriter out;
        out.assign(fixture().dir / "asm.asm");
        out.rewrite();
        genasm(*p, out);
        out.close();
    }
    perline(st);
    asmbytes(st, *p);
}
BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond);

void BM_WriterToMemory(benchmark::State& st) {
    auto p = translated();
    for (auto _ : st) {
        DroppingSink out;
        genasm(*p, out);
        out.flush();
        benchmark::DoNotOptimize(out.total);
    }
    perline(st);
    asmbytes(st, *p);
}
BENCHMARK(BM_WriterToMemory)->Unit(benchmark::kMillisecond);

void BM_RenderAll(benchmark::State& st) {
    auto p = translated();
    for (auto _ : st) benchmark::DoNotOptimize(renderall(*p));
    perline(st);
}
BENCHMARK(BM_RenderAll)->Unit(benchmark::kMillisecond);

void BM_RenderTablex(benchmark::State& st) {
    auto p = translated();
    for (auto _ : st) benchmark::DoNotOptimize(rendertablex(*p));
    perline(st);
}
BENCHMARK(BM_RenderTablex)->Unit(benchmark::kMillisecond);

// Everything a press of Work does, from reading the file to the last report.
void BM_WholeRun(benchmark::State& st) {
    auto r = newrun();
    for (auto _ : st) {
        opensource(*r, fixture().source.string());
        translaterun(*r);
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
    buildgrammar(f.grammar);
    auto r = newrun();
    opensource(*r, f.source.string());
    translaterun(*r);
    if (r->record.errflag() != 0 || f.host.lines != 0 || f.host.boxes != 0)
        std::fprintf(stderr,
                     "warning: the generated source gave errflag %d, %ld log lines, %ld boxes\n",
                     r->record.errflag(), f.host.lines, f.host.boxes);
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
