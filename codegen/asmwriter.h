// The assembly writer: the postfix stream and tables 3 and 4 in, asm.asm out.
#pragma once

#include "lexer/state.h"

void genasm(State& s);
