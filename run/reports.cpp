// all.txt and tablex.txt: tab-separated decimal numbers, CR LF line ends. The text goes
// straight into its sink, which hands it on in blocks, so a long stream never sits whole in
// memory.
#include "run/reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "platform/cpus.h"
#include "platform/inorder.h"

namespace {

// A line number kept as decimal text: all.txt's and the rows of tablex.txt's tables go up by
// one a line, so each is the one before with its last digits carried, not a number converted
// anew. Its digits are copied as one fixed block (a call with a length that changes every few
// lines costs more than the copy): the bytes past them are overwritten by the rest of the line
// or lie in the line's unused room.
class LineNumber {
  public:
    static constexpr std::size_t kCopied = 16;  // at least every digit of a line number

    explicit LineNumber(std::uint64_t n) {
        std::memset(digits_, '0', sizeof digits_);
        len_ = static_cast<std::size_t>(std::to_chars(digits_, digits_ + kCopied, n).ptr - digits_);
    }
    char* put(char* p) const {
        std::memcpy(p, digits_, kCopied);
        return p + len_;
    }
    void next() {
        for (std::size_t i = len_; i-- > 0;) {
            if (digits_[i] != '9') {
                ++digits_[i];
                return;
            }
            digits_[i] = '0';
        }
        digits_[0] = '1';  // all nines: one digit more, the rest zeros
        digits_[len_++] = '0';
    }

  private:
    char digits_[kCopied];
    std::size_t len_;
};

// A row of a table, numbered from 0 by `number`.
void putnumber(platform::TextSink& out, LineNumber& number) {
    char* at = out.room(LineNumber::kCopied);
    out.advance(static_cast<std::size_t>(number.put(at) - at));
    number.next();
    out.write('\t');
}
void row(platform::TextSink& out, LineNumber& number, std::string_view value) {
    putnumber(out, number);
    out.writeln(value);
}
void row(platform::TextSink& out, LineNumber& number, std::int64_t value) {
    putnumber(out, number);
    out.writeint(value);
    out.writeln();
}

void emittablex(const Translation& t, platform::TextSink& out) {
    out.writeln("Tablica 1 - konstanti");
    LineNumber number1(0);
    for (std::int32_t code : t.tab1) row(out, number1, code);
    out.writeln("\r\n\r\nTablica 2 - ogranichiteli");
    LineNumber number2(0);
    for (const tabo& r : t.tab2) row(out, number2, std::string_view(r.name));
    out.writeln("\r\n\r\nTablica 3 - identifikatorov");
    LineNumber number3(0);
    TempNames temps;
    for (std::size_t i = 0; i < t.tab3.size(); ++i) {
        if (!t.tab3.istemp(i)) {
            row(out, number3, t.tab3.named(i).entry.name);
            continue;
        }
        // A temporary's name made in place from its number.
        putnumber(out, number3);
        char* const at = out.room(16);
        char* end = temps.put(at, t.tab3.tempnumber(i));
        std::memcpy(end, "\r\n", 2);
        out.advance(static_cast<std::size_t>(end + 2 - at));
    }
    out.writeln("\r\n\r\nTablica 4 - znacheniya");
    LineNumber number4(0);
    for (std::int32_t value : t.tab4) row(out, number4, value);
}

// all.txt is the largest report: its lines are made in blocks, several blocks at a time, and
// written in order.
constexpr std::size_t kBlock = 1 << 16;   // entries
constexpr std::size_t kLongestLine = 40;  // three numbers of at most 11 characters, 2 tabs, CR LF

// The two digits of 0 to 99.
constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// A number. Half of all.txt's indices have one digit and a tenth two; the rest (table positions)
// mostly up to seven, written two digits at a time from the last once their count is known.
inline char* putint(char* p, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    if (u < 10) {
        *p = static_cast<char>('0' + u);
        return p + 1;
    }
    if (u < 100) {
        std::memcpy(p, &kPairs[2 * u], 2);
        return p + 2;
    }
    if (u >= 10'000'000) return std::to_chars(p, p + 24, v).ptr;
    const std::size_t n = u < 10'000      ? (u < 1000 ? 3 : 4)
                          : u < 1'000'000 ? (u < 100'000 ? 5 : 6)
                                          : 7;
    char* const end = p + n;
    char* q = end;
    auto w = static_cast<std::uint32_t>(u);
    for (; w >= 100; w /= 100) std::memcpy(q -= 2, &kPairs[2 * (w % 100)], 2);
    if (w >= 10)
        std::memcpy(q - 2, &kPairs[2 * w], 2);
    else
        q[-1] = static_cast<char>('0' + w);
    return end;
}

// The lines of `count` entries from `e`, the first of them at position `first`, into `out`,
// which has room for kLongestLine each.
std::size_t renderblock(const lexref* e, std::size_t count, std::size_t first, char* out) {
    char* p = out;
    LineNumber number(first + 1);
    for (const lexref* end = e + count; e < end; ++e, number.next()) {
        p = number.put(p);
        // The table: nearly always one digit, between the tabs as one store.
        if (static_cast<std::uint32_t>(e->table) <= 9) {
            const char tabbed[4] = {'\t', static_cast<char>('0' + e->table), '\t', 0};
            std::memcpy(p, tabbed, 4);
            p += 3;
        } else {
            *p++ = '\t';
            p = putint(p, e->table);
            *p++ = '\t';
        }
        p = putint(p, e->index);
        std::memcpy(p, "\r\n", 2);
        p += 2;
    }
    return static_cast<std::size_t>(p - out);
}

// The lines of `entries`, the first at position `first`, straight into the sink's block (or,
// for a sink of small blocks, through a buffer).
void writeentries(std::span<const lexref> entries, std::size_t first, platform::TextSink& out) {
    constexpr std::size_t kEntries = 1024;
    for (std::size_t k = 0; k < entries.size(); k += kEntries) {
        const std::size_t n = std::min(entries.size() - k, kEntries);
        if (char* to = out.room(n * kLongestLine)) {
            out.advance(renderblock(entries.data() + k, n, first + k, to));
            continue;
        }
        char buf[kEntries * kLongestLine];
        out.write(std::string_view(buf, renderblock(entries.data() + k, n, first + k, buf)));
    }
}

// all.txt: on one thread straight into the sink; on more, in blocks made at the same time.
void emitall(const Translation& s, platform::TextSink& out, unsigned threads) {
    const std::size_t n = s.postfix.size();
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    const unsigned workers = threads ? threads : std::clamp(platform::usablecpus(), 1u, 4u);
    if (workers <= 1 || blocks <= 1) return writeentries(s.postfix, 0, out);
    // A block's lines in a buffer that nothing fills first (zeroing it cost half as much as
    // rendering into it).
    struct Rendered {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
    };
    const auto render = [&s, n](std::size_t b) {
        const std::size_t from = b * kBlock, count = std::min(n, from + kBlock) - from;
        Rendered r{platform::makebuffer(count * kLongestLine)};
        r.size = renderblock(s.postfix.data() + from, count, from, r.text.get());
        return r;
    };
    platform::inorder(blocks, workers, render, [&out](const Rendered& r) {
        out.write(std::string_view(r.text.get(), r.size));
    });
}

}  // namespace

std::string renderall(const Translation& s) {
    platform::StringSink text;
    emitall(s, text, 1);
    return std::move(text.take());
}

void writeall(const Translation& s, platform::TextSink& out, unsigned threads) {
    emitall(s, out, threads);
}

std::string rendertablex(const Translation& s) {
    platform::StringSink text;
    emittablex(s, text);
    return std::move(text.take());
}

void writetablex(const Translation& s, platform::TextSink& file) {
    emittablex(s, file);
}
