// A benchmark program in the translator's language, of about a given number of lines, and its C
// twin (the same program as C that tcc and gcc compile). The same line count and seed always
// give the same two texts; the generator needs nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>

namespace benchgen {

struct Program {
    std::string source;      // the language: "#" first, functions, then main; CR LF line ends
    std::string twin;        // the C twin, LF line ends
    std::int64_t lines = 0;  // lines of `source`
};

// A valid program of about `lines` lines (at least a dozen), chosen by `seed`. A divisor may be
// a variable (and then maybe 0, as variables start at 0) for `vardivisors` percent of them, a
// number otherwise; 100, the default, gives the benchmark's programs.
Program generate(std::int64_t lines, std::uint64_t seed, int vardivisors = 100);

}  // namespace benchgen
