// The tests of a translated program, run in the interpreter one after the other.
#pragma once

#include "run/record.h"

// Runs every case of `want` on the record's program; none when the record has errors or the
// interpreter refuses the program.
TestRuns runtests(const RunRecord& record, const TestRequest& want);
