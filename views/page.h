// The stage page: page.html with its CSS and JavaScript (from report/, put in at build time)
// and the run's data as JSON, in one self-contained HTML file.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/textsink.h"
#include "run/record.h"

// Up to this many actions, postfix entries and asm lines go into a page; beyond it they are cut.
// A dense program of 20,000 lines has about 470,000 actions of pass 1.
inline constexpr std::size_t kPageEntries = 500'000;

// What a page of a run needs recorded (the trace kept up to `limit` actions).
RecordRequest pagerequest(std::size_t limit = kPageEntries);

// The page of a run, into `out` (made by up to `workers` at the same time) or as a string; lists
// of more than `limit` entries are cut. An `exercise` page opens in predict mode with its answers
// hidden until asked, and prints as a sheet to fill in. With `against`, the page marks what
// changed from an older run.
struct Comparison;
void writepage(const RunRecord& record, platform::TextSink& out, std::size_t limit = kPageEntries,
               unsigned workers = 1, bool exercise = false, const Comparison* against = nullptr,
               const nlohmann::json* check = nullptr);
// The page with a Check section: the data of a check of hand-made files (checkjson,
// views/checkreport.h).
void writepage(const RunRecord& record, const nlohmann::json& check, platform::TextSink& out,
               std::size_t limit, unsigned workers);
std::string renderpage(const RunRecord& record, std::size_t limit = kPageEntries);
