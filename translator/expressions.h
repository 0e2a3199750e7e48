// Pass 2, expressions: operands, temporaries, triads, conditions, calls, and the check of an
// expected lexeme.
#pragma once

#include "lexer/state.h"

void expect(State& s, std::int32_t lx);
std::int32_t factor(State& s);
std::int32_t term(State& s);
void expr(State& s);
void cond(State& s);
void callargs(State& s);
void flushtriads(State& s);
