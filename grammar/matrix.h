// The precedence matrix of the built-in grammar; writes mp.txt.
#pragma once

#include "lexer/state.h"

void makematrix(State& s);
// The text of mp.txt.
std::string rendermp(const State& s);
