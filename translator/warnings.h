// What makes a text that both passes accept no whole program: an empty text, no "#", no main
// function, a call of a function that is never defined, a function defined twice.
#pragma once

#include <vector>

#include "lexer/state.h"

// The warnings of pass 2's state once the pass is done.
std::vector<Warning> programwarnings(const Pass2& s);
