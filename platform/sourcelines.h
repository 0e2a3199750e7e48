// The one line-end rule: a line ends at CR LF, at a CR alone and at an LF alone. The scanner
// counts lines by it (lexer/scanner.cpp) and every view splits a source by it.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// The text's lines, without their line ends.
std::vector<std::string_view> sourcelines(std::string_view text);

}  // namespace platform
