// How the views name a grammar symbol or lexeme code: nonterminals by their names, the words
// by their text, 308 "number", 309 "identifier", delimiters by their character, -1 "end", any
// other code in decimal.
#pragma once

#include <cstdint>
#include <string>

#include "precedence/trace.h"

std::string symbolname(std::int32_t code);

// An action by its name: push, shift, reduce, restore, end, or an error by its own ("Error1").
const char* actionname(const TraceStep& t);
