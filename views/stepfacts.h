// Why each action of pass 1 did what it did, from the record alone: the actions' own changes
// replay the stack, and the grammar's matrix and triples give what the recognizer compared, the
// relation of every cell to the one below it, how a conflict was settled, and where the search
// for a handle started and stopped (or failed). The page draws these; each is checked against
// the actions they explain (a search must end where the reduce's handle begins).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "grammar/grammar.h"
#include "lexer/entries.h"
#include "precedence/trace.h"

// How a conflict, or a relation that needs more than the matrix, was settled at a step.
enum class Settled : std::uint8_t {
    shift,      // equal and less between the top and the input: either means shift
    rtr,        // equal and greater, and the RTR triple (below, top, input) holds: greater
    nortr,      // equal and greater, no such RTR triple: equal
    assign,     // an identifier before "=" right after "{" or ";": an assignment begins, equal
    operand,    // an identifier before "=" elsewhere: it ends an operand, greater
    all,        // less and greater (or all three): no way on, Error4
    top,        // in the search, equal and less at the top: no triple is looked up there, on down
    noltr,      // in the search, equal and less, no LTR triple (below, cell, above): on down
    callparen,  // in the search, IDENT "(" ")" of a call (no "int" below): on down
    ltr,        // in the search, equal and less, and the LTR triple holds: the handle starts here
    equal,      // in the search, equal and greater inside the stack: taken as equal, on down
};

// One settlement: at stack cell `cell` (its relation to the cell below), or at the top and the
// input (`cell` -1); the triple looked up, as symbol codes (all 0: none was).
struct Settlement {
    std::int32_t cell = -1;
    std::int32_t value = 0;
    Settled how = Settled::shift;
    std::array<std::int32_t, 3> triple{};
};

// How the search for a handle ended.
enum class Stopped : std::uint8_t {
    less,    // the relation of the stop cell to the one below is less
    ltr,     // equal and less there, settled as less by an LTR triple
    kept,    // the relation in hand was less already: the search did not move from the top
    none,    // no relation between the stop cell and the one below: Error2
    bottom,  // it reached the bottom cell: Error3
    inside,  // greater (or less and greater) inside the stack: Error4
};

// What the recognizer did with the cells where the search stopped.
enum class Adjusted : std::uint8_t {
    none,
    block,     // a "}" closed a block: the handle takes in the cell below the stop too
    firstarg,  // IDENT "(" EXPR: the handle starts one cell late, at the first argument
};

// The search of a reduce or of an error in the search: from the top cell (`from`) down to
// `stop`; the handle is cells start..end (a reduce's, or the one no rule fits).
struct Search {
    std::int32_t from = 0, stop = 0, start = 0, end = 0;
    Stopped stopped = Stopped::less;
    Adjusted adjusted = Adjusted::none;
    bool fits = true;                       // a rule fits the handle (false: Error4, no rule)
    std::uint32_t passed = 0, npassed = 0;  // StepFacts::settlements[passed, passed + npassed):
                                            // the cells it went past (top down), its stop last
    bool agrees = true;  // false: this account and the action differ (a fault of the view)
};

struct StepFact {
    std::int32_t mark = -1;  // the scan mark of the input lexeme (-1: none, the end)
    std::int32_t left = 0;   // the stack top compared with the input (0: nothing compared)
    std::array<std::int32_t, 2> rels{};  // the relation of each pushed cell to the one below it
    std::int32_t settle = -1;  // StepFacts::settlements index for the compared pair, or -1
    std::int32_t search = -1;  // StepFacts::searches index, or -1
};

struct StepFacts {
    std::vector<StepFact> steps;  // one per action, in order
    std::vector<Search> searches;
    std::vector<Settlement> settlements;
};

// `marks`: how many marks the scan has. Pass 1 takes them as its input in order, one for each
// push and shift, a bad character's too (the scanner leaves the lexeme before it in place, and
// pass 1 takes that once more).
StepFacts stepfacts(std::span<const TraceStep> actions, const Grammar& g, std::size_t marks);
