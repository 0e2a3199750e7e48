// asm.asm's lines in the groups the writer wrote them in: each run of lines one template wrote
// for one entry (a flushed triad's four lines, an assignment's load and store, a scan's six...),
// read from the record's asm origins. The page's predict mode asks group by group.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "codegen/asmorigin.h"
#include "run/record.h"
#include "views/piecelist.h"

struct AsmGroup {
    std::size_t first = 0, count = 0;  // asm lines first .. first + count - 1, from 0
    AsmOrigin origin;
};

// The groups of the first `shown` lines (the last one cut there); none without origins.
std::vector<AsmGroup> asmgroups(const RunRecord& r, std::size_t shown);

// The templates' names in the page data, by AsmForm.
std::span<const std::string_view> asmformnames();

// The page data's `"forms":[...],"groups":[[first,count,form,at],...]` (report/DATA.md), with
// a comma before it.
void asmgrouppieces(PieceList& ps, const RunRecord& r, std::size_t shown);
