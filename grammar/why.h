// Why a cell of the precedence matrix holds what it holds: the rules (and nonterminals) that
// put each relation there, and the triples that settle a conflict. The stage page shows these.
#pragma once

#include <vector>

#include "grammar/grammar.h"

struct CellReason {
    enum Kind { equal, less, greater, ltr, rtr } kind;
    std::int32_t rule = -1;  // equal, less, greater: the rule in which the symbols meet
    std::int32_t nt = 0;     // less: LU(nt) holds the column symbol; greater: RU(nt) the row's
    triple settles{};        // ltr, rtr: the triple that settles the conflict
};

// The reasons for cell (i, j), matrix indices, in rule order; empty for a cell of 0.
std::vector<CellReason> whycell(const Grammar& g, std::int32_t i, std::int32_t j);
