// The LTR and RTR conflict triples; writes tr.txt. The recognizer asks for a triple in O(1).
#pragma once

#include "lexer/state.h"

void maketriples(State& s);
// The text of tr.txt.
std::string rendertr(const State& s);
// Whether (a, b, c), as symbol codes, is a stored LTR / RTR triple.
bool isltr(const State& s, std::int32_t a, std::int32_t b, std::int32_t c);
bool isrtr(const State& s, std::int32_t a, std::int32_t b, std::int32_t c);
