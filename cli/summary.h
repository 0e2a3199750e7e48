// What a run of one source left for the command's report (its line, its element of the JSON
// summary), in a batch and in a single run alike.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lexer/translation.h"
#include "run/record.h"

struct SourceOutcome {
    std::string name, source;
    int exit = 0;                   // 0 ok, 1 errors, 2 file error
    std::vector<Message> errors;    // the log lines of both passes, in UTF-8 (without a summary
                                    // only the first)
    std::size_t errorcount = 0;     // how many log lines there were
    std::string error;              // the file error's sentence
    std::vector<Warning> warnings;  // what makes the text no whole program
    bool outofmemory = false;       // the file error was memory
    std::optional<TestRuns> tests;  // with tests, after a completed run (no steps kept)
    std::optional<exec::Outcome> program;  // with exec: how the program's run ended
    std::string viewfailure;               // the page could not be written: why
    nlohmann::ordered_json row;            // with an overview: its row's facts (views/overviewrow.h)
    std::string page;                      // with pages: its page, as the overview links it
    // Some test failed or could not run.
    bool failing() const { return tests && !tests->allpassed(); }
};

// The log lines of a run (`all`: every one, else the first and the count).
void keeperrors(SourceOutcome& o, const std::vector<Delivered>& messages, bool all);

// What the summary keeps of a record: its warnings and its tests (without their steps).
void keepoutcome(SourceOutcome& o, const RunRecord& record);

// One outcome as an element of the summary's array, indented as a dump of the whole array
// indents it, so that the outcomes need not be kept until the end; `tests`: with the tests' keys.
std::string summaryentry(const SourceOutcome& o, bool tests);

// The name of a source's outcome (and its directory in a batch): its file name without ".cpp";
// a name that would point at the batch's directory or above it keeps its ending.
std::string outcomename(const std::string& source);

// A single run's summary: an array of its one outcome (`record` after a completed run, else
// the file error's `failure`).
std::string singlesummary(const std::string& source, const RunRecord* record,
                          const std::string& failure, bool tests);
