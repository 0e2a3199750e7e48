// Placeholder until the matrix lands.
#include "grammar/matrix.h"
void makematrix(State&) {}
std::string rendermp(const State&) { return {}; }
