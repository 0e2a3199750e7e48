// The scanner: source characters in, one lexeme per call out. Sets `lex` and counts lines in
// `nst`; for pass 2 it also records the lexeme in the lexeme stream, enters identifiers and
// numbers into tables 3 and 4, and appends operator delimiters to the postfix stream.
#pragma once

#include "lexer/state.h"

// Pass 2 calls the Pass2 form, which records; pass 1 the other, which only reads.
void nextlex(Scan& s);
void nextlex(Pass2& s);

// The box text for a bad character on line `nst`.
std::string badcharmsg(std::int32_t nst);
