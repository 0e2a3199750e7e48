// The scanner: one lexeme per call, in one loop over the bytes of the source. Every byte is
// classified by one table and read in place: the readable text ends in a byte 26 or a NUL (see
// TextReader::bytes), so no loop tests a bound, and the lookahead `ch`, the line and the place
// in the text are kept in registers for the call. Pass 1 gets `lex` and `nst`; pass 2 also
// records the lexeme, the tables and the postfix operators; the views' scan of the whole text
// notes where each lexeme stands. The three are one routine over the kind of state.
#include "lexer/scanner.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace {

using Byte = unsigned char;

// The classes of the bytes that begin a lexeme, as bits (the blanks, every byte below 33, are
// passed over before a byte is classified); 0 is a bad character.
enum : std::uint8_t { DELIM = 1, DIGIT = 2, LETTER = 4 };

// The delimiters with their tab2 rows, before any other character and before an "=" (which makes
// "==", "<=" and ">=" of the first three).
struct Delimiter {
    char c;
    std::int8_t row, beforeeq;
};
constexpr Delimiter kDelimiters[] = {
    {'=', ROW_PRI, ROW_EQU},
    {'<', ROW_MEN, ROW_MR},
    {'>', ROW_BOL, ROW_BR},
    {'+', ROW_PLU, ROW_PLU},
    {'-', ROW_MIN, ROW_MIN},
    {'*', ROW_MUL, ROW_MUL},
    {'/', ROW_DLV, ROW_DLV},
    {'(', ROW_LPR, ROW_LPR},
    {')', ROW_RPR, ROW_RPR},
    {',', ROW_ZPT, ROW_ZPT},
    {';', ROW_TZP, ROW_TZP},
    {'{', LEXROW_LBRACE, LEXROW_LBRACE},
    {'}', LEXROW_RBRACE, LEXROW_RBRACE},
    {'#', LEXROW_HASH, LEXROW_HASH},
};

constexpr auto kClass = [] {
    std::array<std::uint8_t, 256> cls{};  // bad
    for (int c = '0'; c <= '9'; ++c) cls[static_cast<std::size_t>(c)] = DIGIT;
    for (int c = 'a'; c <= 'z'; ++c) cls[static_cast<std::size_t>(c)] = LETTER;
    for (const Delimiter& d : kDelimiters) cls[static_cast<Byte>(d.c)] = DELIM;
    return cls;
}();

// A delimiter's row: kRow[1][c] when an "=" follows it, else kRow[0][c].
constexpr auto kRow = [] {
    std::array<std::array<std::int8_t, 256>, 2> row{};
    for (const Delimiter& d : kDelimiters) {
        row[0][static_cast<Byte>(d.c)] = d.row;
        row[1][static_cast<Byte>(d.c)] = d.beforeeq;
    }
    return row;
}();

// The keyword a word may be, by its first letter plus its length, which differ for every
// keyword even modulo 32: its length and code there (length 0: none).
constexpr std::size_t keywordslot(Byte first, std::size_t n) {
    return (first + n) & 31;
}
struct KeywordSlots {
    std::array<std::uint8_t, 32> size{};
    std::array<std::uint16_t, 32> code{};
};
constexpr KeywordSlots kKeywordAt = [] {
    KeywordSlots at;
    for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
        const std::size_t slot =
            keywordslot(static_cast<Byte>(kKeywords[i][0]), kKeywords[i].size());
        if (at.size[slot] != 0) throw "two keywords share a slot";
        at.size[slot] = static_cast<std::uint8_t>(kKeywords[i].size());
        at.code[slot] = static_cast<std::uint16_t>(LEX_INT + i);
    }
    return at;
}();

// The code of the keyword the `n` bytes at `w` are, or 0.
inline std::int32_t keywordof(const Byte* w, std::size_t n) {
    const std::size_t slot = keywordslot(w[0], n);
    if (kKeywordAt.size[slot] != n) return 0;  // also every slot without a keyword
    const std::int32_t code = kKeywordAt.code[slot];
    const std::string_view k = kKeywords[code - LEX_INT];
    for (std::size_t j = 1; j < n; ++j)
        if (w[j] != static_cast<Byte>(k[j])) return 0;
    return code;
}

// The views' scan: every lexeme's mark, and no pass behind it.
struct MarkScan : Scan {
    std::vector<ScanMark> marks;
};

template <class P>
constexpr bool kRecords = std::is_same_v<P, Pass2>;
template <class P>
constexpr bool kMarks = std::is_same_v<P, MarkScan>;

// Where one call stands: `c` is `ch`, the byte before `p` (or the scanner's start, 13, before the
// first byte).
struct Cursor {
    const Byte* base;
    const Byte* p;
    Byte c;

    void next() { c = *p++; }
    std::uint32_t at(const Byte* q) const { return static_cast<std::uint32_t>(q - base); }
};

// The call's registers back into the state, once it has read its lexeme and the lookahead.
template <class P>
[[gnu::always_inline]] inline void leave(P& s, const Cursor& k) {
    s.ch = static_cast<char>(k.c);
    s.srcfile.moveto(static_cast<std::size_t>(k.p - k.base));
}

template <class P>
[[gnu::always_inline]] inline void mark(P& s, const Cursor& k, const Byte* start,
                                        bool joined = false) {
    if constexpr (kMarks<P>) s.marks.push_back({s.lex, s.nst, k.at(start), k.at(k.p - 1), joined});
}

// What pass 2 records of a lexeme, where it may call out (a table growing, a new identifier, the
// postfix stream): apart from the loop over the bytes, so that the loop keeps no registers across
// a call, and called last.
[[gnu::noinline]] void recordnumber(Pass2& s) {
    const std::int32_t pos = s.ntab4;
    putahead(s.tab4, s.ntab4, s.numval);
    addlexeme(s, {4, pos});
}
[[gnu::noinline]] void recordnewident(Pass2& s, std::string_view text, std::uint32_t hash) {
    addlexeme(s, {3, newident(s, text, hash)});
}
// A name too long to be held in place: compared out of line.
[[gnu::noinline]] void recordlongident(Pass2& s, std::string_view text, std::uint32_t hash) {
    const std::int32_t pos = findident(s, text, hash);
    addlexeme(s, {3, pos >= 0 ? pos : newident(s, text, hash)});
}
// An operator goes into the postfix stream too, whose size runs ahead as the lexemes' does.
[[gnu::noinline]] void recordoperator(Pass2& s, std::int32_t row) {
    putahead(s.postfix, s.npostfix, lexref{2, row});
    if (s.lines) [[unlikely]]
        noteline(s.lines->postfix, s.npostfix - 1, s.stmtline);
    addlexeme(s, {2, row});
}

[[gnu::always_inline]] inline void recordident(Pass2& s, const Byte* start, std::size_t n,
                                               std::uint32_t hash) {
    const std::string_view text(reinterpret_cast<const char*>(start), n);
    if (n > IdName::kInPlace) return recordlongident(s, text, hash);
    const std::int32_t pos = s.tab3index.findshort(text, hash, s.tab3, s.ntab3);
    if (pos < 0) return recordnewident(s, text, hash);
    addlexeme(s, {3, pos});
}
[[gnu::always_inline]] inline void recorddelim(Pass2& s, std::int32_t row) {
    if (ispostfixrow(row) && s.npostfix > 0) return recordoperator(s, row);
    addlexeme(s, {2, row});
}

// `ch` is a digit. The value wraps modulo 2^32 without undefined behaviour.
template <class P>
[[gnu::always_inline]] inline void scannum(P& s, Cursor& k) {
    const Byte* const start = k.p - 1;
    std::uint32_t value = k.c - static_cast<std::uint32_t>('0');
    for (std::uint32_t d; (d = *k.p - static_cast<std::uint32_t>('0')) < 10; ++k.p)
        value = value * 10u + d;
    k.next();
    leave(s, k);
    s.numval = static_cast<std::int32_t>(value);
    s.lex = LEX_NUMBER;
    s.foldeq = false;
    if constexpr (kRecords<P>) return recordnumber(s);
    mark(s, k, start);
}

// `ch` is a letter. Pass 2 hashes the word as it reads it, for table 3's index.
template <class P>
[[gnu::always_inline]] inline void scanword(P& s, Cursor& k) {
    const Byte* const start = k.p - 1;
    [[maybe_unused]] std::uint32_t hash = NameIndex::hashstep(NameIndex::kHashStart, k.c);
    for (; (kClass[*k.p] & (LETTER | DIGIT)) != 0; ++k.p)
        if constexpr (kRecords<P>) hash = NameIndex::hashstep(hash, *k.p);
    const auto n = static_cast<std::size_t>(k.p - start);
    k.next();
    leave(s, k);
    s.foldeq = false;
    const std::int32_t keyword = keywordof(start, n);
    s.lex = keyword != 0 ? keyword : LEX_IDENT;
    if constexpr (kRecords<P>) {
        if (keyword != 0) return addlexeme(s, {1, keyword});
        return recordident(s, start, n, hash);
    }
    mark(s, k, start);
}

// `ch` is a delimiter: its code, and its entry unless it is the "=" of "==", "<=" or ">=".
template <class P>
[[gnu::always_inline]] inline void scandelim(P& s, Cursor& k) {
    const Byte* const start = k.p - 1;
    const Byte d = k.c;
    k.next();
    leave(s, k);
    s.lex = d;
    if (d == '=' && s.foldeq) return mark(s, k, start, true);
    // "<", "=" and ">" are three codes in a row: an "=" behind one makes "<=", "==" or ">=".
    static_assert('=' - '<' == 1 && '>' - '<' == 2);
    s.foldeq = k.c == '=' && static_cast<Byte>(d - '<') <= 2;
    if constexpr (kRecords<P>) return recorddelim(s, kRow[k.c == '='][d]);
    mark(s, k, start);
}

// A bad character (the byte before `pos`) is reported once and passed over; the call yields no
// lexeme.
template <class P>
[[gnu::noinline]] void scanbad(P& s, std::size_t pos) {
    boxmsg(s, badcharmsg(s.nst));
    s.ch = s.srcfile.bytes()[pos];
    s.srcfile.moveto(pos + 1);
    const auto at = static_cast<std::uint32_t>(pos - 1);
    if constexpr (kMarks<P>) s.marks.push_back({0, s.nst, at, at + 1, false});
}

// The end of the text, met in the blanks: `lex` -1 from now on.
template <class P>
[[gnu::noinline]] void scanend(P& s, std::size_t pos) {
    s.srcfile.checkopen();
    s.lex = LEX_END;
    s.ch = platform::kEof;
    s.srcfile.moveto(pos);
}

// Steps 1 and 2 of nextlex, then the lexeme by the class of its first byte. A line ends at a CR,
// and at an LF that does not follow a CR.
template <class P>
[[gnu::always_inline]] inline void scanlexeme(P& s) {
    if (s.lex == LEX_END) return;
    const auto* const base = reinterpret_cast<const Byte*>(s.srcfile.bytes());
    Cursor k{base, base + s.srcfile.position(), static_cast<Byte>(s.ch)};
    for (;;) {
        while (k.c == ' ') k.next();
        if (k.c > ' ') break;
        if (k.c == 13) {
            ++s.nst;
        } else if (k.c == 10) {
            if (k.p - k.base < 2 || k.p[-2] != 13) ++s.nst;
        } else if (k.c == static_cast<Byte>(platform::kEof) ||
                   (k.c == 0 && k.p - 1 == base + s.srcfile.readable().size())) {
            return scanend(s, static_cast<std::size_t>(k.p - base));
        }
        k.next();
    }
    const std::uint8_t cls = kClass[k.c];
    if (cls == DELIM)
        scandelim(s, k);
    else if (cls == LETTER)
        scanword(s, k);
    else if (cls == DIGIT)
        scannum(s, k);
    else
        scanbad(s, static_cast<std::size_t>(k.p - base));
}

}  // namespace

std::string badcharmsg(std::int32_t nst) {
    return "Nedopustimiy simvol v stroke " + std::to_string(nst);
}

std::vector<ScanMark> scanall(std::shared_ptr<const std::string> text) {
    MarkScan s;
    s.srcfile.reset_from(std::move(text));
    startscan(s);
    do scanlexeme(s);
    while (s.lex != LEX_END);
    return std::move(s.marks);
}

void nextlex(Scan& s) {
    scanlexeme(s);
}
void nextlex(Pass2& s) {
    scanlexeme(s);
}
