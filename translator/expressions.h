// Pass 2, expressions: operands, temporaries, triads, conditions, calls, and the check of an
// expected lexeme. Also the nesting bound that the program level shares for its if blocks.
#pragma once

#include "lexer/state.h"

void expect(Pass2& s, std::int32_t lx);
std::int32_t factor(Pass2& s);
std::int32_t term(Pass2& s);
void expr(Pass2& s);
void cond(Pass2& s);
void callargs(Pass2& s);
void flushtriads(Pass2& s);

// The deepest nesting of parentheses and if blocks that pass 2 translates.
constexpr std::int32_t kMaxNesting = 1000;
// Opens one level of nesting. Past kMaxNesting the pass is refused: one log line, errflag,
// `halted`, and `lex` -1 so that every routine returns; then the result is false.
bool enternest(Pass2& s);
void leavenest(Pass2& s);

// The lexeme-stream entry of the current lexeme (the last one the scanner recorded).
inline lexref current(Pass2& s) {
    return s.nlex > 0 ? lexemeat(s, s.nlex - 1) : lexref{};
}
