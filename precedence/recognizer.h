// Pass 1: the shift-reduce recognizer driven by the precedence matrix. Its only products are
// `errflag` and at most one log line.
#pragma once

#include "grammar/grammar.h"
#include "lexer/state.h"

void precparse(State& s);
void precstep(State& s);
void findhandle(State& s);
void matchrule(State& s, std::int32_t m);
// Groups the rules by their first symbol for matchrule; precparse calls it at every start.
void indexrules(State& s);

// The precedence relation of symbol x followed by symbol y (a cell of mp); 0 when either code is
// not one of the grammar's symbols.
inline std::int32_t relation(const State& s, std::int32_t x, std::int32_t y) {
    const std::int32_t i = symidx(s, x), j = symidx(s, y);
    if (i < 0 || j < 0) return 0;  // a bad character before the first lexemes leaves lex 1
    return s.mp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}
