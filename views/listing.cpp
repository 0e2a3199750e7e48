// The listing from asm.asm's text, the source line of each of its lines, and the source.
#include "views/listing.h"

#include <fmt/format.h>

#include <iterator>

#include "platform/encoding.h"
#include "platform/sourcelines.h"

std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source) {
    const std::vector<std::string_view> src = platform::sourcelines(source);
    std::string out;
    out.reserve(asmtext.size() + asmtext.size() / 4);
    std::int32_t last = 0;
    eachasmline(asmtext, [&](std::size_t k, std::string_view asmline) {
        const std::int32_t line = k < asmlines.size() ? asmlines[k] : 0;
        if (line > 0 && line != last) {
            const auto n = static_cast<std::size_t>(line);
            const std::string text = n <= src.size() ? platform::cp1251_to_utf8(src[n - 1]) : "";
            fmt::format_to(std::back_inserter(out), "; {}: {}\n", line, text);
            last = line;
        }
        out.append(asmline);
        out.push_back('\n');
    });
    return out;
}
