// Placeholder until pass 2 lands.
#include "translator/expressions.h"
void expect(State&, std::int32_t) {}
std::int32_t factor(State&) { return 0; }
std::int32_t term(State&) { return 0; }
void expr(State&) {}
void cond(State&) {}
void callargs(State&) {}
void flushtriads(State&) {}
