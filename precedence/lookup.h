// Pass 1's tables over symbol numbers: takes the matrix, the triple sets and the rules grouped by
// first symbol from the state and gives each relation, triple and candidate rule as one read.
// Built at every start of the pass, since the grammar tables may have changed in between.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lexer/state.h"

namespace precedence {

// A symbol's number is its matrix index; one number past the last stands for every code that is
// no grammar symbol (an empty cell, the end of the source, the run's initial lex 1): it has no
// relation and takes part in no triple and no rule.
using symnum = std::uint8_t;

// Relation values, as the matrix holds them.
inline constexpr std::int32_t kEqual = 100, kLess = 30, kGreater = -10;
inline constexpr std::int32_t kEqualLess = 130, kEqualGreater = 90;

// A stack cell: the symbol's code, its number, and its kind as the symbol below the top.
struct Cell {
    std::int32_t code = 0;
    symnum num = 0;
    std::uint8_t kind = 0;
};

struct Candidate {
    std::int32_t len = 0;                   // rulelen of the row
    Cell lhs;                               // the cell of the left-hand side
    std::array<std::int32_t, 12> row = {};  // the rule row as the rule table holds it
};

class Lookup {
  public:
    explicit Lookup(const State& s);

    symnum none() const { return none_; }
    symnum number(std::int32_t code) const {
        const std::uint32_t at = static_cast<std::uint32_t>(code) + 1u;  // codes from -1 on
        return at < numbers_.size() ? numbers_[at] : none_;
    }
    // The relation of x followed by y, as `relation` gives it for their codes.
    std::int32_t relation(symnum x, symnum y) const { return rel_[pair(x, y)]; }
    // The LTR / RTR triple tests of the grammar, over numbers.
    bool isltr(symnum x, symnum y, symnum z) const { return marked(ltr_, x, y, z); }
    bool isrtr(symnum x, symnum y, symnum z) const { return marked(rtr_, x, y, z); }
    // The rules whose right-hand side begins with symbol x, in table order.
    const Candidate* firstrule(symnum x) const { return rules_.data() + from_[x]; }
    const Candidate* lastrule(symnum x) const { return rules_.data() + from_[x + 1u]; }
    // A candidate's place among all, and back.
    std::size_t place(const Candidate* c) const {
        return static_cast<std::size_t>(c - rules_.data());
    }
    const Candidate& candidate(std::size_t place) const { return rules_[place]; }
    // The symbols that lie below the top alike for the steps' ways are of one kind.
    std::uint8_t kind(symnum b) const { return kinds_[b]; }
    // A step's way with a symbol of kind k below the top x, the input y, an empty cell over the
    // top and no error flagged: first the reductions of the top cell alone that the step makes in
    // a row (`chain`: 1 + the place of the last rule of them, or 0; the top after them is no "}"
    // and a symbol), then the shift of the input when the relation of the top and the input,
    // settled, is one that shifts (`shiftrel`, else 0).
    struct Way {
        std::size_t chain;
        std::int32_t shiftrel;
    };
    Way way(std::uint8_t k, symnum x, symnum y) const {
        const std::uint8_t e = ways_[(std::size_t{k} << shift_ | x) << shift_ | y];
        return {e & kChainMask, kShiftRel[e >> 6]};
    }
    // The top that a chain leaves.
    const Cell& chaintop(std::size_t chain) const { return chaintops_[chain]; }

  private:
    std::size_t pair(symnum x, symnum y) const { return std::size_t{x} << shift_ | y; }
    bool marked(const std::vector<std::uint64_t>& set, symnum x, symnum y, symnum z) const {
        return (set[pair(x, y) * words_ + z / 64u] >> (z % 64u) & 1u) != 0;
    }
    const Candidate* unitrule(symnum x) const;
    std::int32_t settled(symnum b, symnum x, symnum y) const;
    std::uint8_t makeway(symnum b, symnum x, symnum y) const;
    void makeways(const State& s);

    // An entry of ways_: the shifting relation's place in kShiftRel in the upper two bits, the
    // chain's last rule (1 + its place in rules_, or 0) in the lower six; 0 is the plain way.
    static constexpr std::int32_t kShiftRel[] = {0, kEqual, kLess, kEqualLess};
    static constexpr std::size_t kChainMask = 63;

    symnum none_ = 0;
    std::size_t shift_ = 0, width_ = 0, words_ = 0;  // tables are 2^shift_ numbers wide
    std::vector<symnum> numbers_;                    // by code + 1
    std::vector<std::int32_t> rel_;                  // by pair
    std::vector<std::uint64_t> ltr_, rtr_;           // a bit row of third symbols by pair
    std::vector<Candidate> rules_;                   // grouped by first number
    std::vector<std::uint32_t> from_;  // group x is rules_[from_[x] .. from_[x + 1] - 1]
    std::vector<std::uint8_t> kinds_;  // by number
    std::vector<std::uint8_t> ways_;   // by (kind, x, y)
    std::vector<Cell> chaintops_;      // by chain: 1 + a rule's place
};

}  // namespace precedence
