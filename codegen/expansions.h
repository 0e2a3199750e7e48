// The register code of flushed triads: behind an assignment (genarith) and for the operands of
// an if condition (gencond). Both write one shared four-line template per triad.
#pragma once

#include "lexer/state.h"

std::int32_t genarith(State& s, std::int32_t p);
void gencond(State& s, std::int32_t p);
