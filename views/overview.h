// The class overview: one self-contained page (report/overview.html with its CSS, the sentences'
// catalogs and its script, put in at build time) over the data of a batch's sources as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The page of `data` (report/OVERVIEW.md gives its form).
std::string renderoverview(const nlohmann::ordered_json& data);
