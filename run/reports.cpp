// all.txt and tablex.txt: tab-separated decimal numbers, CR LF line ends. The text goes
// straight into its sink, which hands it on in blocks, so a long stream never sits whole in
// memory.
#include "run/reports.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "platform/cpus.h"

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
    for (const idd& id : t.tab3) row(out, number3, id.name);
    out.writeln("\r\n\r\nTablica 4 - znacheniya");
    LineNumber number4(0);
    for (std::int32_t value : t.tab4) row(out, number4, value);
}

// all.txt is the largest report: its lines are made in blocks, several blocks at a time, and
// written in order.
constexpr std::size_t kBlock = 1 << 16;   // entries
constexpr std::size_t kLongestLine = 40;  // three numbers of at most 11 characters, 2 tabs, CR LF

inline char* putint(char* p, std::int64_t v) {
    return std::to_chars(p, p + 24, v).ptr;
}

// A table number: nearly always one digit.
inline char* puttable(char* p, std::int32_t v) {
    if (v >= 0 && v <= 9) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    return putint(p, v);
}

// The lines of `count` entries from `e`, the first of them at position `first`, into `out`,
// which has room for kLongestLine each.
std::size_t renderblock(const lexref* e, std::size_t count, std::size_t first, char* out) {
    char* p = out;
    LineNumber number(first + 1);
    for (const lexref* end = e + count; e < end; ++e, number.next()) {
        p = number.put(p);
        *p++ = '\t';
        p = puttable(p, e->table);
        *p++ = '\t';
        p = putint(p, e->index);
        *p++ = '\r';
        *p++ = '\n';
    }
    return static_cast<std::size_t>(p - out);
}

template <class Out>
void emitall(const Translation& s, Out out, unsigned threads) {
    const std::size_t n = s.postfix.size();
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    const std::size_t workers =
        threads ? threads : std::clamp<std::size_t>(platform::usablecpus(), 1, 4);
    std::vector<std::unique_ptr<char[]>> bufs(std::min(workers, std::max<std::size_t>(blocks, 1)));
    for (auto& b : bufs) b = platform::makebuffer(std::min(n, kBlock) * kLongestLine);
    std::vector<std::size_t> lens(bufs.size());
    for (std::size_t first = 0; first < blocks; first += bufs.size()) {
        const std::size_t round = std::min(bufs.size(), blocks - first);
        auto render = [&](std::size_t i) {
            const std::size_t from = (first + i) * kBlock;
            lens[i] = renderblock(s.postfix.data() + from, std::min(n, from + kBlock) - from, from,
                                  bufs[i].get());
        };
        std::vector<std::future<void>> helpers;
        for (std::size_t i = 1; i < round; ++i)
            helpers.push_back(std::async(std::launch::async, render, i));
        render(0);
        for (auto& h : helpers) h.get();
        for (std::size_t i = 0; i < round; ++i) out(std::string_view(bufs[i].get(), lens[i]));
    }
}

}  // namespace

void writeallpart(std::span<const lexref> entries, std::int64_t first, platform::TextSink& out) {
    constexpr std::size_t kEntries = 1024;
    for (std::size_t k = 0; k < entries.size(); k += kEntries) {
        const std::size_t n = std::min(entries.size() - k, kEntries);
        const auto from = static_cast<std::size_t>(first) + k;
        if (char* to = out.room(n * kLongestLine)) {  // straight into the sink's block
            out.advance(renderblock(entries.data() + k, n, from, to));
            continue;
        }
        char buf[kEntries * kLongestLine];
        out.write(std::string_view(buf, renderblock(entries.data() + k, n, from, buf)));
    }
}

std::string renderall(const Translation& s) {
    std::string text;
    emitall(
        s, [&text](std::string_view block) { text.append(block); }, 1);
    return text;
}
void writeall(const Translation& s, platform::TextSink& out, unsigned threads) {
    emitall(
        s, [&out](std::string_view block) { out.write(block); }, threads);
}
std::string rendertablex(const Translation& s) {
    platform::StringSink text;
    emittablex(s, text);
    return std::move(text.take());
}
void writetablex(const Translation& s, platform::TextSink& file) {
    emittablex(s, file);
}
