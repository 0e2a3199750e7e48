// The stage page: page.html with its CSS and JavaScript (from report/, put in at build time)
// and the run's data as JSON, in one self-contained HTML file.
#pragma once

#include <cstdint>
#include <string>

#include "shell/run.h"
#include "stage/tracerecord.h"

// Up to this many actions, postfix entries and asm lines go into a page; beyond it they are cut.
// A dense program of 20,000 lines has about 470,000 actions of pass 1.
inline constexpr std::size_t kPageEntries = 500'000;

struct PageInput {
    const Run& run;
    const LineTable& lines;
    const TraceRecord* trace = nullptr;
    std::size_t limit = kPageEntries;
    std::string failure;  // a file error that ended the run, else empty
};

std::string renderpage(const PageInput& in);
