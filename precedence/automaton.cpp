// The automaton of pass 1's turns: states of the stack's top cells, made as the pass meets them,
// and the turns learned on a copy of a state's cells.
#include "precedence/automaton.h"

#include <climits>

#include "grammar/grammar.h"
#include "precedence/recognizer.h"

namespace {

constexpr std::uint64_t kCells = (std::uint64_t{1} << 60) - 1;  // the cells' part of a key
constexpr std::int32_t kBits = 6;
// Where a deep state's cells go in the copy: above cells that a learned turn never reads.
constexpr std::int32_t kFloor = 3;

std::size_t row(const Automaton& a, std::int32_t q, std::int32_t sym) {
    return static_cast<std::size_t>(q) * static_cast<std::size_t>(a.width) +
           static_cast<std::size_t>(sym);
}

// The index of effect e, kept once; -1 when there are too many.
std::int32_t effectid(Automaton& a, const TurnEffect& e) {
    const std::array<std::int32_t, 8> key{e.pop,     e.npush,   e.shifts,  e.rel,
                                          e.decided, e.push[0], e.push[1], e.push[2]};
    const auto found = a.effectids.find(key);
    if (found != a.effectids.end()) return found->second;
    if (a.effects.size() >= INT16_MAX) return -1;
    const auto id = static_cast<std::int16_t>(a.effects.size());
    a.effects.push_back(e);
    a.effectids.emplace(key, id);
    return id;
}

std::int32_t addstate(Automaton& a, std::uint64_t key) {
    const auto id = static_cast<std::int32_t>(a.keys.size());
    a.keys.push_back(key);
    a.ids.emplace(key, id);
    a.next.resize(a.next.size() + static_cast<std::size_t>(a.width), -1);
    a.turns.resize(a.turns.size() + static_cast<std::size_t>(a.width), 0);
    return id;
}

// The key of the state one cell above the state with key k.
std::uint64_t keyabove(std::uint64_t k, std::int32_t sym) {
    const std::uint64_t n = k >> 60,
                        cells = (k & kCells) << kBits | static_cast<std::uint64_t>(sym);
    if (n != kDeep && n < static_cast<std::uint64_t>(kWindow)) return (n + 1) << 60 | cells;
    constexpr std::uint64_t kWindowCells = (std::uint64_t{1} << (kBits * kWindow)) - 1;
    return kDeep << 60 | (cells & kWindowCells);
}

// The cells of the state with key k, bottom first, appended to `cells`; true when they are the
// whole stack.
bool cellsof(const Grammar& g, std::uint64_t key, std::vector<std::int32_t>& cells) {
    const std::uint64_t n = key >> 60;
    const std::int32_t count = n == kDeep ? kWindow : static_cast<std::int32_t>(n);
    for (std::int32_t j = count - 1; j >= 0; --j)
        cells.push_back(idxsym(g, static_cast<std::int32_t>((key >> (kBits * j)) & 63)));
    return n != kDeep;
}

// The probe's stack: `cells`, at the place where they stand in the pass when they are the whole
// stack, else above kFloor empty cells. Gives the top's place.
std::int32_t setprobe(Pass1& p, const std::vector<std::int32_t>& cells, bool whole) {
    const std::int32_t floor = whole ? 0 : kFloor;
    p.stack.assign(static_cast<std::size_t>(floor) + cells.size() + kStackMargin + 2, 0);
    std::copy(cells.begin(), cells.end(), p.stack.begin() + floor);
    p.sp = floor + static_cast<std::int32_t>(cells.size()) - 1;
    p.hp = p.hlen = p.rel = 0;
    p.marked = 1;
    p.errflag = 0;
    p.messages.clear();
    p.reach = INT32_MAX;
    return p.sp;
}

// The turn's effect from the probe's stack before and after it; false when it does not fit.
bool effectof(const std::vector<std::int32_t>& before, const Pass1& p, std::int32_t top,
              TurnEffect& e) {
    const std::int32_t last = std::max(top, p.sp);
    std::int32_t c = 0;
    while (c <= last && c <= top &&
           before[static_cast<std::size_t>(c)] == p.stack[static_cast<std::size_t>(c)])
        ++c;
    const std::int32_t npush = p.sp + 1 - c;
    if (npush < 0 || npush > static_cast<std::int32_t>(e.push.size())) return false;
    e.pop = static_cast<std::uint8_t>(top + 1 - c);
    e.npush = static_cast<std::uint8_t>(npush);
    for (std::int32_t j = 0; j < npush; ++j)
        e.push[static_cast<std::size_t>(j)] = p.stack[static_cast<std::size_t>(c + j)];
    e.rel = p.rel;
    e.decided = p.decided;
    return true;
}

}  // namespace

void startautomaton(Automaton& a, const Grammar& g) {
    a.width = g.lastsym + 2;
    a.cellstate.clear();
    a.synced = 0;
    a.keys.clear();
    a.ids.clear();
    a.next.clear();
    a.turns.clear();
    a.effects.assign(1, TurnEffect{});  // index 0: not yet known
    a.effectids.clear();
    a.deepturns.clear();
    addstate(a, ~std::uint64_t{0});  // dead: every way from it stays dead
    std::fill(a.next.begin(), a.next.end(), Automaton::kDead);
    std::fill(a.turns.begin(), a.turns.end(), -1);
    addstate(a, 0);  // below cell 0: no cells, the whole stack
}

std::int32_t nextstate(Automaton& a, std::int32_t q, std::int32_t sym) {
    std::int32_t to = Automaton::kDead;
    // "No symbol" on the stack: nothing is learned above it.
    if (q != Automaton::kDead && sym != a.width - 1) {
        const std::uint64_t key = keyabove(a.keys[static_cast<std::size_t>(q)], sym);
        if (const auto found = a.ids.find(key); found != a.ids.end())
            to = found->second;
        else if (static_cast<std::int32_t>(a.keys.size()) <
                 std::min(a.maxstates, Automaton::kMaxStates))
            to = addstate(a, key);
    }
    a.next[row(a, q, sym)] = static_cast<std::int16_t>(to);
    return to;
}

namespace {

// The turn on `cells` with the input `code` of matrix index `in`, learned: an index in
// effects, kDeeper when it reads below them, -1 when it is to be taken one action at a time.
std::int32_t learnon(Automaton& a, const Grammar& g, const std::vector<std::int32_t>& cells,
                     bool whole, std::int32_t code, std::int32_t in) {
    if (cells.empty() || in == a.width - 1) return -1;
    if (!a.probe) a.probe = std::make_unique<Pass1>();
    Pass1& p = *a.probe;
    const std::int32_t top = setprobe(p, cells, whole);
    const std::vector<std::int32_t> before = p.stack;
    p.cursym = code;
    const Turn t = precturn(p, g, in);
    if (!whole && p.reach < kFloor) return Automaton::kDeeper;  // it may have failed there
    if (t == Turn::failed) return -1;
    TurnEffect e;
    if (!effectof(before, p, top, e)) return -1;
    e.shifts = t == Turn::shifts;
    if (!e.shifts && e.pop == 0 && e.npush == 0) return -1;  // it would turn for ever
    return effectid(a, e);
}

}  // namespace

std::int32_t learnturn(Automaton& a, const Grammar& g, std::int32_t q, std::int32_t code) {
    const std::int32_t in = symnum(g, code);
    std::vector<std::int32_t> cells;
    const bool whole = cellsof(g, a.keys[static_cast<std::size_t>(q)], cells);
    const std::int32_t turn = q == Automaton::kDead ? -1 : learnon(a, g, cells, whole, code, in);
    a.turns[row(a, q, in)] = static_cast<std::int16_t>(turn);
    return turn;
}

std::int32_t deepturn(Automaton& a, const Grammar& g, std::int32_t below, std::int32_t q,
                      std::int32_t code) {
    const std::int32_t in = symnum(g, code);
    const std::uint64_t key = static_cast<std::uint64_t>(below) << 20 |
                              static_cast<std::uint64_t>(q) << 6 | static_cast<std::uint64_t>(in);
    if (const auto found = a.deepturns.find(key); found != a.deepturns.end()) return found->second;
    std::vector<std::int32_t> cells;
    const bool whole = cellsof(g, a.keys[static_cast<std::size_t>(below)], cells);
    cellsof(g, a.keys[static_cast<std::size_t>(q)], cells);
    std::int32_t turn = -1;
    if (below != Automaton::kDead) turn = learnon(a, g, cells, whole, code, in);
    if (turn == Automaton::kDeeper) turn = -1;
    // Bounded like the states: a source of ever new contexts learns no further.
    if (a.deepturns.size() < static_cast<std::size_t>(Automaton::kMaxStates))
        a.deepturns.emplace(key, static_cast<std::int16_t>(turn));
    return turn;
}
