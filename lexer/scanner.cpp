// The scanner: one lexeme per call from the source characters, with the tables, the streams
// and the postfix side effect it keeps. Character classes come from one table, since every
// character of the source is classified at least once.
#include "lexer/scanner.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace {

enum : std::uint8_t { DIGIT = 1, LETTER = 2, DELIM = 4 };

constexpr auto kClass = [] {
    std::array<std::uint8_t, 256> cls{};
    for (int c = '0'; c <= '9'; ++c) cls[static_cast<std::size_t>(c)] = DIGIT;
    for (int c = 'a'; c <= 'z'; ++c) cls[static_cast<std::size_t>(c)] = LETTER;
    for (unsigned char c : std::string_view("()>=+-*/<{};#,")) cls[c] = DELIM;
    return cls;
}();

inline std::uint8_t classof(char c) {
    return kClass[static_cast<unsigned char>(c)];
}

inline bool isdigitch(char c) {
    return classof(c) == DIGIT;
}
inline bool isletter(char c) {
    return classof(c) == LETTER;
}

// The tab2 row of a delimiter, given the lookahead after it; -1 for a bad character.
inline int delimrow(char c, char next) {
    switch (c) {
        case '=':
            return next == '=' ? ROW_EQU : ROW_PRI;
        case '<':
            return next == '=' ? ROW_MR : ROW_MEN;
        case '>':
            return next == '=' ? ROW_BR : ROW_BOL;
        case '+':
            return ROW_PLU;
        case '-':
            return ROW_MIN;
        case '*':
            return ROW_MUL;
        case '/':
            return ROW_DLV;
        case '(':
            return ROW_LPR;
        case ')':
            return ROW_RPR;
        case ',':
            return ROW_ZPT;
        case ';':
            return ROW_TZP;
        case '{':
            return LEXROW_LBRACE;
        case '}':
            return LEXROW_RBRACE;
        case '#':
            return LEXROW_HASH;
        default:
            return -1;
    }
}

inline bool isdelim(char c) {
    return classof(c) == DELIM;
}

// Pass 2 records what it scans (the stream, tables 3 and 4, the postfix operators); pass 1
// needs only `lex` and `nst`.
template <class P>
constexpr bool kRecords = std::is_same_v<P, Pass2>;

template <class P>
void recorddelim(P& s) {
    char c = s.ch;
    s.lex = static_cast<unsigned char>(c);
    s.ch = s.srcfile.readch();
    if (c == '=' && s.foldeq) return;  // second character of "==", "<=" or ">="
    int row = delimrow(c, s.ch);
    s.foldeq = row == ROW_EQU || row == ROW_MR || row == ROW_BR;
    if constexpr (kRecords<P>) {
        addlexeme(s, {2, row});
        if (ispostfixrow(row) && s.npostfix > 0) addpostfix(s, {2, row});
    }
}

template <class P>
void number(P& s) {
    std::string_view digits = s.srcfile.readrun(isdigitch, s.ch);
    std::uint32_t value = 0;  // wraps modulo 2^32 without undefined behaviour
    for (char d : digits) value = value * 10u + static_cast<std::uint32_t>(d - '0');
    s.numval = static_cast<std::int32_t>(value);
    s.lex = LEX_NUMBER;
    s.foldeq = false;
    if constexpr (kRecords<P>) {
        std::int32_t pos = s.ntab4;
        putat(s.tab4, s.ntab4, s.numval);
        addlexeme(s, {4, pos});
    }
}

template <class P>
void word(P& s) {
    std::string_view text =
        s.srcfile.readrun([](char c) { return (classof(c) & (LETTER | DIGIT)) != 0; }, s.ch);
    s.foldeq = false;
    if (text.size() <= 6) {
        for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
            if (text == kKeywords[i]) {
                s.lex = 300 + static_cast<std::int32_t>(i);
                if constexpr (kRecords<P>) addlexeme(s, {1, s.lex});
                return;
            }
        }
    }
    s.lex = LEX_IDENT;
    if constexpr (kRecords<P>) {
        std::int32_t pos = findident(s, text);
        if (pos < 0) pos = newident(s, text);
        addlexeme(s, {3, pos});
    }
}

// Past the lexeme just read: before the lookahead character, or the end of the text.
std::uint32_t markend(const Scan& s) {
    const std::size_t pos = s.srcfile.position();
    return static_cast<std::uint32_t>(s.ch == platform::kEof ? pos : pos - 1);
}

template <class P>
void lexeme(P& s) {
    if (s.ch == platform::kEof) s.lex = LEX_END;
    if (s.lex == LEX_END) return;
    s.ch = s.srcfile.skipblanks(s.ch, s.nst);
    if (s.ch == platform::kEof) {
        s.lex = LEX_END;
        return;
    }
    const auto begin = static_cast<std::uint32_t>(s.srcfile.position() - 1);
    const bool joined = s.ch == '=' && s.foldeq;
    if (isdigitch(s.ch))
        number(s);
    else if (isletter(s.ch))
        word(s);
    else if (isdelim(s.ch))
        recorddelim(s);
    else {
        // A bad character is reported once and passed over; the call yields no lexeme.
        boxmsg(s, badcharmsg(s.nst));
        s.ch = s.srcfile.readch();
        if (s.marks) s.marks->push_back({0, s.nst, begin, begin + 1});
        return;
    }
    if (s.marks) s.marks->push_back({s.lex, s.nst, begin, markend(s), joined});
}

}  // namespace

std::string badcharmsg(std::int32_t nst) {
    return "Nedopustimiy simvol v stroke " + std::to_string(nst);
}

std::vector<ScanMark> scanall(std::shared_ptr<const std::string> text) {
    std::vector<ScanMark> marks;
    Scan s;
    s.srcfile.reset_from(std::move(text));
    s.marks = &marks;
    startscan(s);
    do nextlex(s);
    while (s.lex != LEX_END);
    return marks;
}

void nextlex(Scan& s) {
    lexeme(s);
}
void nextlex(Pass2& s) {
    lexeme(s);
}
