// The built-in grammar (39 rules over 15 nonterminals) and the dense numbering of its 39
// symbols as matrix indices.
#pragma once

#include "lexer/state.h"

namespace grammar_detail {

// The delimiters in the order of their matrix indices, from lastnt + lastkw + 2 on.
inline constexpr std::int32_t kDelims[] = {'+', '-', '*', '/', '=', '>', '<',
                                           '(', ')', ';', '#', ',', '{', '}'};

// Position of each character code in kDelims, or -1; the recognizer asks on every step.
inline constexpr auto kDelimPos = [] {
    std::array<std::int8_t, 128> pos{};
    pos.fill(-1);
    for (std::size_t k = 0; k < std::size(kDelims); ++k)
        pos[static_cast<std::size_t>(kDelims[k])] = static_cast<std::int8_t>(k);
    return pos;
}();

constexpr std::int32_t delimpos(std::int32_t code) {
    return code >= 0 && code < 128 ? kDelimPos[static_cast<std::size_t>(code)] : -1;
}

}  // namespace grammar_detail

void makegrammar(State& s);

// The matrix index of a grammar symbol; -1 for a code that is none of the 39 symbols.
inline std::int32_t symidx(const State& s, std::int32_t code) {
    const std::int32_t d = grammar_detail::delimpos(code);
    if (d >= 0) return s.lastnt + s.lastkw + 2 + d;
    if (code >= PROGRAM && code <= PROGRAM + s.lastnt) return code - PROGRAM;
    if (code >= LEX_INT && code <= LEX_INT + s.lastkw) return code - LEX_INT + s.lastnt + 1;
    return -1;  // not a grammar symbol (the end of the source, for one)
}
std::int32_t idxsym(const State& s, std::int32_t index);
