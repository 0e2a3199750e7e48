// How the views write their text: JSON strings and numbers as the JSON library writes them, a
// view made in pieces by several workers the same to the byte as made by one, and the trace's
// stack column bounded however deep the stack.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "platform/encoding.h"
#include "precedence/recognizer.h"
#include "support.h"
#include "views/listing.h"
#include "views/names.h"
#include "views/page.h"
#include "views/piecelist.h"
#include "views/textout.h"
#include "views/tracetext.h"

namespace {

using nlohmann::json;

// What `write` puts out through a TextOut.
template <class Write>
std::string written(Write write) {
    // The flush has to come before take, or text still held by the TextOut would be missing from
    // the result.
    platform::StringSink sink;
    TextOut o(sink);
    write(o);
    o.flush();
    return sink.take();
}

// The JSON library's text of a string, with '<' as \u003c.
std::string library(const std::string& utf8) {
    // Without indentation and with UTF-8 kept as it is. The replace handler puts U+FFFD in place
    // of malformed bytes, where the default handler would throw.
    std::string dumped = json(utf8).dump(-1, ' ', false, json::error_handler_t::replace), out;
    // In JSON a "<" can occur only inside a string, so the escape leaves the value unchanged while
    // "</script>" no longer appears in the text.
    for (char c : dumped) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return out;
}

TEST(TextOut, StringsAsTheJsonLibraryWritesThem) {
    // Built in a loop because it starts with a zero byte, at which a plain literal would end.
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    // The malformed strings differ in kind: stray, overlong, surrogate, too large, cut off. The
    // last case also grows when escaped: a quote becomes two bytes and \x01 becomes six, so 500001
    // bytes turn into 1800006 between the quotes.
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
        // Escaped to ASCII and cut to 80 characters, so that a failure names its case without
        // printing control bytes or half a million characters.
        SCOPED_TRACE(json(t).dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 80));
        EXPECT_EQ(written([&](TextOut& o) { o.str(t); }), library(t));
        EXPECT_EQ(written([&](TextOut& o) { o.value(json(t)); }), library(t));
    }
}

// Short texts take a path of their own: every length up to past two words, with each kind of
// byte that changes the text at each place.
TEST(TextOut, ShortStringsAtEveryLengthAndPlace) {
    const std::string specials[] = {"\"", "\\", "<", "\x01", "\x1f", "\n", "\xc3\xa9", "\x80"};
    for (std::size_t n = 0; n <= 24; ++n) {
        const std::string plain(n, 'x');
        ASSERT_EQ(written([&](TextOut& o) { o.str(plain); }), library(plain));
        for (const std::string& special : specials)
            for (std::size_t at = 0; at < n; ++at) {
                const std::string t = plain.substr(0, at) + special + plain.substr(at + 1);
                ASSERT_EQ(written([&](TextOut& o) { o.str(t); }), library(t)) << n << " " << at;
                ASSERT_EQ(written([&](TextOut& o) { o.cp1251(t); }),
                          library(platform::cp1251_to_utf8(t)))
                    << n << " " << at;
            }
    }
}

// Small writes and long ones in every order, across the room the writer takes from the sink and
// past a sink's block, give the text in order.
TEST(TextOut, WritesOfEverySizeInOrder) {
    const std::size_t block = platform::TextSink::kStringBlock;
    const std::size_t sizes[] = {0, 1, 7, 100, block - 1, block, block + 1, 3 * block};
    std::string want;
    platform::StringSink sink;
    {
        TextOut o(sink);
        for (int round = 0; round < 3; ++round)
            for (std::size_t n : sizes) {
                const std::string text(n, static_cast<char>('a' + n % 26));
                o.raw(text).ch('|').num(static_cast<std::int64_t>(n)).tuple(n, round);
                want += text + "|" + std::to_string(n) + fmt::format("[{},{}]", n, round);
            }
        o.flush();
    }
    EXPECT_EQ(sink.text, want);
}

TEST(TextOut, Cp1251TextAsUtf8) {
    // Starts at 1 and so covers every byte but zero, including 0x98, which Windows-1251 leaves
    // undefined.
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string cases[] = {"", "ascii <only>", "\xe8\xec\xff", "\x98 undefined", all};
    for (const std::string& t : cases) {
        // cp1251 gives a quoted JSON string with "<" escaped, rawcp1251 just the converted text,
        // in which "<only>" stays as it is.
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
        EXPECT_EQ(written([&](TextOut& o) { o.tuple(v, 1, v); }), fmt::format("[{},1,{}]", v, v));
    }
}

// Pieces of every kind: lists cut at their ranges, an empty list, text longer than a block.
PieceList somepieces() {
    PieceList ps;
    ps.add([](TextOut& o) { o.raw("{\"a\":"); });
    ps.list(
        100000, [](TextOut& o, std::size_t i) { o.tuple(i, i * 7, -1); }, 1000);
    ps.add([](TextOut& o) { o.raw(",\"b\":"); });
    // The callback must not be called for an empty list. If it were, its text would make the whole
    // invalid JSON and the parse in the next test would fail.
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
    // The list supplies the brackets and commas itself; the callback writes one tuple, for item 1
    // [1,7,-1].
    EXPECT_TRUE(alone.starts_with("{\"a\":[[0,0,-1],[1,7,-1],"));
    for (unsigned workers : {2u, 3u, 8u}) {
        platform::StringSink many;
        ps.write(many, workers);
        EXPECT_EQ(many.take(), alone) << workers << " workers";
    }
}

TEST(PieceList, AFailingPieceEndsTheWriteWithItsError) {
    PieceList ps = somepieces();
    // The failing piece has pieces on both sides, and the list behind it is cut into ranges of 10.
    // With several workers there is still work left when it throws, and write must nevertheless
    // return with the same exception type instead of waiting or dropping it.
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
        // Comments and lines go into one list with their line number, so a wrong order or a count
        // that restarts at a chunk shows up as a difference.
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
    // From one byte up to the whole text, so the wanted cut falls at every place once, also inside
    // "\r\n" and between two lines of the same source line, where no second comment may appear.
    for (std::size_t bytes = 1; bytes <= text.size(); ++bytes) {
        const std::vector<AsmChunk> chunks = asmchunks(text, lines, bytes);
        EXPECT_EQ(calls(chunks), whole) << bytes << " bytes a chunk";
    }
    // The count and the walk must agree on the edges: empty text, no final line end, blank lines
    // and a lone "\r" at the end.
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

namespace {

// The trace's stack column by its rule, from the cells alone: equal neighbours in runs (three or
// more as NAME×N, two stay two), and past kShownItems items only the top ones after "…N ".
std::string stackcolumn(const std::vector<std::int32_t>& cells) {
    std::vector<std::pair<std::string, std::size_t>> items;  // the text and the cells it stands for
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t n = 1;
        while (i + n < cells.size() && cells[i + n] == cells[i]) ++n;
        const std::string name = symbolname(cells[i]);
        if (n >= 3)
            items.emplace_back(name + "\u00d7" + std::to_string(n), n);
        else
            for (std::size_t k = 0; k < n; ++k) items.emplace_back(name, 1);
        i += n;
    }
    std::string out;
    std::size_t from = 0;
    if (items.size() > kShownItems) {
        from = items.size() - kShownItems;
        std::size_t left = 0;
        for (std::size_t k = 0; k < from; ++k) left += items[k].second;
        out = "\u2026" + std::to_string(left) + " ";
    }
    for (std::size_t k = from; k < items.size(); ++k) out += (k > from ? " " : "") + items[k].first;
    return out;
}

// Pass 1 of `text` with its trace: each line's stack column, and the column the rule gives for
// the stack the step left; the trace's bytes are only counted.
struct Columns {
    std::vector<std::string> written, byrule;
    std::size_t bytes = 0, longest = 0;
};

class ColumnCheck : public TraceSink {
  public:
    ColumnCheck(Columns& c, bool keep)
        : c_(c), keep_(keep), text_([this](std::string_view p) { take(p); }) {}
    void step(const Pass1& p, const TraceStep& t) override {
        text_.step(p, t);
        cells_.resize(std::min(cells_.size(), static_cast<std::size_t>(t.keep)));
        for (std::int32_t code : t.pushed)
            if (code != 0) cells_.push_back(code);
        if (keep_) c_.byrule.push_back(stackcolumn(cells_));
    }
    void finish() {
        text_.flush();
        take({});
    }

  private:
    void take(std::string_view piece) {
        c_.bytes += piece.size();
        line_.append(piece);
        std::size_t start = 0;
        for (std::size_t end; (end = line_.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string_view line(line_.data() + start, end - start);
            c_.longest = std::max(c_.longest, line.size());
            if (keep_ && !header_) {
                const std::size_t a = line.find('\t', line.find('\t') + 1) + 1;
                c_.written.emplace_back(line.substr(a, line.find('\t', a) - a));
            }
            header_ = false;
        }
        line_.erase(0, start);
    }

    Columns& c_;
    bool keep_;
    TraceText text_;
    std::vector<std::int32_t> cells_;
    std::string line_;
    bool header_ = true;
};

Columns columns(const std::string& text, bool keep = true) {
    Columns c;
    ColumnCheck check(c, keep);
    Pass1 pass;
    testing_support::startsource(pass, text);
    pass.trace = &check;
    precparse(pass, testing_support::builtgrammar());
    check.finish();
    return c;
}

std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::string nestedifs(int levels) {
    return "# void main ( ) { " + repeated("if ( a < b ) { ", levels) + "a = b ;" +
           repeated(" } ;", levels) + " }";
}

}  // namespace

// Every line's numbers and action as the step gives them, at every length of number: the steps
// counted up past powers of ten, the lines, the relations (negative too) and the rules.
TEST(Trace, NumbersAndActionsAsTheStepsGiveThem) {
    class Fields : public TraceSink {
      public:
        Fields() : text_([this](std::string_view piece) { written.append(piece); }) {}
        void step(const Pass1& p, const TraceStep& t) override {
            text_.step(p, t);
            const std::string relation =
                t.relation != kNoRelation ? std::to_string(t.relation) : "";
            const std::string action = t.action == TraceAction::reduce
                                           ? "reduce " + std::to_string(t.rule)
                                           : std::string(actionname(t));
            want.push_back(
                fmt::format("{}\t{}\t{}\t{}", want.size() + 1, t.line, relation, action));
        }
        void finish() { text_.flush(); }
        std::string written;
        std::vector<std::string> want;  // step, line, relation and action of each line

      private:
        TraceText text_;
    };
    Fields f;
    Pass1 pass;
    testing_support::startsource(pass, benchgen::generate(2000, 5).source);
    pass.trace = &f;
    precparse(pass, testing_support::builtgrammar());
    f.finish();
    ASSERT_GT(f.want.size(), 10000u);
    std::vector<std::string> got;
    std::size_t start = f.written.find('\n') + 1;  // after the header
    for (std::size_t end; (end = f.written.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::vector<std::string> fields;
        for (std::size_t a = start, b; a <= end; a = b + 1) {
            b = std::min(f.written.find('\t', a), end);
            fields.push_back(f.written.substr(a, b - a));
        }
        ASSERT_EQ(fields.size(), 6u);
        got.push_back(fields[0] + "\t" + fields[1] + "\t" + fields[4] + "\t" + fields[5]);
    }
    EXPECT_EQ(got, f.want);
}

// Every line's stack column is the rule's: whole up to kShownItems items, and past them the top
// ones after "…N" (a pair cut in two, a run of equal cells below the cut and across it).
TEST(Trace, StackColumnFollowsTheRuleAtAnyDepth) {
    const std::string f = "int f ( ) { a = b ; } ";
    const std::string cases[] = {
        testing_support::workedsource(),
        nestedifs(15),  // 62 items at the deepest: never cut
        nestedifs(16),
        nestedifs(40),
        "# " + repeated(f, 5) + "void main ( ) { " + repeated("if ( a < b ) { ", 16) + "a = ( ( b",
        "# void main ( ) { a = " + repeated("( b + ( ", 40) + "c",
        "# void main ( ) { a = " + repeated("( ( ( b + ", 30) + "c",
    };
    bool cut = false;
    for (const std::string& text : cases) {
        const Columns c = columns(text);
        ASSERT_EQ(c.written.size(), c.byrule.size()) << text;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            ASSERT_EQ(c.written[i], c.byrule[i]) << "step " << i + 1 << " of " << text;
            cut = cut || c.written[i].starts_with("\u2026");
        }
    }
    EXPECT_TRUE(cut);
    // The deepest line of 40 nested ifs: 6 + 40 × 5 + 3 cells, the top 64 written.
    const Columns c = columns(nestedifs(40));
    const auto deepest = std::max_element(c.written.begin(), c.written.end(),
                                          [](auto& a, auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(*deepest,
              "\u2026"
              "145 {" +
                  repeated(" if ( COND ) {", 12) + " IDENT = identifier");
}

// Nested ifs alternate their cells, so no run shortens the stack: the trace still grows with the
// source alone, each line within a bound.
TEST(Trace, DeepNestingGivesBoundedLines) {
    const Columns small = columns(nestedifs(300), false);
    const Columns deep = columns(nestedifs(3000), false);
    EXPECT_LE(deep.longest, 1024u);
    EXPECT_LE(deep.longest, small.longest + 8);  // longer numbers only
    EXPECT_LT(deep.bytes, 12 * small.bytes) << deep.bytes << " bytes";
}
