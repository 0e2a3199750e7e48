// Makes and runs the native program of a translation: prog.s by the writer, then prog by the GNU
// assembler and linker found on PATH (run without a shell), in a directory of the run's own
// inside DIR, both put into DIR when complete.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "run/record.h"

namespace native {

// What the command line asked for: the program (--native), or the program and its run (--run).
struct Request {
    bool build = false;
    bool run = false;
    bool wanted() const { return build || run; }
};

// The files of the program in DIR, in the order they are put in place.
inline constexpr std::array<const char*, 2> kProgramFiles = {"prog.s", "prog"};

// Removes DIR/prog.s and DIR/prog (files of an earlier run) when they are no directories: a run
// that makes no program leaves none that is older than its other files.
void removestale(const std::filesystem::path& dir);

// After a translation without error (its record with the lines of pass 2): builds the program and,
// when asked, runs it with our standard output and `input` (an open descriptor; -1: our standard
// input) as its standard input. Writes any message to standard error as
// "ctrans: ...". Gives the exit status for the command: 0 built, the program's own status after a
// run (128 + N after signal N, or ctrans ends by the signal it passed on), 1 when the source
// cannot make a program, 2 when the tools are missing or fail.
int buildandrun(const RunRecord& r, const Request& request, const std::filesystem::path& dir,
                int input);

}  // namespace native
