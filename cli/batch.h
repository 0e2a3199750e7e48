// Many sources in one command: each is translated into a directory of its own under the output
// directory, several at a time, and reported by one line on standard output in the order given,
// with an optional JSON summary.
#pragma once

#include <string>
#include <vector>

struct Batch {
    std::vector<std::string> sources;
    std::string dir = ".";  // DIR: source NAME.cpp goes to DIR/NAME/
    std::string summary;    // the JSON summary's file, or empty for none
    unsigned jobs = 0;      // runs at the same time; 0: one per processor it may run on
};

// Runs the batch; gives the exit status: the highest of the runs' (0 ok, 1 errors, 2 file
// error), or 2 for a usage error found before anything ran.
int runbatch(const Batch& batch);
