// Assembler names for the entries of table 3. Every source name gets a prefix of its own kind
// (v_ variable, t_ temporary, f_ function), so that no name can be a register or a word of the
// assembler; a name too long for a readable label gets a number-based one instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "native/input.h"

namespace native {

// The longest source name that is kept in a label as it is.
constexpr std::size_t kMaxLabelName = 64;
// How much of a name a comment shows.
constexpr std::size_t kMaxShownName = 48;

// Whether a name's label is its prefix and the name itself (else a number-based label, which
// a comment beside it names).
bool keepsname(std::string_view name);
std::string varlabel(const Input& in, std::int32_t index, bool temporary);
std::string funclabel(const Input& in, std::int32_t index);
// A name as a comment may show it: cut to kMaxShownName characters, printable only.
std::string shownname(std::string_view name);
// A source line as a comment may show it.
std::string shownline(std::string_view text);

}  // namespace native
