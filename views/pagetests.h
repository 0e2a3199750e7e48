// The program's tests as the page data gives them ("tests", report/DATA.md): each test's result
// and, for a failing one, its run (steps and the facts of its steps, as the page's own run has
// them) and the step its failure shows at.
#pragma once

#include "run/record.h"
#include "views/piecelist.h"

// null when no tests were asked of the run.
void testpieces(PieceList& ps, const RunRecord& r);
