// The page data's "forest" and "badchars" (see report/DATA.md): pass 1's parse forest as the
// change each action made to it, and what the scanner and each pass did with each bad character.
#pragma once

#include <cstddef>

#include "run/record.h"
#include "views/piecelist.h"

// `,"forest":{...},"badchars":[...]` of the first `actions` actions of the record; marks from
// `shown` on (past those the page holds) are given as -1.
void forestpieces(PieceList& ps, const RunRecord& r, std::size_t actions, std::size_t shown);
