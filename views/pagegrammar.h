// The stage page's data of the grammar alone: its symbols, rules and sets, the matrix and why
// each cell holds what it holds, and the codes and names the page tells things apart by.
#pragma once

#include <memory>

#include "grammar/grammar.h"
#include "views/textout.h"

// The grammar's part of the page data, as the text that follows "source" (see report/DATA.md).
void putgrammar(TextOut& o, const std::shared_ptr<const Grammar>& g);
