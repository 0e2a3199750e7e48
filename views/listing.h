// The listing: asm.asm interleaved with its source, as objdump -S interleaves. UTF-8, LF line
// ends; before a line whose source line differs from that of the last line that had one, a
// comment "; N: TEXT". Removing the comment lines gives asm.asm less its CRs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// `asmtext` as written (CR LF lines), `asmlines` the source line of each (0: none).
std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source);
