// Pass 1's loop over the whole source: the plain steps, with their common cases taken at once.
// A step that begins with reductions of the top cell alone and a shift takes one table read
// (Lookup::way), and a reduce whose search and rule lie within the top cells is remembered by
// those cells' symbols. Whatever else a step meets, it goes on the plain way from there.
#include "grammar/grammar.h"
#include "lexer/scanner.h"
#include "precedence/machine.h"

namespace precedence {

void Machine::reach(Loop& l) {
    l.cells = cells_.data() + kBelow;
    l.tops = static_cast<std::int32_t>(cells_.size() - kBelow - kAbove);
}

// One turn of a step's loop the fast way: the reductions of the top cell alone and the shift of
// the input by one table read, or a remembered reduce. `plain` when the step must go on the
// plain way from here (a "}" on top, a dead end, a full stack).
[[gnu::always_inline]] inline Machine::Turn Machine::fastturn(Loop& l, symnum in) {
    Registers& r = l.r;
    const Cell top = l.cells[r.sp];
    if (top.code == '}') return Turn::plain;
    const Lookup::Way w = t_.way(l.cells[r.sp - 1].kind, top.num, in);
    if (w.chain != 0) {
        l.cells[r.sp] = t_.chaintop(w.chain);
        r.hp = r.sp;
        r.hlen = 1;
    }
    if (w.shiftrel != 0) {
        if (r.sp + 1 >= l.tops) return Turn::plain;
        r.rel = w.shiftrel;
        l.cells[++r.sp] = Cell{r.cursym, in, t_.kind(in)};
        r.used = std::max(r.used, r.sp + 1);
        nextlex(s_);
        r.inbuf = s_.lex;
        return Turn::shifted;
    }
    // No shift, so the top is reduced when its relation to the input is greater (settled).
    const std::int32_t rel = t_.relation(l.cells[r.sp].num, in);
    if (rel != kGreater && rel != kEqualGreater) return Turn::plain;
    return recall(l);
}

// The reduce of a step from the memo, or done the plain way and remembered.
[[gnu::always_inline]] inline Machine::Turn Machine::recall(Loop& l) {
    Registers& r = l.r;
    std::uint64_t key = 0;
    for (std::int32_t k = 0; k < kWindow; ++k)
        key |= std::uint64_t{l.cells[r.sp - k].num} << (8 * k);
    std::uint64_t& e = memo_[(key * 0x9E3779B97F4A7C15u) >> (64 - kMemoBits)];
    if ((e & (kKeyMask | kValid)) != (key | kValid)) {
        setregisters(r);
        rel_ = kGreater;
        const bool learnt = learn(key, e);
        r = registers();
        return learnt ? Turn::again : Turn::failed;
    }
    const auto depth = static_cast<std::int32_t>(e >> 56 & 15);
    r.hlen = 1 + depth;
    r.rel = kLess;
    r.hp = r.sp - depth + static_cast<std::int32_t>(e >> 60 & 1);
    const auto rule = static_cast<std::size_t>(e >> 48 & 255);
    if (rule == 0) {  // the first argument of a call
        l.cells[r.hp] = cellof(ARGLIST, t_.number(ARGLIST));
        r.used = std::max(r.used, r.hp + 1);
        return Turn::again;
    }
    const Candidate& c = t_.candidate(rule - 1);
    r.used = std::max(r.used, std::max(r.sp, r.hp) + 1);
    for (std::int32_t i = r.hp + 1; i <= r.sp; ++i) l.cells[i] = cellof(0, t_.none());
    l.cells[r.hp] = c.lhs;
    r.sp = r.hp;
    return Turn::again;
}

// The plain reduce of a step (findhandle and matchrule), remembered in `entry` under `key` when
// all it read lay within the window: the search reads down to hp - 2 (the cell under an LTR
// triple), the rule up from hp, over the top only empty cells. Numbers stand for codes one to
// one, but for the codes of no symbol; a search that succeeds meets none of those in the handle
// and the cell below it, and the tests of the cell under that and of the rule are tests for
// symbols, so the same numbers give the same reduce wherever they stand. False when the reduce
// failed (nothing is remembered then).
bool Machine::learn(std::uint64_t key, std::uint64_t& entry) {
    hlen_ = 1;
    findhandle();
    if (failed()) return false;
    const std::int32_t depth = hlen_ - 1, hp = hp_;
    const Candidate* c = fit(depth);
    if (failed()) return false;
    if (depth <= kWindow - 3)
        entry = key | kValid | std::uint64_t{c == nullptr ? 0 : t_.place(c) + 1} << 48 |
                std::uint64_t(depth) << 56 | std::uint64_t(hp_ != hp) << 60;
    return true;
}

// In this loop no error is flagged (the loop ends at the first) and every cell over the top is
// empty (a reduction clears what it pops), as the ways and the memo take for granted. The
// registers are local copies, which the compiler keeps in machine registers across the
// scanner's calls; the plain routines get them back first. (Should the scanner throw, which it
// does only for a source that is not open, the state gets the registers of the last plain
// routine; nothing reads them after such a failure.)
void Machine::parse() {
    memo_.assign(std::size_t{1} << kMemoBits, 0);
    Loop l{registers(), nullptr, 0};
    reach(l);
    // Every step shifts, and so reads on, or ends the pass with an error.
    while (s_.lex != LEX_END) {
        l.r.cursym = l.r.inbuf;
        ++l.r.inpos;
        const symnum in = t_.number(l.r.cursym);
        Turn turn;
        do turn = fastturn(l, in);
        while (turn == Turn::again);
        if (turn == Turn::shifted) continue;  // no error: the fast way meets none
        if (turn == Turn::plain) {
            setregisters(l.r);
            steploop(in);
            l.r = registers();
            reach(l);
        }
        if (s_.errflag == 1) break;
    }
    setregisters(l.r);
}

}  // namespace precedence
