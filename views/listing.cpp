// The listing from asm.asm's text, the source line of each of its lines, and the source.
#include "views/listing.h"

#include "platform/sourcelines.h"
#include "views/textout.h"

void writelisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                  std::string_view source, platform::TextSink& out) {
    TextOut o(out);
    eachlisting(
        asmtext, asmlines, platform::sourcelines(source),
        [&o](std::size_t, std::int32_t n, std::string_view text) {
            o.raw("; ").num(n).raw(": ").rawcp1251(text).ch('\n');
        },
        [&o](std::size_t, std::string_view text) { o.raw(text).ch('\n'); });
    o.flush();
}

std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source) {
    platform::StringSink out;
    out.text.reserve(asmtext.size() + asmtext.size() / 4);
    writelisting(asmtext, asmlines, source, out);
    return std::move(out.take());
}
