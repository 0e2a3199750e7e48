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

// The listing line by line: comment(k, n, text) for the comment line that goes before line k
// of asm.asm, "; N: TEXT" with N = n and TEXT source line n (`src`, its Windows-1251 bytes;
// empty past the source), and line(k, text) for that line.
template <class Comment, class Line>
void eachlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                 std::span<const std::string_view> src, Comment comment, Line line) {
    std::int32_t last = 0;
    eachasmline(asmtext, [&](std::size_t k, std::string_view asmline) {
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
// into `out`, or as a string.
void writelisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                  std::string_view source, platform::TextSink& out);
std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source);
