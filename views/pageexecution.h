// A run of the translated program in the interpreter as the page data gives it ("execution",
// report/DATA.md): its input, how it ended, all it printed and its recorded steps; the page's run
// on its input and a test's run alike.
#pragma once

#include <string>
#include <string_view>

#include "exec/exec.h"
#include "views/piecelist.h"

// The pieces read `rec`, `outcome` and `output` when written: they must outlive the list.
void executionpieces(PieceList& ps, std::string_view input, const exec::Record& rec,
                     const exec::Outcome& outcome, const std::string& output);
