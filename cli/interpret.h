// --exec: the translated program run by the interpreter, with standard input (or the --input
// FILE, opened before the run) as scan's input, read as it goes, print's output on standard output
// and a runtime error on standard error, exactly as the native program would; --exec-trace writes
// its record.
#pragma once

#include <string>

#include "cli/viewoutput.h"
#include "run/record.h"

// After a translation without error (its record with the lines of pass 2): runs the program,
// scan reading the open descriptor `input`. Gives the exit status the native program would give
// (2 when its output or the trace cannot be written, 141 when its output is a closed pipe).
int interpret(const RunRecord& record, int input, ViewOutput* trace, std::size_t tracelimit);
