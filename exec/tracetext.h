// The execution record as text, the --exec-trace format (docs/exec-trace.md): UTF-8, LF line
// ends, tab-separated. The header
//     step	entry	line	depth	variable	old	new	output
// then one line per recorded step, in order:
//   step      the step's number, from 1
//   entry     the entry number of its postfix entry (as all.txt numbers them)
//   line      its source line; empty when not known
//   depth     the calls active: 0 in main
//   variable  the name (table 3) of the variable it changed; empty when it changed none
//   old, new  the variable's value before and after; empty when it changed none
//   output    what it wrote to standard output, with "\" written "\\", a tab "\t", a line end
//             "\n", a carriage return "\r" and any other byte below 32 or above 126 "\xHH"
//             (print gives "42\n"); empty when it wrote nothing
// then two comment lines, each starting "# ":
//   # recorded K of T steps
//   # end: finished, exit status 0
//   # end: runtime error in line N: WHAT, exit status 3
//   # end: step bound reached after T steps
//   # end: refused: SENTENCE, exit status S
// K < T says that the record was cut after its first K steps.
#pragma once

#include <functional>
#include <string_view>

#include "exec/exec.h"

namespace exec {

// The header line of the format, with its line end.
inline constexpr std::string_view kTraceHeader =
    "step\tentry\tline\tdepth\tvariable\told\tnew\toutput\n";

// Writes the whole text of `record` (made by execute with `outcome`) to `out`, a piece at a time
// (pieces of up to about 64 KiB).
void writetrace(const native::Input& in, const Record& record, const Outcome& outcome,
                const std::function<void(std::string_view)>& out);

}  // namespace exec
