// The scanner: source characters in, one lexeme per call out. Sets `lex`, records the lexeme in
// the lexeme stream, enters identifiers and numbers into tables 3 and 4, counts lines in `nst`,
// and appends operator delimiters to the postfix stream as it reads them.
#pragma once

#include "lexer/state.h"

void nextlex(State& s);
void scannum(State& s);
void scanword(State& s);

// The box text for a bad character on line `nst`.
std::string badcharmsg(std::int32_t nst);
