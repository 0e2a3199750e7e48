// Many sources in one command: each is translated into a directory of its own under the output
// directory, several at a time, and reported by one line on standard output in the order given,
// with an optional JSON summary, each source's page, its program's run and tests, and one
// overview page of them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exec/testrun.h"
#include "views/page.h"

struct Batch {
    std::vector<std::string> sources;
    std::string dir = ".";  // DIR: source NAME.cpp goes to DIR/NAME/
    std::string summary;    // the JSON summary's file, or empty for none
    unsigned jobs = 0;      // runs at the same time; 0: one per processor it may run on
    std::string htmldir;    // each source's page goes to HTMLDIR/NAME.html; empty: none
    std::size_t htmllimit = kPageEntries;
    std::string input;  // a regular file, read once: every program's input (--exec, the pages)
    bool exec = false;  // each program run, its output into DIR/NAME/output.txt
    std::string tests;  // the tests' directory, or empty for none
    std::uint64_t steplimit = exec::kTestSteps;
    std::string report;  // the overview page's file, or empty for none
};

// Runs the batch; gives the exit status: the highest of the runs' (0 ok, 1 errors or a failing
// test, 2 file error; with exec the program's status where it ran), or 2 for a usage error found
// before anything ran.
int runbatch(const Batch& batch);
