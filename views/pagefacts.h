// The page's facts beyond the record's own lists, computed here so that the page's script only
// draws and words them: why each pass-1 action did what it did (views/stepfacts.h), what each
// message is about, and the program's run (views/runfacts.h) (report/DATA.md, "facts").
#pragma once

#include <cstdint>
#include <vector>

#include "run/record.h"
#include "views/piecelist.h"
#include "views/runfacts.h"
#include "views/stepfacts.h"

struct PageFacts {
    StepFacts steps;
    // The scan marks pass 2 read, in order: the ones of a lexeme it records (no bad character,
    // no joined "=").
    std::vector<std::int32_t> pass2marks;
    std::optional<RunFacts> run;  // with an execution
};

// Of the first `limit` actions of pass 1 (those the page holds).
PageFacts pagefacts(const RunRecord& r, std::size_t limit);

// What a message of pass 2 is, by its fixed words.
enum class Pass2Kind : std::uint8_t { expect, program, statement, call, nesting, badchar, other };
Pass2Kind pass2kind(std::string_view text);

// The facts as the value of the data's "facts" key; marks past `shown` (the scan marks the page
// holds) are given as -1.
void factpieces(PieceList& ps, const PageFacts& f, const RunRecord& r, std::size_t shown);
