// ctrans --exercise-source SEED [--lines N] FILE: a generated program for a lab, written to FILE
// ('-': standard output); --exercise-source FIRST-LAST [--lines N] DIR: DIR/SEED.cpp for each
// seed, DIR made when missing.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ioerror.h"
#include "run/exercisesource.h"

struct ExerciseSourceRequest {
    std::string seeds;  // SEED or FIRST-LAST; empty: none asked for
    int lines = kExerciseLinesDefault;
    bool wanted() const { return !seeds.empty(); }
};

// A class's set has at most this many programs (a mistyped range would fill a directory).
inline constexpr std::uint64_t kExerciseSetMax = 10'000;

void addexercisesourceoptions(CLI::App& app, ExerciseSourceRequest& request);
// Why the command line's request cannot be done, as a usage error; empty when it can, or when
// neither option was given. `targets` are the command's positional arguments.
std::string exercisesourcerefusal(const CLI::App& app, const ExerciseSourceRequest& request,
                                  const std::vector<std::string>& targets);
// Writes the programs; the first failure stops it and is given.
std::optional<platform::IoError> writeexercisesources(const ExerciseSourceRequest& request,
                                                      const std::string& target);
