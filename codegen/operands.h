// How the assembly writer reads the postfix stream and tables 3 and 4: every read is checked, so
// a malformed stream writes empty texts instead of reading outside a table. An entry outside the
// stream reads as table -1; a name exists for tables 3 and 5 only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/state.h"
#include "platform/textsink.h"

// The text of asm.asm as the writer makes it. When a view asks for it, each completed line notes
// the source line of the postfix entry at the writer's cursor (0: none).
class AsmText {
  public:
    AsmText(platform::TextSink& file, LineTable* lines) : file_(file), lines_(lines) {}
    void write(std::string_view text) { file_.write(text); }
    void write(char c) { file_.write(c); }
    void writeint(std::int64_t value) { file_.writeint(value); }
    void writeln() {
        file_.writeln();
        if (lines_) lines_->asmlines.push_back(line_);
    }
    void writeln(std::string_view text) {
        write(text);
        writeln();
    }
    // The cursor: the lines that follow come from postfix entry `pos` (none when outside).
    void from(std::int64_t pos) {
        if (!lines_) return;
        const auto& v = lines_->postfix;
        line_ = pos >= 0 && static_cast<std::size_t>(pos) < v.size()
                    ? v[static_cast<std::size_t>(pos)]
                    : 0;
    }
    void nowhere() { line_ = 0; }

  private:
    platform::TextSink& file_;
    LineTable* lines_;
    std::int32_t line_ = 0;
};

// How far the writer may read while pass 2 still runs: the entries before `sealed`, which no
// later step of the pass changes. A read past them marks the writer's step `early`: it is done
// again once more is sealed. With `last` the stream is whole.
struct Reach {
    std::int64_t sealed = 0;
    bool last = false;
    bool early = false;
    bool lost = false;  // a read of an entry no longer kept
};

// The writer on a thread of its own while pass 2 goes on: a copy of the entries it may still
// read, and how many entries tables 3 and 4 had when the last of them was sealed (it reads no
// entry past those, so the pass may append meanwhile).
struct StreamCopy {
    std::vector<lexref> entries;  // positions base, base + 1, ...
    std::int64_t base = 0;
    std::int64_t length = 0;  // the entries that exist
    std::int32_t ntab3 = 0, ntab4 = 0;
};

// What the writer reads (pass 2's stream and tables, or a copy of the stream) and where it
// writes; without a reach, the whole stream.
struct Writer {
    const Pass2& s;
    AsmText& asmfile;
    Reach* reach = nullptr;
    const StreamCopy* copy = nullptr;
};

namespace codegen {

constexpr std::int32_t NO_TABLE = -1;

// The number of stream entries that exist (some of the first may no longer be kept).
inline std::int64_t streamlength(const Writer& w) {
    if (w.copy) return w.copy->length;
    return std::min<std::int64_t>(std::max(w.s.npostfix, 0),
                                  std::int64_t{w.s.postbase} + std::ssize(w.s.postfix));
}

// Whether `pos` lies past the stream's end; past the sealed entries, the step is early.
inline bool past(const Writer& w, std::int64_t pos) {
    if (w.reach && !w.reach->last && pos >= w.reach->sealed) {
        w.reach->early = true;
        return true;
    }
    return pos >= streamlength(w);
}

// The entry at `pos`, or (NO_TABLE, 0) when the stream has no such position.
inline lexref entryat(const Writer& w, std::int64_t pos) {
    if (pos < 0 || past(w, pos)) return {NO_TABLE, 0};
    const std::int64_t base = w.copy ? w.copy->base : w.s.postbase;
    if (pos < base) {
        if (w.reach) w.reach->lost = true;
        return {NO_TABLE, 0};
    }
    const auto k = static_cast<std::size_t>(pos - base);
    return w.copy ? w.copy->entries[k] : w.s.postfix[k];
}

// How many entries of tables 3 and 4 the writer may read.
inline std::size_t tab3size(const Writer& w) {
    return w.copy ? static_cast<std::size_t>(w.copy->ntab3) : existing(w.s.tab3, w.s.ntab3);
}
inline std::size_t tab4size(const Writer& w) {
    return w.copy ? static_cast<std::size_t>(w.copy->ntab4) : existing(w.s.tab4, w.s.ntab4);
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
    if (e.index < 0 || static_cast<std::size_t>(e.index) >= tab3size(w)) return none;
    return w.s.tab3[static_cast<std::size_t>(e.index)].name;
}

// Writes the operand text of an entry to asm.asm: the decimal value of a number, else its name.
inline void putoperand(Writer& w, lexref e) {
    const Pass2& s = w.s;
    if (e.table == 4) {
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < tab4size(w))
            w.asmfile.writeint(s.tab4[static_cast<std::size_t>(e.index)]);
        return;
    }
    w.asmfile.write(nameof(w, e));
}

// A position for the 32-bit interfaces of the expansions (a stream never comes near the limit).
inline std::int32_t pos32(std::int64_t pos) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, INT32_MIN, INT32_MAX));
}

}  // namespace codegen
