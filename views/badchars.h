// What the scanner and each pass did with a bad character, from the record. The scanner gives no
// lexeme for it and leaves the one it had in place, so a pass reading there takes that lexeme
// once more as its next one: pass 1 as its input (and shifts it, if it may follow), pass 2 as
// the lexeme in hand.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lexer/entries.h"
#include "precedence/trace.h"
#include "run/record.h"

struct BadChar {
    std::int32_t mark = 0;     // its scan mark
    std::int32_t code = 0;     // the lexeme code the passes took there: the one before it, again
    std::int32_t lexeme = -1;  // that lexeme's mark (-1: none before it, the scanner's start value)
    // Pass 1's actions that had it as their input, the first and the last (-1: pass 1 stopped
    // before it); the last is the shift of it or the error pass 1 stopped at.
    std::int32_t first = -1, last = -1;
    bool pass2 = false;  // pass 2 read it
};

// The bad characters of the scan, in order. Pass 1 takes the scan's marks as its input in order,
// one for each push and shift; pass 2 read as many as it gave messages for.
std::vector<BadChar> badchars(std::span<const TraceStep> actions, const std::vector<ScanMark>& scan,
                              const std::vector<Delivered>& messages);
