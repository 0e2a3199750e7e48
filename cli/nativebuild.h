// Makes and runs the native program of a translation: DIR/prog.s by the writer, then DIR/prog
// by the GNU assembler and linker found on PATH (run without a shell).
#pragma once

#include <filesystem>
#include <string>

#include "run/record.h"

namespace native {

// What the command line asked for: the program (--native), or the program and its run (--run).
struct Request {
    bool build = false;
    bool run = false;
    std::string input;  // the program's standard input when not empty (a file name)
    bool wanted() const { return build || run; }
};

// After a translation without error (its record with the lines of pass 2): builds the program and,
// when asked, runs it with our standard input and output. Writes any message to standard error as
// "ctrans: ...". Gives the exit status for the command: 0 built, the program's own status after a
// run, 1 when the source cannot make a program, 2 when the tools are missing or fail.
int buildandrun(const RunRecord& r, const Request& request, const std::filesystem::path& dir);

}  // namespace native
