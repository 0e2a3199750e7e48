// The scanner's registers every pass has, and pass 2's working state: its tables, streams and
// triads, each a vector with the count the pass describes it by (resetting a count leaves old
// entries to be overwritten), and the translator's counters. Only the scanner and the
// translator see it; when pass 2 ends its result is handed on as a Translation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexer/entries.h"
#include "lexer/nameindex.h"
#include "lexer/translation.h"
#include "platform/textreader.h"

// What every pass has: the scanner's registers over its own reader of the source, and what the
// pass reports (errflag and its messages, in order). A pass never talks to the host.
struct Scan {
    char ch = 13;          // lookahead character
    std::int32_t lex = 1;  // current lexeme
    std::int32_t nst = 0;  // source line
    std::int32_t numval = 0;
    bool foldeq = false;  // the lexeme recorded last was "==", "<=" or ">=" (row 9, 10, 11)
    platform::TextReader srcfile;
    std::vector<ScanMark>* marks = nullptr;  // when asked: where every lexeme read stands

    std::int32_t errflag = 0;
    std::vector<Message> messages;
};

// Pass 2's state: the four lexeme tables, the streams, the triads and the translator's counters.
// The scanner records into it while pass 2 pulls lexemes.
struct Pass2 : Scan {
    std::vector<std::int32_t> tab1;
    std::int32_t lasttab1 = 0;
    std::vector<tabo> tab2;
    std::int32_t lasttab2 = 0;
    std::vector<idd> tab3;
    std::int32_t ntab3 = 0;
    NameIndex tab3index;  // identifiers' positions; see findident
    std::vector<std::int32_t> tab4;
    std::int32_t ntab4 = 0;

    std::vector<lexref> lexemes;
    std::int32_t nlex = 0;
    std::vector<lexref> postfix;
    std::int32_t npostfix = 0;
    std::vector<triad> triads;
    std::int32_t ntriads = 0;
    std::int32_t tempcount = 0;
    std::int32_t tempbase = 0;
    std::int32_t ifjump = 0;
    std::int32_t depth = 0;       // nesting of parentheses and if blocks
    bool halted = false;          // the pass was refused (nesting too deep) and ends at once
    std::int32_t assignpos = -1;  // lexeme position of the "=" of the assignment in hand, else -1

    // The source lines of what the pass appends, when a view asks for them (else null): an
    // entry gets `stmtline`, the line its statement (or function head, or if) began on.
    StreamLines* lines = nullptr;
    std::int32_t stmtline = 0;
    std::int32_t closeline = 0;  // the line of the "}" that ended the last body

    // What the program-level warnings are made from: the line "main" was read on (0: never),
    // and each function defined and each name called (its table-3 position and line).
    std::int32_t mainline = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> defined, called;

    // When a view asks (`noting`), what the page's account of an error is made from (see
    // translator/notes.h): the alternatives the descent tested the lexeme in hand for and did
    // not find, what it is reading, the body it read last, and the notes made.
    bool noting = false;
    std::vector<std::int32_t> declined;
    std::int64_t declinedat = -1;  // the lexeme they were tested on (see lexemeinhand)
    std::vector<ReadingAt> reading;
    ReadingAt ended;
    std::int32_t endline = 0;
    std::vector<ErrorNote> notes;
};

inline std::int32_t NameIndex::find(std::string_view name, const std::vector<idd>& tab3,
                                    std::int32_t ntab3) const {
    if (slots_.empty()) return -1;
    const std::uint32_t h = hashof(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.pos < 0) return -1;
        if (slot.hash == h && slot.pos < ntab3 &&
            tab3[static_cast<std::size_t>(slot.pos)].name.is(name))
            return slot.pos;
    }
}

// Sets v[pos] = line, growing v as the stream it follows grows.
inline void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line) {
    const auto k = asindex(pos);
    if (k == v.size()) return v.push_back(line);  // the common case: the stream grew by one
    if (k > v.size()) v.resize(k + 1, 0);
    v[k] = line;
}

[[gnu::always_inline]] inline void addlexeme(Pass2& s, lexref r) {
    putat(s.lexemes, s.nlex, r);
    if (s.lines) noteline(s.lines->lexemes, s.nlex - 1, s.nst);
}
[[gnu::always_inline]] inline void addpostfix(Pass2& s, lexref r) {
    putat(s.postfix, s.npostfix, r);
    if (s.lines) noteline(s.lines->postfix, s.npostfix - 1, s.stmtline);
}
[[gnu::always_inline]] inline void addtriad(Pass2& s, const triad& t) {
    putat(s.triads, s.ntriads, t);
    if (s.lines) noteline(s.lines->triads, s.ntriads - 1, s.stmtline);
}

// The whole text scanned with no pass behind it, as the record keeps it: every lexeme's mark.
std::vector<ScanMark> scanall(std::shared_ptr<const std::string> text);
// The scanner's start: `ch` 13, `lex` 1, line 0, no pending two-character comparison.
void startscan(Scan& s);
// Fills tables 1 and 2.
void inittab2(Pass2& s);
// Back to the scanner's start, with the four tables, the lexeme and postfix streams, the
// temporaries and ifjump counted from 0 again (the triads, errflag and messages stay). Tests and
// benchmarks reuse one state by it; a run starts from a new state instead.
void formreset(Pass2& s);
// A message as the next log line; `logerror` also sets `errflag`. `boxmsg`: a box's text.
void logmsg(Scan& s, std::string_view text);
void logerror(Scan& s, std::string_view text);
void boxmsg(Scan& s, std::string_view text);
// The position of an identifier in table 3 (first match among 0..ntab3-1), or -1.
inline std::int32_t findident(const Pass2& s, std::string_view name) {
    return s.tab3index.find(name, s.tab3, s.ntab3);
}
// Makes a new table-3 entry at ntab3 and returns its position.
std::int32_t newident(Pass2& s, std::string_view name);
// About how many lexemes (and postfix entries, and lines of them) a source of `textsize` bytes
// makes at the most: a lexeme takes two bytes of source on average at the most (a character and
// a blank); denser sources grow what was sized by it as usual.
std::size_t lexemesfor(std::size_t textsize);
// Makes room in the streams and tables (and their lines, when kept) for a source of `textsize`
// bytes, so that they do not grow by copying while the pass fills them.
void reservefor(Pass2& s, std::size_t textsize);
// Pass 2's result as a value, taken from its state (which is left empty): each table, stream
// and triad list cut to its count (tables 1 and 2 to their last rows, a row the table never got
// reading as the zero it would hold in a fixed array), with the lines when kept.
Translation finished(Pass2&& s, std::optional<StreamLines> lines);
// The same as a copy, leaving the state as it is (tests and benchmarks that read both).
Translation snapshot(const Pass2& s);
