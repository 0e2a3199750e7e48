// What pass 1 learns of its own turns while it runs: an automaton over the top cells of its
// stack. A turn (one round of a step: reductions up to the next decision) reads only a few cells
// below the top, so nearly always the top kWindow cells and the input decide it; the close of a
// block reads deeper, and the state kWindow cells lower decides it too. The first time a state
// meets an input, the turn is taken on a copy of those cells alone and remembered as what it did
// to them (if it read no cell below them); after that the same turn is a table lookup. States
// and turns are bounded: past the bounds, and wherever a turn fails, the pass acts one action at
// a time as before.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct Grammar;
struct Pass1;

// How many top cells a state tells apart.
inline constexpr std::int32_t kWindow = 6;

// What one turn did to the stack: the top `pop` cells went and `push` came in their place
// (bottom first, 0 past `npush`); then the input is shifted, or the step turns again.
struct TurnEffect {
    std::uint8_t pop = 0, npush = 0;
    bool shifts = false;
    std::int32_t rel = 0, decided = 0;  // as the turn left them
    std::array<std::int32_t, 3> push{};
};

struct Automaton {
    // State 0 is dead: a cell that is no grammar symbol, or more states than kMaxStates, end
    // in it, and its turns are always taken one action at a time. State 1 lies below cell 0.
    static constexpr std::int32_t kDead = 0, kRoot = 1, kMaxStates = 1 << 14;
    // A turn that reads below a state's cells (a block's close, most often).
    static constexpr std::int32_t kDeeper = -2;

    // By stack cell: the state of the cells up to it. Cells 0 .. synced - 1 have theirs.
    std::vector<std::int32_t> cellstate;
    std::int32_t synced = 0;

    // By state: its cells as matrix indices, 6 bits each with the top lowest, and in the top 4
    // bits how many when they are the whole stack (kDeep: kWindow cells of a deeper stack).
    std::vector<std::uint64_t> keys;
    std::unordered_map<std::uint64_t, std::int32_t> ids;
    // By state and matrix index: the state one cell up (-1: not yet known).
    std::vector<std::int16_t> next;
    // By state and the input's matrix index: 0 not yet known, -1 taken one action at a time,
    // kDeeper, or k an index in effects. Small, as the pass reads them at every turn: many turns do
    // the same, and each effect is kept once.
    std::vector<std::int16_t> turns;
    std::vector<TurnEffect> effects;
    std::map<std::array<std::int32_t, 8>, std::int16_t> effectids;
    // The kDeeper turns by the state kWindow cells lower, the state and the input: -1 or k.
    std::unordered_map<std::uint64_t, std::int16_t> deepturns;
    std::int32_t width = 0;               // matrix indices, "no symbol" included
    std::int32_t maxstates = kMaxStates;  // past them, new states are dead

    // Where turns are learned: a pass of its own on a copy of a state's cells.
    std::unique_ptr<Pass1> probe;
};

inline constexpr std::uint64_t kDeep = 15;

// Forgets everything learned, for the grammar `g`.
void startautomaton(Automaton& a, const Grammar& g);
// The state one cell above state q, with the symbol of matrix index `sym` in that cell.
std::int32_t nextstate(Automaton& a, std::int32_t q, std::int32_t sym);
// What the turn of state q on the input `code` does (an index in effects), learned now; -1 when
// it must be taken one action at a time, kDeeper when it reads below the state's cells.
std::int32_t learnturn(Automaton& a, const Grammar& g, std::int32_t q, std::int32_t code);
// The same for a kDeeper turn, by the state `below` of the cell kWindow cells under the top too.
std::int32_t deepturn(Automaton& a, const Grammar& g, std::int32_t below, std::int32_t q,
                      std::int32_t code);

// The state above state q by matrix index `sym`, looked up.
inline std::int32_t stepstate(Automaton& a, std::int32_t q, std::int32_t sym) {
    const std::int32_t known = a.next[static_cast<std::size_t>(q * a.width + sym)];
    return known >= 0 ? known : nextstate(a, q, sym);
}
