// The codes and entries every stage shares: lexeme codes, the built-in grammar's nonterminals,
// the rows of table 2, and the records of the tables, the streams, the triads and the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexer/tab3.h"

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
};
// Rows the lexeme stream gives delimiters that table 2 has no row for: "{" and "}" take 14 and
// 15, numbers the postfix stream uses for "!" and "S" (a brace never reaches that stream, so the
// two never meet), and "#" a row past the table, which no stage reads.
enum : std::int32_t {
    LEXROW_LBRACE = 14,
    LEXROW_RBRACE = 15,
    LEXROW_HASH = 35,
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

// A table's int32 register (a count or a position a stage keeps) as an index of its vector;
// the caller knows it is in range (this checks nothing).
inline constexpr std::size_t asindex(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

// Appends at position `count` (overwriting a leftover entry) and advances the count; an entry
// made for the table (a table-3 entry, say) is moved in, not copied.
template <class T, class U>
[[gnu::always_inline]] inline void putat(std::vector<T>& v, std::int32_t& count, U&& x) {
    if (asindex(count) < v.size()) [[likely]]
        v[asindex(count)] = std::forward<U>(x);
    else
        v.push_back(std::forward<U>(x));
    ++count;
}
