// Placeholder until the sets land.
#include "grammar/sets.h"
void makelr(State&) {}
std::int32_t dupl(const State&, std::int32_t, std::int32_t slot) { return slot; }
std::int32_t dupr(const State&, std::int32_t, std::int32_t slot) { return slot; }
std::string rendertab(const State&) { return {}; }
