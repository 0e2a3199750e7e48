// Generated lab programs, one for each seed: a valid source of the language with a few functions
// that take parameters, an if, scan and print, that runs to its end on any input holding as many
// integers as it scans (no division but by a constant above 1, no recursion).
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kExerciseLinesDefault = 15;
// The sizes a program can be made in: the smallest holds one function, main and the if.
inline constexpr int kExerciseLinesMin = 13;
inline constexpr int kExerciseLinesMax = 1000;

// The program of `seed` in exactly `lines` lines (kExerciseLinesMin..kExerciseLinesMax), each
// ended by a line feed. A seed a teacher keeps must stay valid: for a (seed, lines) the text is
// the same in every version, on every platform.
std::string exercisesource(std::uint64_t seed, int lines = kExerciseLinesDefault);
