// Sentences with their parameters filled in, in the words of a catalog where one is given and in
// the program's own English otherwise.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "views/catalog.h"

// `pattern` with each "{name}" replaced by the words of that parameter of `params` ("{a.b}"
// reads a member; a name, a list in parentheses); a parameter's own text is never read as a
// pattern.
std::string fillsaid(std::string_view pattern, const nlohmann::json& params);

// The text of `key` in `words`, or `english` where there are no words (English) or it lacks one.
std::string sayin(const Catalog* words, std::string_view key, std::string_view english);
