// The codes and records the passes share, the scanner's registers every pass has, and pass 2's
// tables and streams. Members keep the names the passes are described with; tables and streams
// are vectors with a count beside them, so no source is too large, and resetting a count leaves
// old entries to be overwritten.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexer/idname.h"
#include "lexer/lines.h"
#include "lexer/nameindex.h"
#include "platform/textreader.h"

// Lexeme codes.
enum : std::int32_t {
    LEX_END = -1,
    LEX_INT = 300,
    LEX_VOID,
    LEX_IF,
    LEX_ELSE,
    LEX_MAIN,
    LEX_PRINT,
    LEX_SCAN,
    LEX_RETURN,
    LEX_NUMBER = 308,
    LEX_IDENT = 309,
};

// The keywords in the order a word is compared with them; the one at place i has code 300 + i.
inline constexpr std::string_view kKeywords[] = {"int",  "void",  "if",   "else",
                                                 "main", "print", "scan", "return"};

// Nonterminal codes of the built-in grammar.
enum : std::int32_t {
    PROGRAM = 400,
    FUNCLIST,
    FUNC,
    DECLLIST,
    PARAMS,
    MAINFUNC,
    BLOCK,
    STMTLIST,
    STMT,
    EXPR,
    TERM,
    FACTOR,
    ARGLIST,
    COND,
    IDENT,
};

// Rows of table 2; the postfix stream names operations by them.
enum : std::int32_t {
    ROW_PRI = 0,
    ROW_PLU,
    ROW_MIN,
    ROW_MUL,
    ROW_DLV,
    ROW_LPR,
    ROW_RPR,
    ROW_MEN,
    ROW_BOL,
    ROW_EQU,
    ROW_MR,
    ROW_BR,
    ROW_ZPT,
    ROW_TZP,
    ROW_JUMP /* "!" */,
    ROW_SCAN /* "S" */,
    ROW_RET /* "R" */,
    ROW_IF /* "F" */,
    ROW_PRINT /* "P" */,
    ROW_FUN /* "Fun" */,
    ROW_PER /* "Per" */,
    ROW_MAINF /* "main" */,
    // Lexeme-stream rows of delimiters that no operation has: "{" and "}" borrow the numbers of
    // "!" and "S" (12 or more, so they never reach the postfix stream), and "#" takes a row past
    // the table, which no stage reads.
    ROW_LBRACE = ROW_JUMP,
    ROW_RBRACE = ROW_SCAN,
    ROW_HASH = 35,
};
// The rows the scanner appends to the postfix stream as it reads them (0-4 and 7-11): "=", the
// arithmetic and the comparisons, not the parentheses, "," or ";".
inline constexpr bool ispostfixrow(std::int32_t row) {
    return (row >= ROW_PRI && row <= ROW_DLV) || (row >= ROW_MEN && row <= ROW_BR);
}

// One value of one table: 1 keyword, 2 delimiter or operation, 3 identifier or temporary,
// 4 number; in the postfix stream also 0 (jump target of an if) and 5 (receiving variable).
struct lexref {
    std::int32_t table = 0;
    std::int32_t index = 0;
    friend bool operator==(const lexref&, const lexref&) = default;
};

struct tabo {  // a row of table 2
    std::string name;
    char code = 0;
};

struct idd {  // an entry of table 3
    IdName name;
    std::int32_t value = 0;
    std::int32_t isfunc = 0;
};

struct triad {  // positions in the lexeme stream
    std::int32_t result = 0, left = 0, op = 0, right = 0;
};

// A message of a pass: a log line, or the text of a box, with the line the scanner was on.
struct Message {
    std::string text;  // Windows-1251 bytes
    std::int32_t line = 0;
    bool box = false;
};

// Where a lexeme stands in the text: its code (0 for a bad character, which yields none), its
// line, and its first and past-the-end byte. `joined`: an "=" read as the second character of
// "==", "<=" or ">=", which pass 1 sees as a lexeme of its own and pass 2 does not record.
struct ScanMark {
    std::int32_t code = 0;
    std::int32_t line = 0;
    std::uint32_t begin = 0, end = 0;
    bool joined = false;
};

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

struct Pass2;

// Takes what pass 2 has settled while it still runs (a run whose views do not read the whole
// streams): called after each statement of a function body at the outermost level, where no
// entry before `npostfix` can change in a program that translates, and once more at the end.
class StreamDrain {
  public:
    virtual void take(Pass2& s, bool last) = 0;

  protected:
    ~StreamDrain() = default;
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
    LineTable* lines = nullptr;
    std::int32_t stmtline = 0;
    std::int32_t closeline = 0;  // the line of the "}" that ended the last body

    // With a drain, the streams keep only their live ends: lexemes[0] is position `lexbase`,
    // triads[0] is `triadbase`, postfix[0] is `postbase`; postfix entries before `sealed` were
    // handed on and may not change. A pass that reaches behind them sets `reachedbehind` (only
    // a program that does not translate can), and the run does it again keeping everything.
    StreamDrain* drain = nullptr;
    std::int32_t lexbase = 0, triadbase = 0, postbase = 0, sealed = 0;
    bool reachedbehind = false;
    // Table-3 entries before `shared3` may be read by a writer on another thread meanwhile;
    // `latefunc`: one of them became a function after that (its data line, if already written,
    // is wrong).
    std::int32_t shared3 = 0;
    bool latefunc = false;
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

// A position held as a table's int32 register, as an index of its vector.
inline constexpr std::size_t at(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

// Whether a table-3 entry names a function. Its mark is read and set as an atomic, since a
// writer may read it while pass 2 runs (see Pass2::shared3).
// (The builtins rather than std::atomic_ref, which the WebAssembly build's library lacks.)
inline bool isfunction(const idd& e) {
    return __atomic_load_n(&e.isfunc, __ATOMIC_RELAXED) == 1;
}
inline void markfunction(Pass2& s, std::int32_t pos) {
    if (pos < s.shared3) s.latefunc = true;
    __atomic_store_n(&s.tab3[at(pos)].isfunc, 1, __ATOMIC_RELAXED);
}

// Appends at position `count` (overwriting a leftover entry) and advances the count; an entry
// made for the table (a table-3 entry, say) is moved in, not copied.
template <class T, class U>
[[gnu::always_inline]] inline void putat(std::vector<T>& v, std::int32_t& count, U&& x) {
    if (static_cast<std::size_t>(count) < v.size()) [[likely]]
        v[static_cast<std::size_t>(count)] = std::forward<U>(x);
    else
        v.push_back(std::forward<U>(x));
    ++count;
}

// How many of a table's first `count` entries exist: the count, never past the vector, never
// below 0. Readers that must stay inside a table whatever a count says use it.
template <class T>
inline std::size_t existing(const std::vector<T>& v, std::int32_t count) {
    return std::min(static_cast<std::size_t>(std::max(count, 0)), v.size());
}

// The entry at position `pos` of a stream whose first kept entry is position `base`, where
// nothing before `floor` may be read. Before it, `reachedbehind` is set and a scratch entry
// stands in, so the pass runs on to its end.
template <class T>
inline T& keptat(Pass2& s, std::vector<T>& v, std::int32_t base, std::int32_t floor,
                 std::int32_t pos) {
    if (pos >= floor) return v[at(pos - base)];
    s.reachedbehind = true;
    static thread_local T scratch;
    scratch = T{};
    return scratch;
}
inline lexref& lexemeat(Pass2& s, std::int32_t pos) {
    return keptat(s, s.lexemes, s.lexbase, s.lexbase, pos);
}
inline triad& triadat(Pass2& s, std::int32_t pos) {
    return keptat(s, s.triads, s.triadbase, s.triadbase, pos);
}
// A postfix entry the translator reads or changes: never one already handed on.
inline lexref& postfixat(Pass2& s, std::int32_t pos) {
    return keptat(s, s.postfix, s.postbase, std::max(s.postbase, s.sealed), pos);
}

// Appends at position `count` of a stream kept from `base` and advances the count.
template <class T>
[[gnu::always_inline]] inline void putkept(Pass2& s, std::vector<T>& v, std::int32_t base,
                                           std::int32_t& count, const T& x) {
    if (count < base) [[unlikely]] {
        s.reachedbehind = true;
        return;
    }
    std::int32_t kept = count - base;
    putat(v, kept, x);
    ++count;
}

// Moves the live end of a stream kept from `base` to its front, so that it starts at `from`.
template <class T>
inline void dropbefore(std::vector<T>& v, std::int32_t& base, std::int32_t from,
                       std::int32_t count) {
    if (from <= base || from > count) return;
    const auto drop = static_cast<std::ptrdiff_t>(from - base);
    const auto live = static_cast<std::ptrdiff_t>(count - from);
    std::copy(v.begin() + drop, v.begin() + drop + live, v.begin());
    base = from;
}

[[gnu::always_inline]] inline void addlexeme(Pass2& s, lexref r) {
    putkept(s, s.lexemes, s.lexbase, s.nlex, r);
    if (s.lines) noteline(s.lines->lexemes, s.nlex - 1 - s.lexbase, s.nst);
}
[[gnu::always_inline]] inline void addpostfix(Pass2& s, lexref r) {
    if (s.npostfix < s.sealed) {
        s.reachedbehind = true;
        return;
    }
    putkept(s, s.postfix, s.postbase, s.npostfix, r);
    if (s.lines) noteline(s.lines->postfix, s.npostfix - 1 - s.postbase, s.stmtline);
}
[[gnu::always_inline]] inline void addtriad(Pass2& s, const triad& t) {
    putkept(s, s.triads, s.triadbase, s.ntriads, t);
    if (s.lines) noteline(s.lines->triads, s.ntriads - 1 - s.triadbase, s.stmtline);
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
// Makes room in the streams and tables for a source of `textsize` bytes, so that they do not
// grow by copying while a pass fills them.
void reservefor(Pass2& s, std::size_t textsize);
// The same for tables 3 and 4 alone (a pass that keeps only the streams' live ends); with
// `every`, room for every entry the text can make, so that the tables never move while the pass
// runs (others may then read their first entries meanwhile).
void reservetables(Pass2& s, std::size_t textsize, bool every = false);
