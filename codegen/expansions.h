// The register code of flushed triads: behind an assignment (genarith) and for the operands of
// an if condition (gencond). Both write one shared four-line template per triad.
#pragma once

#include "codegen/operands.h"

std::int32_t genarith(Writer& w, std::int32_t p);
void gencond(Writer& w, std::int32_t p);
