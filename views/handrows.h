// A report file's text as the check compares it: its sections (under their headings), their
// rows and each row's cells, after what the formats leave free is made even: any line end,
// blanks and tabs at the end of a line, empty lines, a byte-order mark, the spacing between a
// row's numbers. The run's files and the hand-made ones are read alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "views/check.h"

struct HandRow {
    std::vector<std::string> cells;
    std::vector<std::string> written;  // a trace's fields as written (NAME×N kept), else empty
    std::int32_t line = 0;             // in the file, from 1
    // Cell k as the file has it.
    const std::string& shown(std::size_t k) const {
        return written.empty() ? cells[k] : written[k];
    }
};

struct HandSection {
    std::string id;       // "LU", "RU", "LTR", "RTR", "1".."4", "trace"; empty: none
    std::string heading;  // as written (empty: none was)
    std::int32_t line = 0;
    std::vector<HandRow> rows;
};

std::vector<HandSection> handsections(HandKind kind, std::string_view text);
// The ids of the sections a kind's file has, in order (one empty id: a file of one).
std::vector<std::string> sectionids(HandKind kind);
