// A pass 2 that keeps only the ends of its lexeme stream and triads gives what the whole pass
// gives: the three files, the messages and the warnings, on sources of every shape (pending
// triads of a condition without a comparison across statements among them), with the stream
// let go at every statement and at a few sizes of block.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "codegen/asmwriter.h"
#include "platform/textsink.h"
#include "run/reports.h"
#include "tests/support.h"
#include "translator/program.h"
#include "translator/warnings.h"

using namespace testing_support;

namespace {

struct Outcome {
    std::string all, tablex, asmtext;
    std::vector<std::string> log;
    std::vector<Warning> warnings;
    std::size_t lexemes = 0, triads = 0;  // what the translation holds of them
};

// Pass 2 of `text`; `block` > 0: sliding, letting its entries go in blocks of `block`.
Outcome translated(const std::string& text, std::int32_t block) {
    Pass2 s;
    startsource(s, text);
    s.slide = block > 0;
    if (block > 0) s.slideblock = block;
    reservefor(s, text.size());
    translate(s);
    Outcome o;
    o.log = loglines(s);
    o.warnings = programwarnings(s);
    const Translation t = finished(std::move(s), std::nullopt);
    o.all = renderall(t);
    o.tablex = rendertablex(t);
    platform::StringSink sink;
    genasm(t, sink);
    o.asmtext = std::move(sink.take());
    o.lexemes = t.lexemes.size();
    o.triads = t.triads.size();
    return o;
}

std::vector<std::pair<std::string, std::string>> sources() {
    std::vector<std::pair<std::string, std::string>> out = {
        {"pending condition",
         "#\nmain() { int a, int b; if (a + b * 2) { a = 1 ; b = a * 2 ; print (b - a) } ;"
         " if (a * b) { if (b - 1) { a = a + b } } ; print (a + 1) }"},
        {"long expression",
         "#\nmain() { int a; a = a + 1 * 2 - a / 3 + (a + (a - (a * 4))) - 5 + a * a ; print (a) "
         "}"},
        {"calls",
         "#\nint f(int p, int q) { return (p + q) }\nmain() { int a, int b; a = f(a, b) ;"
         " b = f(a, a) + 1 ; print (b) }"},
        {"bad characters", "#\nmain() { int a; a = a @ + 1 ; a = $ a * 2 ; print (a ? ) }"},
        {"error", "#\nmain() { int a; a = a + 1 ; a = = 3 ; print (a) ; a = a * 2 }"},
        {"a temporary named as a function", "#\nmain() { int a; a = a + b * c int"},
        {"no hash", "main() { int a; a = a + 1 ; print (a) }"},
        {"empty", ""},
        {"worked example", workedsource()},
    };
    for (std::uint64_t seed : {1, 2, 3})
        out.emplace_back("generated " + std::to_string(seed),
                         benchgen::generate(300, seed, seed == 3 ? 30 : 100).source);
    for (const char* folder : {"examples", "fuzz/corpus"})
        for (const auto& e : std::filesystem::directory_iterator(sourcetree(folder)))
            out.emplace_back(e.path().filename().string(), readfile(e.path()));
    return out;
}

}  // namespace

TEST(Slide, TheSlidingPassGivesTheWholePassFiles) {
    for (const auto& [name, text] : sources()) {
        const Outcome whole = translated(text, 0);
        for (std::int32_t block : {1, 3, 64}) {
            const Outcome slid = translated(text, block);
            EXPECT_EQ(slid.all, whole.all) << name << " " << block;
            EXPECT_EQ(slid.tablex, whole.tablex) << name << " " << block;
            EXPECT_EQ(slid.asmtext, whole.asmtext) << name << " " << block;
            EXPECT_EQ(slid.log, whole.log) << name << " " << block;
            EXPECT_EQ(slid.warnings, whole.warnings) << name << " " << block;
            EXPECT_EQ(slid.lexemes, 0u) << name;  // nobody reads them: none are handed on
            EXPECT_EQ(slid.triads, 0u) << name;
        }
    }
}

// A run asked for the six files alone leaves the lexeme stream and the triads out of its
// record; any view's request keeps them, and the files are the same.
TEST(Slide, ARunForItsFilesAloneKeepsNoStreams) {
    const std::string text = benchgen::generate(200, 5).source;
    RecordRequest plain;
    plain.lexemes = false;
    RecordRequest lined = plain;
    lined.lines = true;  // a view's lines keep them whatever else is asked
    auto a = runinmemory(text, plain);
    auto b = runinmemory(text);
    auto c = runinmemory(text, lined);
    EXPECT_TRUE(a->run.record.translation.lexemes.empty());
    EXPECT_TRUE(a->run.record.translation.triads.empty());
    for (const auto* r : {&b, &c}) {
        EXPECT_FALSE((*r)->run.record.translation.lexemes.empty());
        EXPECT_FALSE((*r)->run.record.translation.triads.empty());
    }
    for (const char* file : {"all.txt", "tablex.txt", "asm.asm"}) {
        EXPECT_EQ(a->store.files.at(file), b->store.files.at(file)) << file;
        EXPECT_EQ(c->store.files.at(file), b->store.files.at(file)) << file;
    }
    EXPECT_EQ(a->host.events, b->host.events);
}
