// What the native back end reads: the postfix stream, the triads, tables 2 to 4 and the lexeme
// stream of a finished translation, as read-only views, plus source lines for comments and
// runtime messages. Built from a Translation by nativeinput (input.cpp) alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/translation.h"

namespace native {

struct Input {
    std::span<const lexref> postfix;
    std::span<const triad> triads;
    std::span<const tabo> tab2;
    Tab3View tab3;
    std::span<const std::int32_t> tab4;
    std::span<const lexref> lexemes;
    // Source line (from 1) per postfix entry and per lexeme; empty, or 0 for an entry, when not
    // known.
    std::vector<std::int32_t> postfixline;
    std::vector<std::int32_t> lexemeline;
    // The source's lines, line 1 first; empty when the text is not at hand.
    std::vector<std::string_view> lines;
};

// The input of a translation of `source` (both must outlive it). Its lines are known only when
// the translation kept them.
Input nativeinput(const Translation& t, std::string_view source);

// The text's lines, the line of each lexeme from `recorded` (pass 2's line per lexeme), and of
// each postfix entry: the line of the operand or keyword it stands for, found by following the
// entry through the lexeme stream (pass 2 itself notes the line of each entry's statement, which
// the runtime's messages would name too coarsely). Leaves the last two empty when `recorded`
// does not cover the stream.
void findlines(Input& in, std::span<const std::int32_t> recorded, std::string_view source);

}  // namespace native
