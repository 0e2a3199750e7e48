// What the page says of the program's run, from the record: each step's operation in the
// source's names ("m = m - n"), the call it runs in (frames, one per call), the value an if or a
// return found, the temporaries it wrote, each function's variables, and what failed in a
// runtime error ("the division 100 / x" with x = 0). The program is the one both back ends read
// (native/program.h), decoded from the record's translation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/record.h"
#include "views/textout.h"

struct RunOp {
    std::int64_t entry = 0;  // the postfix entry number of its steps
    std::string kind;        // assign, scan, print, return, if, param, callstep, result, funend
    std::string text;        // its expression (or condition), in the source's names
    std::string name;        // the variable it writes, or the function it calls or ends
};

struct RunFrame {
    std::int32_t function = -1;  // table-3 position; -1: main
    std::int64_t callstep = -1;  // the step (from 0) of the call; -1: main
    std::int32_t line = 0;       // the call's line
    std::int32_t parent = -1;
};

struct RunScope {
    std::int32_t function = -1;           // -1: main
    std::vector<std::int32_t> variables;  // table-3 positions, in the order they first appear
};

struct RunFailure {
    std::int64_t step = -1;
    RunOp op;                                                  // kind division, scan or call
    std::vector<std::pair<std::string, std::int32_t>> values;  // its operands' values
};

struct RunFacts {
    std::vector<RunOp> ops;
    std::vector<RunFrame> frames;
    std::vector<std::int32_t> frameof;  // per recorded step
    std::vector<RunScope> scopes;
    std::vector<bool> temporary;  // per table-3 entry: made by a triad
    std::optional<RunFailure> failure;
};

// None without an execution, or when the translation is no program.
std::optional<RunFacts> runfacts(const RunRecord& r);
// The same of another run of the record's program (a test's): its steps and how it ended.
std::optional<RunFacts> runfacts(const RunRecord& r, const exec::Record& rec,
                                 const exec::Outcome& outcome);

// As the data's facts.run (null without facts).
void putrunfacts(TextOut& o, const std::optional<RunFacts>& f, const RunRecord& r);
// The same with the steps of the run the facts are of.
void putrunfacts(TextOut& o, const std::optional<RunFacts>& f, const RunRecord& r,
                 const exec::Record* steps);
