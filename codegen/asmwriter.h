// The assembly writer: the postfix stream and tables 3 and 4 in, asm.asm's text out.
#pragma once

#include <cstdint>
#include <vector>

#include "codegen/asmorigin.h"
#include "lexer/translation.h"
#include "platform/textsink.h"

// Writes asm.asm's text into `out`; flushes nothing. With `asmlines` (and the translation's
// lines), also notes the source line of every line it writes; with `origins`, which template
// wrote each line for which entry.
void genasm(const Translation& t, platform::TextSink& out,
            std::vector<std::int32_t>* asmlines = nullptr,
            std::vector<AsmOrigin>* origins = nullptr);
