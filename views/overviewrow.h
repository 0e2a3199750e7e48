// What the class overview says of one source, from its record: translated or not, its warnings,
// its first error with its line and the stage page's own sentence for it (views/errorwords.h),
// and its tests. JSON, read by the overview's script (report/OVERVIEW.md).
#pragma once

#include <nlohmann/json.hpp>

#include "run/record.h"

// What a run must record for its row (the pass-1 actions up to `limit` and the lines).
void overviewrequest(RecordRequest& want, std::size_t limit);

// The row's facts of a completed run.
nlohmann::ordered_json overviewrow(const RunRecord& r);
