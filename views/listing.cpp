// The listing from asm.asm's text, the source line of each of its lines, and the source.
#include "views/listing.h"

std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source) {
    std::string out;
    out.reserve(asmtext.size() + asmtext.size() / 4);
    const auto put = [&out](std::size_t, std::string_view text) {
        out.append(text);
        out.push_back('\n');
    };
    eachlisting(asmtext, asmlines, source, put, put);
    return out;
}
