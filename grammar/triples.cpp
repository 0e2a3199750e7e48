// Placeholder until the triples land.
#include "grammar/triples.h"
void maketriples(State&) {}
std::string rendertr(const State&) { return {}; }
bool isltr(const State&, std::int32_t, std::int32_t, std::int32_t) { return false; }
bool isrtr(const State&, std::int32_t, std::int32_t, std::int32_t) { return false; }
