// How the assembly writer reads the postfix stream and tables 3 and 4: every read is checked, so
// a malformed stream writes empty texts instead of reading outside a table. An entry outside the
// stream reads as table -1; a name exists for tables 3 and 5 only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/translation.h"
#include "platform/textsink.h"

// The text of asm.asm as the writer makes it. When a view asks for it, each completed line notes
// the source line of the postfix entry at the writer's cursor (0: none).
class AsmText {
  public:
    // `lines`: the source line of each postfix entry, or null when no asm line's is noted.
    AsmText(platform::TextSink& file, std::vector<std::int32_t>* asmlines,
            const std::vector<std::int32_t>* postfixlines)
        : file_(file), asmlines_(postfixlines ? asmlines : nullptr), postfixlines_(postfixlines) {}
    void write(std::string_view text) { file_.write(text); }
    void write(char c) { file_.write(c); }
    void writeint(std::int64_t value) { file_.writeint(value); }
    void writeln() {
        file_.writeln();
        if (asmlines_) asmlines_->push_back(line_);
    }
    void writeln(std::string_view text) {
        write(text);
        writeln();
    }
    // The cursor: the lines that follow come from postfix entry `pos` (none when outside).
    void from(std::int64_t pos) {
        if (!asmlines_) return;
        line_ = pos >= 0 ? lineof(*postfixlines_, static_cast<std::size_t>(pos)) : 0;
    }
    void nowhere() { line_ = 0; }

  private:
    platform::TextSink& file_;
    std::vector<std::int32_t>* asmlines_;
    const std::vector<std::int32_t>* postfixlines_;
    std::int32_t line_ = 0;
};

// What the writer reads and where it writes.
struct Writer {
    const Translation& t;
    AsmText& asmfile;
};

namespace codegen {

constexpr std::int32_t NO_TABLE = -1;

// The number of stream entries.
inline std::int64_t streamlength(const Writer& w) {
    return std::ssize(w.t.postfix);
}

// Whether `pos` lies past the stream's end.
inline bool past(const Writer& w, std::int64_t pos) {
    return pos >= streamlength(w);
}

// The entry at `pos`, or (NO_TABLE, 0) when the stream has no such position.
inline lexref entryat(const Writer& w, std::int64_t pos) {
    if (pos < 0 || past(w, pos)) return {NO_TABLE, 0};
    return w.t.postfix[static_cast<std::size_t>(pos)];
}

// The arithmetic operations, "+" to "/".
inline bool isarithop(lexref e) {
    return e.table == 2 && e.index >= ROW_PLU && e.index <= ROW_DLV;
}

inline bool isrow(lexref e, std::int32_t row) {
    return e.table == 2 && e.index == row;
}

// The name of an entry: tab3[index].name for an entry of table 3 or 5 that names an existing
// tab3 entry; the empty text for everything else.
inline std::string_view nameof(const Writer& w, lexref e) {
    constexpr std::string_view none = "";  // not a null text: sinks copy it with memcpy
    if (e.table != 3 && e.table != 5) return none;
    if (e.index < 0 || static_cast<std::size_t>(e.index) >= w.t.tab3.size()) return none;
    return w.t.tab3[static_cast<std::size_t>(e.index)].name;
}

// Writes the operand text of an entry to asm.asm: the decimal value of a number, else its name.
inline void putoperand(Writer& w, lexref e) {
    if (e.table == 4) {
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < w.t.tab4.size())
            w.asmfile.writeint(w.t.tab4[static_cast<std::size_t>(e.index)]);
        return;
    }
    w.asmfile.write(nameof(w, e));
}

// A position for the 32-bit interfaces of the expansions (a stream never comes near the limit).
inline std::int32_t pos32(std::int64_t pos) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, INT32_MIN, INT32_MAX));
}

}  // namespace codegen
