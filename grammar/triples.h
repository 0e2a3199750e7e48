// The LTR and RTR conflict triples, and the text of tr.txt. Lookups: isltr, isrtr (grammar.h).
#pragma once

#include "grammar/grammar.h"

void maketriples(Grammar& s);
// The text of tr.txt.
std::string rendertr(const Grammar& s);
