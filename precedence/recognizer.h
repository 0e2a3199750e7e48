// Pass 1: the shift-reduce recognizer driven by the precedence matrix. It reads the source
// through the scanner (recording nothing) and the grammar's tables; its only products are
// `errflag` and at most one message.
#pragma once

#include "grammar/grammar.h"
#include "lexer/state.h"
#include "precedence/automaton.h"
#include "precedence/trace.h"

struct Pass1 : Scan {
    // The stack of grammar symbol codes: cells 0..sp; cells above sp are always 0, and at least
    // kStackMargin of them exist, so a rule is compared above the top without a bounds test.
    std::vector<std::int32_t> stack;
    std::int32_t sp = 0, hp = 0, hlen = 0;
    std::int32_t inbuf = 0;  // the input: a one-symbol lookahead
    std::int64_t inpos = 0;  // how many input symbols were taken
    std::int32_t rel = 0, cursym = 0;

    // When a view asks for it: every action, told to `trace`, with the line of its input and
    // the relation that decided it (kNoRelation inside the fixed sequences that close a block).
    TraceSink* trace = nullptr;
    std::int32_t inbufline = 0, curline = 0;
    std::int32_t decided = kNoRelation;

    // Where a search for a handle's start stops, kept as the stack changes so that the search
    // takes constant time: for 1 <= i < marked, marks[i] is the highest cell j <= i at which a
    // search come down from above i stops (0: none, it runs off the bottom). Each write to a
    // cell forgets the marks from the cell below it up; a stack set up by hand leaves
    // `marked` at 1.
    std::vector<std::int32_t> marks;
    std::int32_t marked = 1;

    // Lookups made from the grammar `learned` when a step first meets it: the steps met so far,
    // by the matrix indices of the cell below the top, the top and the input (0: not yet
    // met), and how a search for a handle's start fares at a cell, by the indices of the cell
    // below it and its own (kGoesOn, ...).
    const Grammar* learned = nullptr;
    std::vector<std::int16_t> steps;
    std::vector<std::uint8_t> stops;

    // The turns learned as the pass met them (no trace: they are taken whole), and the lowest
    // cell a turn has read, so that a turn learned on a few cells is known to need no more.
    Automaton automaton;
    std::int32_t reach = 0;
};

// kByTriple: it stops where an LTR triple holds (see findhandle).
inline constexpr std::uint8_t kGoesOn = 0, kStops = 1, kByTriple = 2;

// A rule row is compared at most 11 cells above the handle's start.
inline constexpr std::size_t kStackMargin = 16;

// One turn of a step: the reductions up to the next decision. `in`: the input's matrix index.
enum class Turn : std::uint8_t { shifts, again, failed };
Turn precturn(Pass1& s, const Grammar& g, std::int32_t in);

void precparse(Pass1& s, const Grammar& g);
void precstep(Pass1& s, const Grammar& g);
void findhandle(Pass1& s, const Grammar& g);
void matchrule(Pass1& s, const Grammar& g, std::int32_t m);
