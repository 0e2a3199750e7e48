// Pass 1: the shift-reduce recognizer driven by the precedence matrix. Its only products are
// `errflag` and at most one log line.
#pragma once

#include "lexer/state.h"

void precparse(State& s);
void precstep(State& s);
void findhandle(State& s);
void matchrule(State& s, std::int32_t m);
// Groups the rules by their first symbol for matchrule; precparse calls it at every start.
void indexrules(State& s);

// The precedence relation of symbol x followed by symbol y (a cell of mp); 0 when either code is
// not one of the grammar's symbols.
std::int32_t relation(const State& s, std::int32_t x, std::int32_t y);
