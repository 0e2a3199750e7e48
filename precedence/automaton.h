// What pass 1 learns of its own steps while it runs: an automaton over the top cells of its
// stack. A step (the reductions its input calls for, then the shift) reads only a few cells
// below the top, so nearly always the top kWindow cells and the input decide it; the close of a
// block reads deeper, and the state kWindow cells lower decides it too. The first time a state
// meets an input, the step is taken on a copy of those cells alone (by precreduce) and
// remembered as what it did to them, if it read no cell below them; after that the same step is
// one lookup. States and steps are bounded: past the bounds, and wherever a step fails, the pass
// takes the step by precstep. Only `learnedsteps` and `maxstates` are for the pass and its
// tests; the rest is the automaton's own. Pass1::plain switches it off.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "precedence/trace.h"

struct Grammar;
struct Pass1;

// How many top cells a state tells apart.
inline constexpr std::int32_t kWindow = 6;

// What one step did to the stack before its shift: the top `pop` cells went and `push` came in
// their place (bottom first, 0 past `npush`).
struct StepEffect {
    std::uint8_t pop = 0, npush = 0;
    std::int32_t rel = 0, decided = 0;  // as the step left them
    std::array<std::int32_t, 3> push{};
    std::int32_t told = 0;  // for a pass that tells its actions: its actions in Automaton::told
};

// An action of a learned step before its shift, as a trace is told it: `keep` counted from the
// top before the step. The line and the input are the step's own.
struct ToldAction {
    TraceAction action = TraceAction::reduce;
    std::int32_t relation = 0, rule = -1, keep = 0;
    std::array<std::int32_t, 2> pushed{};
    // Kept once each (Automaton::toldids); by tie, which every standard library has.
    bool operator<(const ToldAction& o) const {
        return std::tie(action, relation, rule, keep, pushed) <
               std::tie(o.action, o.relation, o.rule, o.keep, o.pushed);
    }
};

struct Automaton {
    // State 0 is dead: a cell that is no grammar symbol, or more states than kMaxStates, end
    // in it, and its steps are always taken by precstep. State 1 lies below cell 0.
    static constexpr std::int32_t kDead = 0, kRoot = 1, kMaxStates = 1 << 14;
    // A step that reads below a state's cells (a block's close, most often).
    static constexpr std::int32_t kDeeper = -2;

    std::int32_t maxstates = kMaxStates;  // past them, new states are dead

    const Grammar* grammar = nullptr;  // what the states and steps were learned on
    std::int32_t width = 0;            // matrix indices, "no symbol" included
    // By stack cell: the state of the cells up to it. Cells 0 .. synced - 1 have theirs.
    std::vector<std::int32_t> cellstate;
    std::int32_t synced = 0;

    // By state: its cells as matrix indices, kBits each with the top lowest, and in the top 4
    // bits how many when they are the whole stack (kDeep: kWindow cells of a deeper stack).
    std::vector<std::uint64_t> keys;
    std::unordered_map<std::uint64_t, std::int32_t> ids;
    // By state and matrix index: the state one cell up (-1: not yet known).
    std::vector<std::int16_t> next;
    // By state and the input's matrix index: 0 not yet known, -1 taken by precstep, kDeeper, or
    // k an index in effects. Small, as the pass reads them at every step: many steps do the
    // same, and each effect is kept once.
    std::vector<std::int16_t> steps;
    std::vector<StepEffect> effects;
    std::map<std::array<std::int32_t, 8>, std::int16_t> effectids;
    // The kDeeper steps by the state kWindow cells lower, the state and the input: -1 or k.
    std::unordered_map<std::uint64_t, std::int16_t> deepsteps;

    // Where steps are learned: a pass of its own on a copy of a state's cells.
    std::unique_ptr<Pass1> probe;

    // A pass with a trace that reads only the actions learns the actions of each step too, so
    // that it can tell them: by index, each list kept once (index 0: none).
    bool telling = false;
    std::vector<std::vector<ToldAction>> told;
    std::map<std::vector<ToldAction>, std::int32_t> toldids;
};

// What it learns depends on the grammar alone, so an automaton handed on from one pass to the
// next (a batch's runs on one thread) keeps it; a new grammar, or a pass that tells its actions
// where the last did not (or the other way), starts it anew.
//
// Takes one or more steps of pass 1, each as precstep would take it: the learned ones by one
// lookup each, up to the end of the source or a step it cannot learn, which it takes by precstep
// (an error among them). For a pass without a trace, or with one that reads only the actions
// (TraceSink::readspass), which it tells every action of the steps as precstep would.
void learnedsteps(Pass1& s, const Grammar& g);
