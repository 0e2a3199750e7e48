// The assembly writer: the postfix stream and tables 3 and 4 in, asm.asm's text out.
#pragma once

#include "lexer/state.h"
#include "platform/textsink.h"

// Writes asm.asm's text into `out`; flushes nothing. With `lines`, also notes the source line of
// every line it writes (lines->asmlines), from lines->postfix.
void genasm(const Pass2& s, platform::TextSink& out, LineTable* lines = nullptr);
