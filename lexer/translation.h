// What pass 2 gives when it ends: the four tables, the lexeme stream, the postfix stream and the
// triads, each exactly as long as the pass left it, and the pass's verdict. The writers of
// asm.asm, all.txt and tablex.txt, both back ends and the views read it; nothing changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lexer/entries.h"

// The source line of each entry, by position, where pass 2 made it: a lexeme the line it was
// read on; a postfix entry and a triad the line its statement (or function head, or if) began on.
struct StreamLines {
    std::vector<std::int32_t> lexemes, postfix, triads;
};

// What makes a translated text not a whole program, though both passes accepted it.
enum class WarningKind : std::uint8_t {
    emptysource,    // no lexeme at all
    nohash,         // the text does not begin with "#" (pass 2 passes its first lexeme over)
    nomain,         // no main function was read
    undefinedcall,  // `name` is called (first at `line`) but no function of that name is defined
    definedtwice,   // function `name` is defined again at `line` (first at `firstline`)
};
// The kind's name as the page data and the summary give it.
inline const char* warningname(WarningKind k) {
    static constexpr const char* kNames[] = {"emptysource", "nohash", "nomain", "undefinedcall",
                                             "definedtwice"};
    return kNames[static_cast<int>(k)];
}

struct Warning {
    WarningKind kind = WarningKind::emptysource;
    std::int32_t line = 0;  // 0: the text as a whole
    std::string name;       // Windows-1251 bytes
    std::int32_t firstline = 0;
    friend bool operator==(const Warning&, const Warning&) = default;
};

struct Translation {
    std::vector<std::int32_t> tab1;  // rows 0 .. lasttab1
    std::vector<tabo> tab2;          // rows 0 .. lasttab2
    std::vector<idd> tab3;
    std::vector<std::int32_t> tab4;
    std::vector<lexref> lexemes;
    std::vector<lexref> postfix;
    std::vector<triad> triads;
    std::int32_t errflag = 0;
    std::vector<Warning> warnings;     // in the order of WarningKind, then of their lines
    std::optional<StreamLines> lines;  // when a view asked for them
};

// The source line of entry `pos` of one of `lines`' streams; 0 when not known.
inline std::int32_t lineof(const std::vector<std::int32_t>& lines, std::size_t pos) {
    return pos < lines.size() ? lines[pos] : 0;
}
