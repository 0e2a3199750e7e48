// How the assembly writer reads the postfix stream and tables 3 and 4: every read is checked, so
// a malformed stream writes empty texts instead of reading outside a table. An entry outside the
// stream reads as table -1; a name exists for tables 3 and 5 only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "lexer/state.h"
#include "platform/textwriter.h"

// What the writer reads (pass 2's stream and tables) and where it writes.
struct Writer {
    const Pass2& s;
    platform::TextWriter& asmfile;
};

namespace codegen {

constexpr std::int32_t NO_TABLE = -1;

// The number of stream entries that exist.
inline std::int64_t streamlength(const Pass2& s) {
    return static_cast<std::int64_t>(existing(s.postfix, s.npostfix));
}

// The entry at `pos`, or (NO_TABLE, 0) when the stream has no such position.
inline lexref entryat(const Pass2& s, std::int64_t pos) {
    if (pos < 0 || pos >= streamlength(s)) return {NO_TABLE, 0};
    return s.postfix[static_cast<std::size_t>(pos)];
}

inline bool isrow(lexref e, std::int32_t row) {
    return e.table == 2 && e.index == row;
}

// The name of an entry: tab3[index].name for an entry of table 3 or 5 that names an existing
// tab3 entry; the empty text for everything else.
inline const std::string& nameof(const Pass2& s, lexref e) {
    static const std::string none;
    if (e.table != 3 && e.table != 5) return none;
    if (e.index < 0 || static_cast<std::size_t>(e.index) >= existing(s.tab3, s.ntab3)) return none;
    return s.tab3[static_cast<std::size_t>(e.index)].name;
}

// Writes the operand text of an entry to asm.asm: the decimal value of a number, else its name.
inline void putoperand(Writer& w, lexref e) {
    const Pass2& s = w.s;
    if (e.table == 4) {
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < existing(s.tab4, s.ntab4))
            w.asmfile.writeint(s.tab4[static_cast<std::size_t>(e.index)]);
        return;
    }
    w.asmfile.write(nameof(s, e));
}

// A position for the 32-bit interfaces of the expansions (a stream never comes near the limit).
inline std::int32_t pos32(std::int64_t pos) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, INT32_MIN, INT32_MAX));
}

}  // namespace codegen
