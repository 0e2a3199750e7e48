// Placeholder until the expansions land.
#include "codegen/expansions.h"
std::int32_t genarith(State&, std::int32_t p) { return p; }
void gencond(State&, std::int32_t) {}
