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
    Tab3 tab3;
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
    // A pass whose lexeme stream and triads nobody reads afterwards (`slide`) keeps only what it
    // may still read itself: the entries before lexbase and triadbase are gone, and entry p is
    // at lexemes[p - lexbase] (triads alike). They go between statements, once `slideblock`
    // entries lie behind (tests make it small). `firstlexeme`: entry 0, for the warnings.
    bool slide = false;
    std::int32_t slideblock = 1 << 15;  // a block of the cache's size
    std::int32_t lexbase = 0;
    std::int32_t triadbase = 0;
    lexref firstlexeme;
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

template <bool kShort>
inline std::int32_t NameIndex::probe(std::string_view name, std::uint32_t h, const Tab3& tab3,
                                     std::int32_t ntab3) const {
    if (slots_.empty()) return -1;
    const Slot* const table = slots_.data();  // not "slots": a macro of Qt's
    const Tab3::Named* const named = tab3.nameds().data();
    const std::size_t nnamed = tab3.nameds().size();
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = table[i];
        if (slot.place < 0) return -1;
        if (slot.hash != h || static_cast<std::size_t>(slot.place) >= nnamed) continue;
        const Tab3::Named& entry = named[slot.place];
        if (entry.pos >= ntab3) continue;
        if (kShort ? entry.entry.name.isshort(name) : entry.entry.name.is(name)) return entry.pos;
    }
}
inline std::int32_t NameIndex::find(std::string_view name, std::uint32_t h, const Tab3& tab3,
                                    std::int32_t ntab3) const {
    return probe<false>(name, h, tab3, ntab3);
}
inline std::int32_t NameIndex::findshort(std::string_view name, std::uint32_t h, const Tab3& tab3,
                                         std::int32_t ntab3) const {
    return probe<true>(name, h, tab3, ntab3);
}

// Sets v[pos] = line, growing v as the stream it follows grows. Out of line: only a view asks for
// the lines, and the appends below stay small without it.
void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line);

// Appends at `count` as putat does, for the scanner's appends: the vector's size runs a block
// ahead of the count, so that an append is a test and a store, and the growing is out of line.
// The entries past the count are zeros, as any left behind a count are leftovers.
template <class T>
[[gnu::noinline]] void growahead(std::vector<T>& v, std::size_t i) {
    v.resize(std::max(i + 1, v.size() + 4096));
}
template <class T>
[[gnu::always_inline]] inline void putahead(std::vector<T>& v, std::int32_t& count, const T& x) {
    const std::size_t i = asindex(count);
    if (i >= v.size()) [[unlikely]]
        growahead(v, i);
    v[i] = x;
    count = static_cast<std::int32_t>(i + 1);
}

// A lexeme at nlex. The stream's growing and the noting of lines are in addlexemeslow, called
// last, so that a caller (the scanner, once a lexeme) keeps nothing across a call.
void addlexemeslow(Pass2& s, lexref r);
[[gnu::always_inline]] inline void addlexeme(Pass2& s, lexref r) {
    const std::size_t i = asindex(s.nlex - s.lexbase);
    if (i >= s.lexemes.size() || s.lines) [[unlikely]]
        return addlexemeslow(s, r);
    s.lexemes[i] = r;
    ++s.nlex;
}
// The lexeme-stream entry at `pos` (lexbase <= pos < nlex).
inline lexref lexemeat(const Pass2& s, std::int32_t pos) {
    return s.lexemes[asindex(pos - s.lexbase)];
}
[[gnu::always_inline]] inline void addpostfix(Pass2& s, lexref r) {
    putat(s.postfix, s.npostfix, r);
    if (s.lines) [[unlikely]]
        noteline(s.lines->postfix, s.npostfix - 1, s.stmtline);
}
[[gnu::always_inline]] inline void addtriad(Pass2& s, const triad& t) {
    std::int32_t at = s.ntriads - s.triadbase;
    putat(s.triads, at, t);
    ++s.ntriads;
    if (s.lines) [[unlikely]]
        noteline(s.lines->triads, s.ntriads - 1, s.stmtline);
}
// The triad at `pos` (triadbase <= pos < ntriads).
inline const triad& triadat(const Pass2& s, std::int32_t pos) {
    return s.triads[asindex(pos - s.triadbase)];
}
// Between statements of a sliding pass: once a block of the stream lies behind everything the
// pass may still read (the current lexeme and the pending triads), it goes.
void slidestreams(Pass2& s);
inline void betweenstatements(Pass2& s) {
    if (s.slide && s.nlex - s.lexbase >= s.slideblock) [[unlikely]]
        slidestreams(s);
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
// The position of an identifier in table 3 (first match among 0..ntab3-1), or -1; `hash` is
// NameIndex::hashof(name).
inline std::int32_t findident(const Pass2& s, std::string_view name, std::uint32_t hash) {
    return s.tab3index.find(name, hash, s.tab3, s.ntab3);
}
inline std::int32_t findident(const Pass2& s, std::string_view name) {
    return findident(s, name, NameIndex::hashof(name));
}
// Makes a new table-3 entry at ntab3 and returns its position.
std::int32_t newident(Pass2& s, std::string_view name, std::uint32_t hash);
inline std::int32_t newident(Pass2& s, std::string_view name) {
    return newident(s, name, NameIndex::hashof(name));
}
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
