// The precedence matrix of the built-in grammar, and the text of mp.txt.
#pragma once

#include "grammar/grammar.h"

void makematrix(Grammar& s);
// The text of mp.txt.
std::string rendermp(const Grammar& s);
