// The listing: asm.asm interleaved with its source, as objdump -S interleaves. UTF-8, LF line
// ends; before a line whose source line differs from that of the last line that had one, a
// comment "; N: TEXT". Removing the comment lines gives asm.asm less its CRs.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/sourcelines.h"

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

// The listing line by line: comment(k, text) with the comment line ("; N: TEXT", no line end)
// that goes before line k of asm.asm, and line(k, text) for that line.
template <class Comment, class Line>
void eachlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                 std::string_view source, Comment comment, Line line) {
    const std::vector<std::string_view> src = platform::sourcelines(source);
    std::int32_t last = 0;
    eachasmline(asmtext, [&](std::size_t k, std::string_view asmline) {
        const std::int32_t n = k < asmlines.size() ? asmlines[k] : 0;
        if (n > 0 && n != last) {
            const auto at = static_cast<std::size_t>(n);
            const std::string text = at <= src.size() ? platform::cp1251_to_utf8(src[at - 1]) : "";
            comment(k, fmt::format("; {}: {}", n, text));
            last = n;
        }
        line(k, asmline);
    });
}

// `asmtext` as written (CR LF lines), `asmlines` the source line of each (0: none).
std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source);
