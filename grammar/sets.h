// Leftmost and rightmost symbol sets of every nonterminal; writes tab.txt.
#pragma once

#include "lexer/state.h"

void makelr(State& s);
std::int32_t dupl(const State& s, std::int32_t i, std::int32_t slot);
std::int32_t dupr(const State& s, std::int32_t i, std::int32_t slot);
// The text of tab.txt.
std::string rendertab(const State& s);
