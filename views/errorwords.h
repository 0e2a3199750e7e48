// The sentence that says in words what a message of pass 1 or pass 2 means, with every part of it
// found in the record: the cells of pass 1's stack by their lexemes (the identifier `sum`), the
// relations of the matrix, what pass 2 would have taken and what it was reading. The class
// overview and the summary give it for a source's first error.
//
// A sentence is a tree of words, as JSON: a string is text; {"code": TEXT} code; {"key": KEY,
// "params": {NAME: WORDS}} a catalog's sentence with its parameters; {"or": [WORDS...]} "a, b or
// c"; an array the words one after another. report/js/words.js draws it.
#pragma once

#include <cstddef>
#include <vector>
#include <nlohmann/json.hpp>

#include "run/record.h"

// The sentence of message `message` (its place in the record's messages), or null where there is
// none: not an error of pass 1 or pass 2, or one past the `limit` actions of pass 1 a view holds.
nlohmann::ordered_json errorwords(const RunRecord& r, std::size_t message, std::size_t limit);
// The same for every message, in the record's order, in one pass over them.
std::vector<nlohmann::ordered_json> allerrorwords(const RunRecord& r, std::size_t limit);
