// The listing from asm.asm's text, the source line of each of its lines, and the source.
#include "views/listing.h"

#include "platform/sourcelines.h"
#include "views/piecelist.h"

// Cuts the assembly text into runs of whole lines and makes each run one piece of the listing,
// interleaved with source lines. A chunk carries its first line number and the last source line
// before it, so its piece needs nothing from the piece before. The string form runs the same
// writer into memory.
std::vector<AsmChunk> asmchunks(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                                std::size_t bytes) {
    std::vector<AsmChunk> chunks;
    std::size_t first = 0;
    std::int32_t last = 0;
    for (std::size_t begin = 0; begin < asmtext.size();) {
        std::size_t end = begin + bytes;
        if (end >= asmtext.size()) {
            end = asmtext.size();
        } else {
            // The search starts at the target size, so a chunk runs on to a line end: with begin
            // 0, bytes 10 and a CR LF at 13, it ends at 15.
            end = asmtext.find("\r\n", end);
            end = end == std::string_view::npos ? asmtext.size() : end + 2;
        }
        // The last comment stands at the last line before this chunk that has a source line:
        // in the chunk before it, or as for that chunk.
        const std::size_t from = chunks.empty() ? 0 : chunks.back().first;
        for (std::size_t k = std::min(first, asmlines.size()); k > from; --k)
            if (asmlines[k - 1] > 0) {
                last = asmlines[k - 1];
                break;
            }
        chunks.push_back({asmtext.substr(begin, end - begin), first, last});
        first += asmlinecount(chunks.back().text);
        begin = end;
    }
    return chunks;
}

void writelisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                  std::string_view source, platform::TextSink& out, unsigned workers) {
    const std::vector<std::string_view> src = platform::sourcelines(source);
    PieceList pieces;
    // The chunk is captured by copy because the loop's vector is gone when the pieces are written;
    // src is captured by reference and lives until then.
    for (const AsmChunk& chunk : asmchunks(asmtext, asmlines, kAsmChunk))
        pieces.add([&, chunk](TextOut& o) {
            eachlisting(
                chunk, asmlines, src,
                [&o](std::size_t, std::int32_t n, std::string_view text) {
                    o.raw("; ").num(n).raw(": ").rawcp1251(text).ch('\n');
                },
                [&o](std::size_t, std::string_view text) { o.raw(text).ch('\n'); });
        });
    pieces.write(out, workers);
}

std::string renderlisting(std::string_view asmtext, const std::vector<std::int32_t>& asmlines,
                          std::string_view source) {
    platform::StringSink out;
    out.text.reserve(asmtext.size() + asmtext.size() / 4);
    writelisting(asmtext, asmlines, source, out);
    return std::move(out.take());
}
