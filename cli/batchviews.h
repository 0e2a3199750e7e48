// What a source's run in a batch makes beyond its six files and messages.txt, as the options of
// the batch ask: its page, its program's run on the batch's input (DIR/NAME/output.txt) and its
// tests. Every source's run reads the same input and tests, read once before any run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/summary.h"
#include "run/run.h"

struct BatchViews {
    std::string htmldir;  // empty: no pages
    std::size_t htmllimit = 0;
    std::shared_ptr<const std::string> input;  // none: no input
    bool exec = false;
    TestRequest tests;
};

// The name of a source's output of the program in its directory.
inline constexpr const char* kOutputFile = "output.txt";

// What the run must record for them.
void askviews(Run& run, const BatchViews& views);

// Writes the page and output.txt of a completed run and keeps in `o` what the report needs;
// gives what follows the run's messages in messages.txt (a runtime error, the tests' lines), as
// a single run would print it on standard error.
std::string writeviews(const RunRecord& record, const BatchViews& views,
                       const std::filesystem::path& own, SourceOutcome& o);
