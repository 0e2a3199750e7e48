// Leftmost and rightmost symbol sets of every nonterminal, and the text of tab.txt.
#pragma once

#include "grammar/grammar.h"

void makelr(Grammar& s);
std::int32_t dupl(const Grammar& s, std::int32_t i, std::int32_t slot);
std::int32_t dupr(const Grammar& s, std::int32_t i, std::int32_t slot);
// The text of tab.txt.
std::string rendertab(const Grammar& s);

// The steps of makelr, for those who watch the closure grow.
enum class lrside { lu, ru };
// Seeds LU and RU of every nonterminal from the first and last symbols of its rules.
void seedlr(Grammar& s);
// One closure pass over the records 0..lastnt; returns how many members it added.
std::int32_t closepass(Grammar& s, lrside side);
// Closure passes until one adds nothing; returns the number of passes, that last one included.
std::int32_t closelr(Grammar& s, lrside side);
