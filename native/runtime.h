// The fixed part of every native program: entry, exit, buffered output and input, the checked
// division, the call depth check and the runtime error messages, as assembler text; and the
// rules of that runtime the interpreter keeps too: the messages, scan's reading of an integer
// and the call depth bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace native {

// The deepest nesting of calls a program may reach.
constexpr int kMaxCallDepth = 100000;

// The runtime errors, each "runtime error in line N: WHAT" on standard error, then status 3.
inline constexpr std::string_view kErrorHead = "runtime error in line ";
inline constexpr std::string_view kDivisionByZero = "division by zero";
inline constexpr std::string_view kNoInteger = "scan found no integer";
inline constexpr std::string_view kTooDeep = "calls nested too deeply";

// The message, without a line end; the line is shown as an unsigned number, as rt_fail does.
std::string runtimeerror(std::int32_t line, std::string_view what);

// The bytes scan passes over before a number.
inline constexpr std::string_view kScanBlanks = " \t\n\r";

// scan: blanks skipped, then an optional "+" or "-", then one digit or more, the value taken
// modulo 2^32. `in` gives the next byte (-1 at the end) by peek() and passes it by take(); the
// bytes after the number stay. False when no digit comes where one must.
template <class In>
bool scaninteger(In& in, std::int32_t& value) {
    int c;
    while ((c = in.peek()) >= 0 && kScanBlanks.find(static_cast<char>(c)) != kScanBlanks.npos)
        in.take();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        in.take();
        c = in.peek();
    }
    if (c < '0' || c > '9') return false;
    std::uint32_t v = 0;
    do {
        in.take();
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
        c = in.peek();
    } while (c >= '0' && c <= '9');
    value = static_cast<std::int32_t>(negative ? 0u - v : v);
    return true;
}

// Code and data of the runtime, after the program's own code. Routines (Intel syntax):
//   rt_exit      edi = exit status; flushes the output first
//   rt_print     eax = value; writes it in decimal and a line end
//   rt_scan      edi = source line; gives the next integer of the input in eax
//   rt_div       eax / ecx into eax, edi = source line
//   rt_enter     edi = source line; counts one call more (the caller decrements rt_depth)
std::string_view runtimetext();

}  // namespace native
