// How the assembly writer reads the postfix stream and tables 3 and 4. A template checks the
// positions of its entries once and then reads them as they stand; a table index is checked at
// each read, so a malformed stream writes empty texts instead of reading outside a table. An
// entry outside the stream reads as table -1; a name exists for tables 3 and 5 only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "codegen/asmpen.h"
#include "lexer/translation.h"
#include "platform/textsink.h"

namespace codegen {

constexpr std::int32_t NO_TABLE = -1;

// The arithmetic operations, "+" to "/".
inline bool isarithop(lexref e) {
    return e.table == 2 && e.index >= ROW_PLU && e.index <= ROW_DLV;
}

inline bool isrow(lexref e, std::int32_t row) {
    return e.table == 2 && e.index == row;
}

// A position for the 32-bit interfaces of the expansions (a stream never comes near the limit).
inline std::int32_t pos32(std::int64_t pos) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, INT32_MIN, INT32_MAX));
}

}  // namespace codegen

// What the writer reads, and the pen it writes asm.asm's text with.
class Writer {
  public:
    // With `asmlines` (and the translation's lines), notes the source line of every line; with
    // `origins`, what wrote it.
    Writer(const Translation& t, platform::TextSink& out,
           std::vector<std::int32_t>* asmlines = nullptr,
           std::vector<AsmOrigin>* origins = nullptr)
        : pen(out, asmlines, t.lines ? &t.lines->postfix : nullptr, origins),
          stream_(t.postfix.data()),
          length_(std::ssize(t.postfix)),
          tab3_(&t.tab3),
          ntab3_(t.tab3.size()),
          tab4_(t.tab4.data()),
          ntab4_(t.tab4.size()) {}
    // Hands what is written on to the sink.
    void finish() { pen.finish(); }

    // The number of stream entries.
    std::int64_t length() const { return length_; }
    // Whether `pos` lies past the stream's end.
    bool past(std::int64_t pos) const { return pos >= length_; }
    // The entry at `pos`, or (NO_TABLE, 0) when the stream has no such position.
    lexref entry(std::int64_t pos) const {
        if (static_cast<std::uint64_t>(pos) >= static_cast<std::uint64_t>(length_))
            return {codegen::NO_TABLE, 0};
        return stream_[pos];
    }
    // The entries at pos - Before .. pos + After, checked as one: each outside the stream reads
    // as (NO_TABLE, 0).
    template <int Before, int After>
    std::array<lexref, Before + After + 1> around(std::int64_t pos) const {
        std::array<lexref, Before + After + 1> e;
        if (pos >= Before && pos + After < length_) [[likely]] {
            std::copy_n(stream_ + (pos - Before), e.size(), e.begin());
        } else {
            for (std::size_t i = 0; i < e.size(); ++i)
                e[i] = entry(pos - Before + static_cast<std::int64_t>(i));
        }
        return e;
    }
    // The entry at `pos`, which the caller has found inside the stream.
    lexref at(std::int64_t pos) const { return stream_[pos]; }

    // The name of an entry: tab3[index].name for an entry of table 3 or 5 that names an
    // existing tab3 entry; none (the empty text) for everything else.
    bool hasname(lexref e) const {
        return (e.table == 3 || e.table == 5) && e.index >= 0 &&
               static_cast<std::size_t>(e.index) < ntab3_;
    }
    // Whether two entries have the same name; one naming no tab3 entry has the empty name.
    bool samename(lexref x, lexref y) const {
        if (hasname(x) && hasname(y)) return tab3_->samename(asindex(x.index), asindex(y.index));
        return (hasname(x) ? tab3_->namesize(asindex(x.index)) : 0) ==
               (hasname(y) ? tab3_->namesize(asindex(y.index)) : 0);
    }
    // Writes the name of an entry.
    char* name(char* q, lexref e) { return hasname(e) ? tabname(q, asindex(e.index)) : q; }
    // Writes the name of table-3 entry `pos` (< its size): a temporary's made from its number.
    char* tabname(char* q, std::size_t pos) {
        if (tab3_->istemp(pos)) return temps_.put(q, tab3_->tempnumber(pos));
        return pen.name(q, tab3_->named(pos).entry.name);
    }
    // Writes the operand text of an entry: the decimal value of a number, else its name.
    char* operand(char* q, lexref e) {
        if (e.table == 4) {
            if (e.index >= 0 && static_cast<std::size_t>(e.index) < ntab4_)
                return AsmPen::number(q, tab4_[e.index]);
            return q;
        }
        return name(q, e);
    }

    AsmPen pen;

  private:
    const lexref* stream_;
    std::int64_t length_;
    const Tab3* tab3_;
    TempNames temps_;
    std::size_t ntab3_;
    const std::int32_t* tab4_;
    std::size_t ntab4_;
};
