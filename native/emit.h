// The native back end's writer: the Input of a translation in, GNU assembler text for x86-64
// Linux out (prog.s), or the reason why no program can be made of it.
#pragma once

#include <optional>
#include <string>

#include "native/input.h"
#include "platform/textsink.h"

namespace native {

struct Refusal {
    std::string message;  // a sentence for "ctrans: ..."
    int status = 1;       // 1: the source's fault; 2: ours (a stream of a shape not handled)
};

// Writes the whole assembler text into `out` (a text sink), or gives the reason why no
// program can be made: a call of an undefined function, or a stream of a shape not handled.
std::optional<Refusal> writeprogram(const Input& in, platform::TextSink& out);

}  // namespace native
