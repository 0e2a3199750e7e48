// The built-in grammar (39 rules over 15 nonterminals) and the dense numbering of its 39
// symbols as matrix indices.
#pragma once

#include "lexer/state.h"

void makegrammar(State& s);
std::int32_t symidx(const State& s, std::int32_t code);
std::int32_t idxsym(const State& s, std::int32_t index);
