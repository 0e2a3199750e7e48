// Pass 2, expressions: operands, temporaries, triads, conditions, calls, and the check of an
// expected lexeme. Also the nesting bound that the program level shares for its if blocks.
#pragma once

#include "lexer/state.h"

void expect(State& s, std::int32_t lx);
std::int32_t factor(State& s);
std::int32_t term(State& s);
void expr(State& s);
void cond(State& s);
void callargs(State& s);
void flushtriads(State& s);

// The deepest nesting of parentheses and if blocks that pass 2 translates.
constexpr std::int32_t kMaxNesting = 1000;
// Opens one level of nesting. Past kMaxNesting the pass is refused: one log line, errflag,
// `halted`, and `lex` -1 so that every routine returns; then the result is false.
bool enternest(State& s);
void leavenest(State& s);

// The lexeme-stream entry of the current lexeme (the last one the scanner recorded).
inline lexref current(const State& s) {
    return s.nlex > 0 ? s.lexemes[static_cast<std::size_t>(s.nlex - 1)] : lexref{};
}
