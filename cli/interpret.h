// --exec: the translated program run by the interpreter, with the standard streams (or the
// --input FILE) as scan's input, print's output on standard output and a runtime error on
// standard error, exactly as the native program would; --exec-trace writes its record.
#pragma once

#include <string>

#include "cli/viewoutput.h"
#include "run/record.h"

// After a translation without error (its record with the lines of pass 2): runs the program.
// `input` empty: standard input. Gives the exit status the native program would give (2 when
// the input or the trace cannot be read or written).
int interpret(const RunRecord& record, const std::string& input, ViewOutput* trace,
              std::size_t tracelimit);
