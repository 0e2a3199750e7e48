// The fixed part of every native program: entry, exit, buffered output and input, the checked
// division, the call depth check and the runtime error messages, as assembler text.
#pragma once

#include <string_view>

namespace native {

// The deepest nesting of calls a program may reach.
constexpr int kMaxCallDepth = 100000;

// Code and data of the runtime, after the program's own code. Routines (Intel syntax):
//   rt_exit      edi = exit status; flushes the output first
//   rt_print     eax = value; writes it in decimal and a line end
//   rt_scan      edi = source line; gives the next integer of the input in eax
//   rt_div       eax / ecx into eax, edi = source line
//   rt_enter     edi = source line; counts one call more (the caller decrements rt_depth)
std::string_view runtimetext();

}  // namespace native
