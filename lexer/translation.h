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

struct Translation {
    std::vector<std::int32_t> tab1;  // rows 0 .. lasttab1
    std::vector<tabo> tab2;          // rows 0 .. lasttab2
    std::vector<idd> tab3;
    std::vector<std::int32_t> tab4;
    std::vector<lexref> lexemes;
    std::vector<lexref> postfix;
    std::vector<triad> triads;
    std::int32_t errflag = 0;
    std::optional<StreamLines> lines;  // when a view asked for them
};

// The source line of entry `pos` of one of `lines`' streams; 0 when not known.
inline std::int32_t lineof(const std::vector<std::int32_t>& lines, std::size_t pos) {
    return pos < lines.size() ? lines[pos] : 0;
}
