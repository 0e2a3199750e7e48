// Placeholder until the grammar lands.
#include "grammar/grammar.h"
void makegrammar(State&) {}
std::int32_t symidx(const State&, std::int32_t) { return 0; }
std::int32_t idxsym(const State&, std::int32_t) { return 0; }
