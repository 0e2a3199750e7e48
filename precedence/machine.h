// Pass 1's recognizer as a machine over a stack of its own: takes the state's stack and registers,
// runs the plain routines of the algorithm (machine.cpp) or the pass's fast loop (fastloop.cpp)
// on them, and gives them back. Used by recognizer.cpp only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lexer/state.h"
#include "precedence/lookup.h"

namespace precedence {

class Machine {
  public:
    // Takes the state's stack and registers; `fresh` for an empty stack that start() fills.
    Machine(State& s, const Lookup& t, bool fresh);
    // Gives the stack and the registers back to the state.
    void finish();

    // The first three lexemes, then the steps to the end of the source or the first error.
    void start();
    void parse();
    // The plain routines of the algorithm.
    void step();
    void findhandle();
    void matchrule(std::int32_t m) { fit(m); }

  private:
    // Cells below 0 and above the highest cell written read as empty without a bounds test:
    // kBelow cells lie under cell 0 (the memo's window reaches 5 down from the top), and at least
    // kAbove empty cells over the top and the handle (a rule is compared at most 11 cells up
    // from the handle's start).
    static constexpr std::size_t kBelow = 6, kAbove = 16;

    // The registers as one value, for the loop of the pass.
    struct Registers {
        std::int32_t sp, hp, hlen, rel, cursym, inbuf, used;
        std::int64_t inpos;
    };

    // The memo of reduces by the symbols of the top kWindow cells: the key (a number a byte) in
    // bits 0..47, 1 + the rule's place (0 for the first argument of a call) in 48..55, the
    // search's depth in 56..59, whether the handle moved up to that argument in 60, valid in 63.
    static constexpr std::int32_t kWindow = 6, kMemoBits = 12;
    static constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << 48) - 1;
    static constexpr std::uint64_t kValid = std::uint64_t{1} << 63;

    static std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i) + kBelow; }
    std::int32_t code(std::int32_t i) const { return cells_[at(i)].code; }
    symnum num(std::int32_t i) const { return cells_[at(i)].num; }
    Cell cellof(std::int32_t code, symnum num) const { return Cell{code, num, t_.kind(num)}; }
    void put(std::int32_t i, std::int32_t code, symnum num) { cells_[at(i)] = cellof(code, num); }
    void written(std::int32_t top) { used_ = std::max(used_, top + 1); }
    void room(std::int32_t top);
    Registers registers() const { return {sp_, hp_, hlen_, rel_, cursym_, inbuf_, used_, inpos_}; }
    void setregisters(const Registers& r) {
        sp_ = r.sp;
        hp_ = r.hp;
        hlen_ = r.hlen;
        rel_ = r.rel;
        cursym_ = r.cursym;
        inbuf_ = r.inbuf;
        used_ = r.used;
        inpos_ = r.inpos;
    }

    std::int32_t relbelow(std::int32_t i) const {
        return i <= 0 ? 0 : t_.relation(num(i - 1), num(i));
    }
    bool failed() const { return s_.errflag != 0; }
    void steploop(symnum in);
    bool reduce();
    bool closebrace();
    bool closefunction();
    bool closeblock();
    bool closeup();
    std::int32_t settle90(symnum in) const;
    bool ltrholds(std::int32_t h) const;
    bool rhsmatches(const Candidate& c) const;
    const Candidate* fit(std::int32_t m);
    void replacehandle(const Candidate& c);
    void shift(symnum in);
    // The fast loop's registers, cells and room.
    struct Loop {
        Registers r;
        Cell* cells;        // cell 0
        std::int32_t tops;  // the tops a shift may reach without growing the stack
    };
    enum class Turn { again, shifted, plain, failed };
    void reach(Loop& l);
    Turn fastturn(Loop& l, symnum in);
    Turn recall(Loop& l);
    bool learn(std::uint64_t key, std::uint64_t& entry);

    State& s_;
    const Lookup& t_;
    std::vector<Cell> cells_;
    std::vector<std::uint64_t> memo_;
    std::int32_t used_;  // the stack's vector size as the state would have it: cells 0..used_-1
    std::int32_t sp_, hp_, hlen_, rel_, cursym_, inbuf_;
    std::int64_t inpos_;
};

}  // namespace precedence
