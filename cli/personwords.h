// The language of the texts a run says to a person besides the help (--check's list, the tests'
// results): --lang, else the environment's. The catalogs are read only when there is something
// to say, and English is the program's own text.
#pragma once

#include <string>

#include "views/catalog.h"

// Notes --lang's value (empty when it is not given); before any personwords().
void asklanguage(const std::string& code);

// The catalog of that language, or nullptr for English.
const Catalog* personwords();
