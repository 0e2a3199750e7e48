// The listing: asm.asm interleaved with its source, as objdump -S interleaves. UTF-8, LF line
// ends; before a line whose source line differs from that of the last line that had one, a
// comment "; N: TEXT". Removing the comment lines gives asm.asm less its CRs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textsink.h"

// Calls f(k, line) for line k of asm.asm's text, each without its CR LF; gives their number.
template <class F>
std::size_t eachasmline(std::string_view asmtext, F f) {
    std::size_t k = 0;
    for (std::size_t from = 0; from < asmtext.size(); ++k) {
        std::size_t end = asmtext.find("\r\n", from);
        if (end == std::string_view::npos) end = asmtext.size();
        f(k, asmtext.substr(from, end - from));
        from = end + 2;
    }
    return k;
}

// The number eachasmline gives, in one pass without splitting: every CR LF ends a line, and
// text after the last one is a line too.
inline std::size_t asmlinecount(std::string_view asmtext) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < asmtext.size(); ++i)
        n += static_cast<std::size_t>(asmtext[i - 1] == '\r') &
             static_cast<std::size_t>(asmtext[i] == '\n');
    return n + static_cast<std::size_t>(!asmtext.empty() && !asmtext.ends_with("\r\n"));
}

// A run of whole lines of asm.asm's text: `first` the number of its first line, `last` the
// source line of the last comment line before it (0: none).
struct AsmChunk {
    std::string_view text;
    std::size_t first = 0;
    std::int32_t last = 0;
};

// About this many bytes of asm.asm in one piece of a view.
inline constexpr std::size_t kAsmChunk = 1 << 19;

// The text cut into runs of whole lines of about `bytes` each, for pieces made at the same time.
std::vector<AsmChunk> asmchunks(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                                std::size_t bytes);

// The listing line by line: comment(k, n, text) for the comment line that goes before line k
// of asm.asm, "; N: TEXT" with N = n and TEXT source line n (`src`, its Windows-1251 bytes;
// empty past the source), and line(k, text) for that line; for the lines of one chunk.
template <class Comment, class Line>
void eachlisting(const AsmChunk& chunk, const std::vector<std::int32_t>& asmlines,
                 std::span<const std::string_view> src, Comment comment, Line line) {
    std::int32_t last = chunk.last;
    eachasmline(chunk.text, [&](std::size_t j, std::string_view asmline) {
        const std::size_t k = chunk.first + j;
        const std::int32_t n = k < asmlines.size() ? asmlines[k] : 0;
        if (n > 0 && n != last) {
            const auto at = static_cast<std::size_t>(n);
            comment(k, n, at <= src.size() ? src[at - 1] : std::string_view());
            last = n;
        }
        line(k, asmline);
    });
}

// `asmtext` as written (CR LF lines), `asmlines` the source line of each (0: none); the listing
// into `out` (by up to `workers` at the same time), or as a string.
void writelisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                  std::string_view source, platform::TextSink& out, unsigned workers = 1);
std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source);
