// The assembly writer: the postfix stream and tables 3 and 4 in, asm.asm out.
#pragma once

#include "lexer/state.h"
#include "platform/textwriter.h"

// Writes asm.asm into `asmfile`, which is open for writing; closes nothing. With `lines`, also
// notes the source line of every line it writes (lines->asmlines), from lines->postfix.
void genasm(const Pass2& s, platform::TextWriter& asmfile, LineTable* lines = nullptr);
