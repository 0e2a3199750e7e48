// A benchmark program in the translator's language, of about a given number of lines, its C
// twin (the same program as C that tcc and gcc compile) and its Lua twin (the same statements as
// Lua, for `luac -p`). The same line count and seed always give the same three texts; the
// generator needs nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>

namespace benchgen {

// A small fast random generator (splitmix64): the same seed, the same numbers everywhere.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  private:
    std::uint64_t state_;
};

struct Program {
    std::string source;      // the language: "#" first, functions, then main; CR LF line ends
    std::string twin;        // the C twin, LF line ends
    std::string lua;         // the Lua twin, LF line ends
    std::int64_t lines = 0;  // lines of `source`
};

// A valid program of about `lines` lines (at least a dozen), chosen by `seed`. A divisor may be
// a variable (and then maybe 0, as variables start at 0) for `vardivisors` percent of them, a
// number otherwise; 100, the default, gives the benchmark's programs.
Program generate(std::int64_t lines, std::uint64_t seed, int vardivisors = 100);

}  // namespace benchgen
