// The one translator state that every stage reads and advances. Members keep the names the
// passes are described with; tables and streams are vectors with a count beside them, so no
// source is too large, and resetting a count leaves old entries to be overwritten.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/nameindex.h"
#include "platform/host.h"
#include "platform/textreader.h"
#include "platform/textwriter.h"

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
};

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
    std::string name;
    std::int32_t value = 0;
    std::int32_t isfunc = 0;
};

struct triad {  // positions in the lexeme stream
    std::int32_t result = 0, left = 0, op = 0, right = 0;
};

struct nterm {  // a nonterminal with its leftmost and rightmost sets
    std::int32_t sym = 0;
    std::array<std::int32_t, 101> lu{};
    std::array<std::int32_t, 101> ru{};
};

struct lrpair {
    std::int32_t nlu = 0, nru = 0;
};

struct triple {
    std::int32_t first = 0, second = 0, third = 0;
};

struct State {
    // Scanner: lookahead character, current lexeme, line, number being scanned.
    char ch = 0;
    std::int32_t lex = 0;
    std::int32_t nst = 0;
    std::int32_t numval = 0;
    bool foldeq = false;  // the lexeme recorded last was "==", "<=" or ">=" (row 9, 10, 11)
    // Whether lexemes are recorded (stream, tables 3 and 4, postfix). Pass 1 reads only `lex`
    // and `nst`, and pass 2 starts every table anew, so pass 1 may scan without recording.
    bool recording = true;

    // Files: the source, the assembly output, and where every output file goes.
    platform::TextReader srcfile;
    std::string srcname;  // the chosen source; the run reopens it by this name
    platform::TextWriter asmfile;
    std::filesystem::path outdir = ".";

    // The four lexeme tables.
    std::vector<std::int32_t> tab1;
    std::int32_t lasttab1 = 0;
    std::vector<tabo> tab2;
    std::int32_t lasttab2 = 0;
    std::vector<idd> tab3;
    std::int32_t ntab3 = 0;
    NameIndex tab3index;  // identifiers' positions; see findident
    std::vector<std::int32_t> tab4;
    std::int32_t ntab4 = 0;

    // Streams and the translator's own counters.
    std::vector<lexref> lexemes;
    std::int32_t nlex = 0;
    std::vector<lexref> postfix;
    std::int32_t npostfix = 0;
    std::vector<triad> triads;
    std::int32_t ntriads = 0;
    std::int32_t tempcount = 0;
    std::int32_t tempbase = 0;
    std::int32_t ifjump = 0;
    std::int32_t depth = 0;       // nesting of parentheses and if blocks in pass 2
    bool halted = false;          // pass 2 was refused (nesting too deep) and ends at once
    std::int32_t assignpos = -1;  // lexeme position of the "=" of the assignment in hand, else -1

    // Built-in grammar and its precedence relations (fixed: the grammar does not grow).
    std::array<std::array<std::int32_t, 12>, 101> rules{};
    std::array<std::int32_t, 101> rulelen{};
    std::int32_t lastrule = 0, maxrhs = 0;
    std::array<nterm, 101> nterms{};
    std::int32_t lastnt = 0, lastkw = 0;
    std::array<lrpair, 101> lrcount{};
    std::array<std::array<std::int32_t, 101>, 101> mp{};
    std::int32_t lastsym = 0;
    std::vector<triple> ltr, rtr;
    std::int32_t nltr = 0, nrtr = 0;
    // The triples again as bit tables over matrix indices, for lookups in constant time.
    std::vector<std::uint8_t> ltrset, rtrset;

    // Shift-reduce recognizer: the stack grows; the input is a one-symbol lookahead.
    std::vector<std::int32_t> stack;
    std::int32_t sp = 0, hp = 0, hlen = 0;
    std::int32_t inbuf = 0;
    std::int64_t inpos = 0;
    std::int32_t rel = 0, cursym = 0;
    // Rules grouped by the matrix index of their first symbol, in table order: those of index i
    // are rulesbyfirst[firstrule[i] .. firstrule[i + 1] - 1]. Built by indexrules.
    std::vector<std::int32_t> firstrule, rulesbyfirst;

    // Outcome and message log.
    std::int32_t errflag = 0;
    std::int32_t msgline = 0;
    platform::Host* host = nullptr;
};

// Appends at position `count` (overwriting a leftover entry) and advances the count.
template <class T>
inline void putat(std::vector<T>& v, std::int32_t& count, const T& x) {
    if (static_cast<std::size_t>(count) < v.size())
        v[static_cast<std::size_t>(count)] = x;
    else
        v.push_back(x);
    ++count;
}

// How many of a table's first `count` entries exist: the count, never past the vector, never
// below 0. Readers that must stay inside a table whatever a count says use it.
template <class T>
inline std::size_t existing(const std::vector<T>& v, std::int32_t count) {
    return std::min(static_cast<std::size_t>(std::max(count, 0)), v.size());
}

inline void addlexeme(State& s, lexref r) {
    putat(s.lexemes, s.nlex, r);
}
inline void addpostfix(State& s, lexref r) {
    putat(s.postfix, s.npostfix, r);
}

// Fills tables 1 and 2.
void inittab2(State& s);
// The resets that the window does at creation and every run does at its start.
void formreset(State& s);
// A message into log line `msgline`; `logerror` also sets `errflag`.
void logmsg(State& s, std::string_view text);
void logerror(State& s, std::string_view text);
// The position of an identifier in table 3 (first match among 0..ntab3-1), or -1.
std::int32_t findident(const State& s, std::string_view name);
// Makes a new table-3 entry at ntab3 and returns its position.
std::int32_t newident(State& s, std::string_view name);
// Makes room in the streams and tables for a source of `textsize` bytes, so that they do not
// grow by copying while a pass fills them.
void reservefor(State& s, std::size_t textsize);
// Output file `name` in the output directory.
std::filesystem::path outpath(const State& s, const char* name);
