// A check's result as standard error's short list (plain English, one line a difference) and as
// JSON: whole for the page's data, counted for the summary.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "views/check.h"

// At most `most` differences of each file, then how many more.
std::string checklist(const CheckResult& c, std::size_t most = 12);
// One difference's line, without the file's name.
std::string differenceline(const Difference& d);
// {"dir", "status", "exit", "differences", "files": [{"file", "status", "rows", "differences",
// "changed", "missing", "extra", "moved", "error"?, "list"?}]}; the lists with `lists`.
nlohmann::json checkjson(const CheckResult& c, bool lists);
