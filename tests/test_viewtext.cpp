// How the views write their text: JSON strings and numbers as the JSON library writes them, and
// a view made in pieces by several workers the same to the byte as made by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "platform/encoding.h"
#include "support.h"
#include "views/listing.h"
#include "views/page.h"
#include "views/piecelist.h"
#include "views/textout.h"

namespace {

using nlohmann::json;

// What `write` puts out through a TextOut.
template <class Write>
std::string written(Write write) {
    platform::StringSink sink;
    TextOut o(sink);
    write(o);
    o.flush();
    return sink.take();
}

// The JSON library's text of a string, with '<' as \u003c.
std::string library(const std::string& utf8) {
    std::string dumped = json(utf8).dump(-1, ' ', false, json::error_handler_t::replace), out;
    for (char c : dumped) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return out;
}

TEST(TextOut, StringsAsTheJsonLibraryWritesThem) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    const std::string cases[] = {
        "",
        "plain text",
        "\"quoted\" and \\ back",
        "</script><!-- <",
        controls,
        "\x7f del stays",
        "\t\tmov ax, T0",
        "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80",  // two, three and four bytes
        "\x80 a lone continuation",
        "\xc0\x80 overlong",
        "\xe0\x80\x80 overlong too",
        "\xed\xa0\x80 a surrogate",
        "\xf4\x90\x80\x80 past U+10FFFF",
        "\xf5\x80\x80\x80",
        "cut short \xe4\xb8",
        "\xc3",
        "\xff\xfe",
        std::string(300000, '"') + "<" + std::string(200000, '\x01'),  // longer than a block
    };
    for (const std::string& t : cases) {
        SCOPED_TRACE(json(t).dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 80));
        EXPECT_EQ(written([&](TextOut& o) { o.str(t); }), library(t));
        EXPECT_EQ(written([&](TextOut& o) { o.value(json(t)); }), library(t));
    }
}

TEST(TextOut, Cp1251TextAsUtf8) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string cases[] = {"", "ascii <only>", "\xe8\xec\xff", "\x98 undefined", all};
    for (const std::string& t : cases) {
        EXPECT_EQ(written([&](TextOut& o) { o.cp1251(t); }), library(platform::cp1251_to_utf8(t)));
        EXPECT_EQ(written([&](TextOut& o) { o.rawcp1251(t); }), platform::cp1251_to_utf8(t));
    }
}

TEST(TextOut, NumbersInDecimal) {
    const std::int64_t cases[] = {0,
                                  7,
                                  9,
                                  10,
                                  42,
                                  99,
                                  100,
                                  999,
                                  1000,
                                  65536,
                                  99999999,
                                  100000000,
                                  1234567890123,
                                  -1,
                                  -9,
                                  -10,
                                  -2147483648,
                                  std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t v : cases) {
        EXPECT_EQ(written([&](TextOut& o) { o.num(v); }), std::to_string(v));
        EXPECT_EQ(written([&](TextOut& o) { o.tuple(v, 1, v); }),
                  "[" + std::to_string(v) + ",1," + std::to_string(v) + "]");
    }
}

// Pieces of every kind: lists cut at their ranges, an empty list, text longer than a block.
PieceList somepieces() {
    PieceList ps;
    ps.add([](TextOut& o) { o.raw("{\"a\":"); });
    ps.list(
        100000, [](TextOut& o, std::size_t i) { o.tuple(i, i * 7, -1); }, 1000);
    ps.add([](TextOut& o) { o.raw(",\"b\":"); });
    ps.list(0, [](TextOut& o, std::size_t) { o.raw("never"); });
    ps.add([](TextOut& o) { o.raw(",\"c\":").str(std::string(3 << 20, 'x')).raw("}"); });
    return ps;
}

TEST(PieceList, ManyWorkersWriteWhatOneWrites) {
    const PieceList ps = somepieces();
    platform::StringSink one;
    ps.write(one, 1);
    const std::string alone = one.take();
    EXPECT_NO_THROW(json::parse(alone));
    EXPECT_TRUE(alone.starts_with("{\"a\":[[0,0,-1],[1,7,-1],"));
    for (unsigned workers : {2u, 3u, 8u}) {
        platform::StringSink many;
        ps.write(many, workers);
        EXPECT_EQ(many.take(), alone) << workers << " workers";
    }
}

TEST(PieceList, AFailingPieceEndsTheWriteWithItsError) {
    PieceList ps = somepieces();
    ps.add([](TextOut&) { throw std::runtime_error("piece failed"); });
    ps.list(
        10000, [](TextOut& o, std::size_t i) { o.num(i); }, 10);
    for (unsigned workers : {1u, 4u}) {
        platform::StringSink out;
        EXPECT_THROW(ps.write(out, workers), std::runtime_error);
    }
}

// Line ends of every kind, lines with and without a source line, several chunks.
TEST(Listing, ChunksGiveTheLinesAndCommentsOfTheWhole) {
    const std::string source = "one\r\ntwo\r\nthree\r\n";
    const std::string text = "a\r\nb\rc\r\n\r\nd\ne\r\r\nf\r\ng\r\nh\r\ni";
    const std::vector<std::int32_t> lines = {0, 1, 1, 0, 2, 2, 9, 0, 1};
    const std::vector<std::string_view> src = {"one", "two", "three"};
    // The calls in order, each as text.
    const auto calls = [&](const std::vector<AsmChunk>& chunks) {
        std::vector<std::string> out;
        for (const AsmChunk& c : chunks)
            eachlisting(
                c, lines, src,
                [&](std::size_t k, std::int32_t n, std::string_view t) {
                    out.push_back(std::to_string(k) + " ; " + std::to_string(n) + ": " +
                                  std::string(t));
                },
                [&](std::size_t k, std::string_view t) {
                    out.push_back(std::to_string(k) + " " + std::string(t));
                });
        return out;
    };
    const std::vector<std::string> whole = calls({AsmChunk{text}});
    EXPECT_EQ(whole.size(), asmlinecount(text) + 3);  // three comment lines
    for (std::size_t bytes = 1; bytes <= text.size(); ++bytes) {
        const std::vector<AsmChunk> chunks = asmchunks(text, lines, bytes);
        EXPECT_EQ(calls(chunks), whole) << bytes << " bytes a chunk";
    }
    for (std::string_view t : {"", "x", "x\r\n", "\r\n\r\n", "x\r"})
        EXPECT_EQ(asmlinecount(t), eachasmline(t, [](std::size_t, std::string_view) {})) << t;
}

// A program whose asm.asm is several chunks, its page and listing made by one and by four.
TEST(Page, ManyWorkersMakeThePageAndListingOfOne) {
    const benchgen::Program program = benchgen::generate(12000, 3);
    auto run = testing_support::runinmemory(program.source, pagerequest());
    const RunRecord& r = run->run.record;
    ASSERT_TRUE(r.asmwritten);
    ASSERT_TRUE(r.asmout);
    ASSERT_GT(r.asmout->text.size(), 2 * kAsmChunk);
    for (std::size_t limit : {kPageEntries, std::size_t{100}, std::size_t{70000}}) {
        const std::string alone = renderpage(r, limit);
        platform::StringSink many;
        writepage(r, many, limit, 4);
        EXPECT_EQ(many.take(), alone) << "limit " << limit;
    }
    const std::string listing = renderlisting(r.asmout->text, r.asmout->lines, r.source());
    platform::StringSink many;
    writelisting(r.asmout->text, r.asmout->lines, r.source(), many, 4);
    EXPECT_EQ(many.take(), listing);
}

}  // namespace
