// Two runs compared: the page's run with the run of an older text. The two texts' lines are
// aligned by a line diff; then, for every aligned pair of lines, each list of the run (lexemes,
// the table rows they first name, pass-1 steps, postfix entries, triads, asm lines, messages)
// has that line's entries compared with the old line's, and the program's outputs are compared
// line by line. Gives what differs and where, for the page to mark and word.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "run/record.h"

class TextOut;

enum class LineChange : std::uint8_t { same, changed, added, removed };
const char* linechangename(LineChange c);

// A line of either text: its number in the page's text and in the old one (0: not there).
struct AlignedLine {
    std::int32_t now = 0, old = 0;
    LineChange change = LineChange::same;
};

// The lists compared, by the names the page gives them, and the stage each one's entries
// count for in a line's difference: lexemes (stream), table rows (tab3, tab4), steps (trace),
// entries (postfix), triads, asm lines, messages.
inline constexpr std::size_t kComparedLists = 8;
inline constexpr std::size_t kStages = 7;
const char* comparedlist(std::size_t list);
std::size_t stageof(std::size_t list);
const char* stagename(std::size_t stage);

// An entry of the page's run that the old run has not: added, or changed from `was`.
struct EntryMark {
    std::size_t index = 0;
    bool changed = false;
    std::string was;
};

// An entry of the old run that the page's run has not (a changed one is in its EntryMark).
struct GoneEntry {
    std::size_t list = 0;
    std::int32_t oldline = 0;
    std::string text;
};

// An aligned line where the texts or any stage differ, with how many entries of each stage.
struct LineDifference {
    AlignedLine line;
    std::array<std::int64_t, kStages> counts{};
};

// A line of the page's run's output, or one of the old output that is gone.
struct OutputLine {
    LineChange change = LineChange::same;
    std::string text, was;
};

struct Comparison {
    std::string oldname;
    std::vector<std::string> oldlines;
    bool oldtranslated = false;
    std::vector<AlignedLine> lines;  // every line of both texts, in order
    // In the order of `lines`; the entries on no source line (line 0) last, as now = old = 0.
    std::vector<LineDifference> differences;
    std::array<std::vector<EntryMark>, kComparedLists> marks;
    std::vector<GoneEntry> gone;
    bool outputs = false;  // both runs ran the program
    std::vector<OutputLine> output;
    std::int64_t outputdiffer = 0;
};

Comparison comparerecords(const RunRecord& now, const RunRecord& old);

// The comparison as the page data's "against" object.
void putcomparison(TextOut& o, const Comparison& c);
