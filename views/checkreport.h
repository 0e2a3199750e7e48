// A check's result as standard error's short list (one line a difference) and as
// JSON: whole for the page's data, counted for the summary.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "views/catalog.h"
#include "views/check.h"

// At most `most` differences of each file, then how many more; in the language of `words`
// ("cli.check.KEY", "cli.KEY" for each short form of a page's sentence KEY), English without.
std::string checklist(const CheckResult& c, std::size_t most = 12, const Catalog* words = nullptr);
// One difference's line, without the file's name.
std::string differenceline(const Difference& d, const Catalog* words = nullptr);
// {"dir", "status", "exit", "differences", "files": [{"file", "status", "rows", "differences",
// "changed", "missing", "extra", "moved", "error"?, "list"?}]}; the lists with `lists`.
nlohmann::json checkjson(const CheckResult& c, bool lists);
