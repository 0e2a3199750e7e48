// The options of the generated lab programs, and their writing.
#include "cli/exercisesource.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/viewoutput.h"

namespace {

// Turns the text of --exercise-source into seeds and writes one generated program for each.
// addexercisesourceoptions lets the parser fill the request, exercisesourcerefusal checks it
// against the rest of the command line, and writeexercisesources does the work. The seeds stay
// text in between: both later steps parse them with rangeof, and the writer dereferences the
// result unchecked, so the refusal must have come back empty first.
struct SeedRange {
    std::uint64_t first = 0, last = 0;
};

// from_chars takes no sign and no leading space, and reports a value above 18446744073709551615 as
// an error. The test of `at` refuses trailing text: "12x" stops at the x, short of the end.
std::optional<std::uint64_t> seedof(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<SeedRange> rangeof(const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        auto seed = seedof(text);
        return seed ? std::optional<SeedRange>({*seed, *seed}) : std::nullopt;
    }
    // The first dash splits: "3-7" gives 3 and 7. "-7" fails on its empty first part, and "3-7-9"
    // on its last part, "7-9", where the number ends before the text does.
    auto first = seedof(std::string_view(text).substr(0, dash));
    auto last = seedof(std::string_view(text).substr(dash + 1));
    if (!first || !last) return std::nullopt;
    return SeedRange{*first, *last};
}

// Goes by the dash, not by the values: "5-5" holds one seed but is still written to DIR/5.cpp,
// while "5" is written to the target itself.
bool isrange(const std::string& text) {
    return text.find('-') != std::string::npos;
}

std::optional<platform::IoError> writeone(std::uint64_t seed, int lines, const std::string& file) {
    ViewOutput out(file);
    if (out.open()) {
        out.write(exercisesource(seed, lines));
        out.finish();
    }
    return out.failure();
}

}  // namespace

void addexercisesourceoptions(CLI::App& app, ExerciseSourceRequest& request) {
    app.add_option(
           "--exercise-source", request.seeds,
           "Write a generated program for a lab to FILE ('-': standard output) instead of\n"
           "translating: a few functions with parameters, an if, scan and print, running\n"
           "to its end on any input of as many integers as it scans. The same SEED (0 to\n"
           "18446744073709551615) gives the same program in every version of ctrans.\n"
           "FIRST-LAST: one program for each seed, into DIR/SEED.cpp (DIR made if missing,\n"
           "at most 10000 seeds)")
        ->type_name("SEED|FIRST-LAST");
    app.add_option("--lines", request.lines,
                   "With --exercise-source: the program's length in lines")
        ->type_name("N")
        ->check(CLI::Range(kExerciseLinesMin, kExerciseLinesMax))
        ->capture_default_str();
}

std::string exercisesourcerefusal(const CLI::App& app, const ExerciseSourceRequest& request,
                                  const std::vector<std::string>& targets) {
    if (app.count("--exercise-source") == 0)
        return app.count("--lines") ? "--lines has no effect without --exercise-source" : "";
    const std::optional<SeedRange> range = rangeof(request.seeds);
    if (!range)
        return "--exercise-source: '" + request.seeds +
               "' is neither a SEED (a whole number from 0 to 18446744073709551615) nor a range "
               "FIRST-LAST of them";
    if (range->first > range->last)
        return "--exercise-source: the range " + request.seeds + " runs backwards";
    // The difference is one less than the number of seeds, so 1-10000 (9999) passes and 0-10000 is
    // refused. Adding one would wrap to 0 for the full range of seeds; the test above keeps the
    // subtraction itself from wrapping.
    if (range->last - range->first >= kExerciseSetMax)
        return "--exercise-source: the range " + request.seeds + " holds more than " +
               std::to_string(kExerciseSetMax) + " seeds";
    const char* what = isrange(request.seeds) ? "DIR" : "FILE";
    if (targets.size() != 1)
        return std::string("--exercise-source writes one ") + what + "; " +
               (targets.empty() ? "none" : std::to_string(targets.size())) + " given";
    if (isrange(request.seeds) && targets[0] == "-")
        return "--exercise-source: a range of seeds is written into a DIR, not to standard output";
    for (const CLI::Option* option : app.get_options())
        if (option->nonpositional() && option->count() > 0 &&
            option->get_name() != "--exercise-source" && option->get_name() != "--lines")
            return "--exercise-source takes no other option but --lines (" + option->get_name() +
                   " given)";
    return "";
}

std::optional<platform::IoError> writeexercisesources(const ExerciseSourceRequest& request,
                                                      const std::string& target) {
    const SeedRange range = *rangeof(request.seeds);
    if (!isrange(request.seeds)) return writeone(range.first, request.lines, target);
    std::error_code ec;
    const std::filesystem::path dir = target;
    // create_directory makes one level only, so a missing parent ends in this error.
    if (!std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directory(dir, ec))
        return platform::IoError(target, "cannot make the directory: " +
                                             (ec ? ec.message() : std::string("not a directory")));
    // The loop has no condition because with last at 18446744073709551615 a test of seed <= last
    // would hold for every seed, and ++seed would wrap to 0. The test after the write ends it at
    // the last seed instead.
    for (std::uint64_t seed = range.first;; ++seed) {
        const std::string file = (dir / (std::to_string(seed) + ".cpp")).string();
        if (auto failure = writeone(seed, request.lines, file)) return failure;
        if (seed == range.last) return std::nullopt;
    }
}
