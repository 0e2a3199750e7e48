// The native back end's writer: the Input of a translation in, GNU assembler text for x86-64
// Linux out (prog.s), or the reason why no program can be made of it.
#pragma once

#include <optional>

#include "native/input.h"
#include "native/program.h"
#include "platform/textsink.h"

namespace native {

// Writes the whole assembler text into `out` (a text sink), or gives the reason why no
// program can be made (see makeprogram), before writing anything.
std::optional<Refusal> writeprogram(const Input& in, platform::TextSink& out);

}  // namespace native
