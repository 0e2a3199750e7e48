// One translation run, as the Work button starts it: the grammar and its reports, pass 1,
// pass 2, the assembly text, and the reports of the passes. Knows nothing of the window.
#pragma once

#include "lexer/state.h"

// Precondition: `srcname` is set and `srcfile` open (an unopened source fails at its first read
// with platform::IoError, which ends the run; the host shows it).
void Button3Click(State& s);

// The same run in the plain order, one step after another, or with the passes and the files
// made at the same time (what Button3Click does). Both give the same files, messages, boxes
// and outcome.
enum class Schedule { plain, concurrent };
void translaterun(State& s, Schedule schedule);

// all.txt (the postfix stream) and tablex.txt (the four tables): as a text, or into a file
// that is open for writing.
std::string renderall(const State& s);
std::string rendertablex(const State& s);
void writeall(const State& s, platform::TextWriter& file);
void writetablex(const State& s, platform::TextWriter& file);

// Chooses a source: sets `srcname` and opens it for reading (what the Open button does).
void opensource(State& s, const std::string& name);
