// How the views name a grammar symbol or lexeme code: nonterminals by their names, the words
// by their text, 308 "number", 309 "identifier", delimiters by their character, -1 "end", any
// other code in decimal.
#pragma once

#include <cstdint>
#include <string>

std::string symbolname(std::int32_t code);
