// Pass 1's parse forest, from the record: every push and shift makes a leaf of the lexeme the
// scanner read, every reduce a node of its rule over the cells it took off the stack, and the
// stack's cells are the forest's roots. Built from the actions' own changes (keep, pushed), the
// scan and the grammar's rule lengths; where the recognizer departs from a rule's plain reading
// the node says how, so that the text and the page can tell it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "grammar/grammar.h"
#include "lexer/entries.h"
#include "platform/textsink.h"
#include "precedence/trace.h"
#include "run/record.h"

// How a node departs from what a rule or a lexeme plainly gives.
enum class ForestNote : std::uint8_t {
    none,
    badchar,   // a leaf read at a bad character: no lexeme, so the one before it was taken again
    badstart,  // the same before any lexeme: the scanner's start value was taken
    end,       // a leaf of the end of the source, pushed as one of the first two lexemes
    firstarg,  // ARGLIST of a call's first argument: the handle began one cell lower, at "("
    onlyarg,   // the same before ")": "(" EXPR ")" fits no rule, so EXPR alone was reduced and
               // the ")" stays on the stack above it
    restored,  // put back on the stack after a reduce took it beyond its rule
};

struct ForestNode {
    std::int32_t code = 0;
    std::int32_t step = 0;   // the action that made it (from 0)
    std::int32_t rule = -1;  // the reduce's rule; -1 for a leaf
    std::int32_t mark = -1;  // a leaf's scan mark (-1: the end of the source)
    std::int32_t line = 0;   // a leaf's source line
    // Forest::children[first, first + kids): the cells the rule took; then `dropped` more, the
    // cells the reduce took away beyond its rule.
    std::int32_t first = 0, kids = 0, dropped = 0;
    // When a restore put it back: that action, and the node that had dropped it.
    std::int32_t restored = -1, restoredfrom = -1;
    ForestNote note = ForestNote::none;
};

// What one action did to the forest: the stack after it is the stack before it cut to the
// action's `keep` cells, then `node` (made by a push, shift or reduce, or put back by a
// restore), then the `carried` cells a reduce cut beyond its node's kids and dropped cells,
// unchanged.
struct ForestStep {
    std::int32_t node = -1;  // -1: none (an error, the end)
    std::int32_t carried = 0;
};

struct Forest {
    std::vector<ForestNode> nodes;  // in the order they were made
    std::vector<std::int32_t> children;
    std::vector<ForestStep> steps;    // one per action
    std::vector<std::int32_t> roots;  // the stack after the last action, bottom first

    const ForestNode& node(std::int32_t id) const { return nodes[static_cast<std::size_t>(id)]; }
    std::int32_t child(const ForestNode& n, std::int32_t k) const {
        return children[static_cast<std::size_t>(n.first + k)];
    }
    // Whether dropped child `kid` of `parent` was put back: its subtree stands where it went.
    bool putback(std::int32_t parent, std::int32_t kid) const {
        return node(kid).restoredfrom == parent;
    }
};

// Pass 1 reads the scan's marks in order, one for each push and shift: a bad character's mark
// too, for which the scanner leaves the lexeme before it in place.
Forest buildforest(std::span<const TraceStep> actions, const std::vector<ScanMark>& scan,
                   const Grammar& g);

// The forest as text (ctrans --tree): UTF-8 with LF, one node per line, each child two spaces
// further in than its parent, the trees in the order of the stack's cells. A reduce's node reads
// "NAME rule N", a leaf "SYMBOL 'TEXT' line L" (TEXT as written in `source`, Windows-1251); a
// cell taken beyond its rule stands under the node with "dropped " before it, without children
// when it was put back (they stand under it there); a note in square brackets ends the line of
// a node that departs from its rule's plain reading.
void writetree(const Forest& f, const std::vector<ScanMark>& scan, std::string_view source,
               platform::TextSink& out);

// `want` with what a run's tree needs recorded: every action of pass 1, and the scan.
RecordRequest treerequest(RecordRequest want = {});
// The tree of a run from the actions and the scan its record holds.
void writetree(const RunRecord& r, platform::TextSink& out);
