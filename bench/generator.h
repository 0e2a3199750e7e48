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

// A valid program of about `lines` lines (at least a dozen), chosen by `seed`. A divisor is a
// number, or for `vardivisors` percent of them possibly a variable (and then maybe 0).
Program generate(std::int64_t lines, std::uint64_t seed, int vardivisors = 0);

}  // namespace benchgen
