// One translation run, as the Work button starts it: the grammar and its reports, pass 1,
// pass 2, the assembly text, and the reports of the passes. Knows nothing of the window.
#pragma once

#include "lexer/state.h"

// Precondition: `srcname` is set and `srcfile` open (an unopened source fails at its first read
// with platform::IoError, which ends the run; the host shows it).
void Button3Click(State& s);

// The text of all.txt (the postfix stream) and tablex.txt (the four tables).
std::string renderall(const State& s);
std::string rendertablex(const State& s);

// Chooses a source: sets `srcname` and opens it for reading (what the Open button does).
void opensource(State& s, const std::string& name);
