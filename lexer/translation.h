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

// What pass 2's descent was reading at a point, for the page's account of an error there.
enum class Reading : std::uint8_t {
    function,      // a function: `name` its table-3 position (-1: none)
    main,          // main
    parameters,    // a function's parameter list
    body,          // a block: "{", the declarations and statements, "}"
    declarations,  // the declarations at a body's start
    statement,     // a statement: `name` the code of its first lexeme
    condition,     // an if's condition
    arguments,     // a call's arguments: `name` the function's table-3 position
};
struct ReadingAt {
    Reading what = Reading::body;
    std::int32_t line = 0;  // where it began
    std::int32_t name = -1;
    friend bool operator==(const ReadingAt&, const ReadingAt&) = default;
};

// At an expectation pass 2 logged as an error: what it accepted there and how it had read the
// text before it.
struct ErrorNote {
    std::size_t message = 0;   // its place among pass 2's messages
    std::int32_t found = 0;    // the lexeme code it found there (-1: the end of the source)
    std::int64_t read = 0;     // how many lexemes of the text it had read (the found one last)
    std::vector<std::int32_t> accepted;  // the codes it would have taken there, as it tried them
    std::vector<ReadingAt> within;       // what it was reading, outermost first (none: the
                                         // program's level, between functions)
    // The body it read last and the line it took that body to end on (ended.line 0: none yet):
    // `ended` is what the body belonged to (a function, main, an if statement).
    ReadingAt ended;
    std::int32_t endline = 0;
};

struct Translation {
    std::vector<std::int32_t> tab1;  // rows 0 .. lasttab1
    std::vector<tabo> tab2;          // rows 0 .. lasttab2
    Tab3 tab3;  // a temporary by its number (see lexer/tab3.h)
    std::vector<std::int32_t> tab4;
    std::vector<lexref> lexemes;
    std::vector<lexref> postfix;
    std::vector<triad> triads;
    std::int32_t errflag = 0;
    std::vector<Warning> warnings;     // in the order of WarningKind, then of their lines
    std::vector<ErrorNote> notes;      // when a view asked for lines: one per expectation error
    std::optional<StreamLines> lines;  // when a view asked for them
};

// The source line of entry `pos` of one of `lines`' streams; 0 when not known.
inline std::int32_t lineof(const std::vector<std::int32_t>& lines, std::size_t pos) {
    return pos < lines.size() ? lines[pos] : 0;
}
