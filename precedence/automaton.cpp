// The automaton of pass 1's steps: states of the stack's top cells, made as the pass meets them,
// the steps learned on a copy of a state's cells, and the pass's steps taken by them.
#include "precedence/automaton.h"

#include <algorithm>
#include <climits>

#include "grammar/grammar.h"
#include "lexer/scanner.h"
#include "precedence/recognizer.h"

namespace {

// A state's key: kWindow matrix indices of kBits each, and above them its count or kDeep.
constexpr std::int32_t kBits = 6;
constexpr std::int32_t kCountAt = 60;
constexpr std::uint64_t kDeep = 15;
constexpr std::uint64_t kCells = (std::uint64_t{1} << kCountAt) - 1;
constexpr std::uint64_t kWindowCells = (std::uint64_t{1} << (kBits * kWindow)) - 1;
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kBits) - 1;
static_assert(kBits * kWindow <= kCountAt, "a state's cells fit below its count");
static_assert(kWindow < kDeep && kDeep < 16, "a count is told from kDeep in 4 bits");
// The built-in grammar's matrix indices, "no symbol" included, fit kBits (a grammar with more
// learns nothing: see startautomaton).
constexpr std::int32_t kIndices = (IDENT - PROGRAM + 1) + (LEX_IDENT - LEX_INT + 1) +
                                  static_cast<std::int32_t>(std::size(grammar_detail::kDelims)) + 1;
static_assert(kIndices <= 1 << kBits, "matrix indices fit a state's key");
// A deep step's key: the state below, the state and the input's matrix index.
constexpr std::int32_t kStateBits = 14;
static_assert(Automaton::kMaxStates <= 1 << kStateBits, "states fit a deep step's key");
static_assert(Automaton::kMaxStates <= INT16_MAX, "states fit `next`");

// Where a deep state's cells go in the probe: above cells that a learned step never reads.
constexpr std::int32_t kFloor = 3;

std::size_t row(const Automaton& a, std::int32_t q, std::int32_t sym) {
    return static_cast<std::size_t>(q) * static_cast<std::size_t>(a.width) +
           static_cast<std::size_t>(sym);
}

std::int32_t addstate(Automaton& a, std::uint64_t key) {
    const auto id = static_cast<std::int32_t>(a.keys.size());
    a.keys.push_back(key);
    a.ids.emplace(key, id);
    a.next.resize(a.next.size() + static_cast<std::size_t>(a.width), -1);
    a.steps.resize(a.steps.size() + static_cast<std::size_t>(a.width), 0);
    return id;
}

// Forgets everything learned, for the grammar `g` and a pass that tells its actions or not.
void startautomaton(Automaton& a, const Grammar& g, bool telling) {
    a.grammar = &g;
    a.telling = telling;
    a.told.assign(1, {});
    a.toldids.clear();
    a.width = g.lastsym + 2;
    a.cellstate.clear();
    a.synced = 0;
    a.keys.clear();
    a.ids.clear();
    a.next.clear();
    a.steps.clear();
    a.effects.assign(1, StepEffect{});  // index 0: not yet known
    a.effectids.clear();
    a.deepsteps.clear();
    addstate(a, ~std::uint64_t{0});  // dead: every way from it stays dead
    std::fill(a.next.begin(), a.next.end(), Automaton::kDead);
    std::fill(a.steps.begin(), a.steps.end(), -1);
    addstate(a, 0);  // below cell 0: no cells, the whole stack
    if (a.width > 1 << kBits) std::fill(a.next.begin(), a.next.end(), Automaton::kDead);
}

// The key of the state one cell above the state with key k.
std::uint64_t keyabove(std::uint64_t k, std::int32_t sym) {
    const std::uint64_t n = k >> kCountAt,
                        cells = (k & kCells) << kBits | static_cast<std::uint64_t>(sym);
    if (n != kDeep && n < static_cast<std::uint64_t>(kWindow))
        return (n + 1) << kCountAt | (cells & kCells);
    return kDeep << kCountAt | (cells & kWindowCells);
}

// The state one cell above state q, with the symbol of matrix index `sym` in that cell.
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

std::int32_t stepstate(Automaton& a, std::int32_t q, std::int32_t sym) {
    const std::int32_t known = a.next[row(a, q, sym)];
    return known >= 0 ? known : nextstate(a, q, sym);
}

// The cells of the state with key k, bottom first, appended to `cells`; true when they are the
// whole stack.
bool cellsof(const Grammar& g, std::uint64_t key, std::vector<std::int32_t>& cells) {
    const std::uint64_t n = key >> kCountAt;
    const std::int32_t count = n == kDeep ? kWindow : static_cast<std::int32_t>(n);
    for (std::int32_t j = count - 1; j >= 0; --j)
        cells.push_back(idxsym(g, static_cast<std::int32_t>((key >> (kBits * j)) & kIndexMask)));
    return n != kDeep;
}

// The lowest stack cell that the actions told so far may have read or written. A reduction to
// cell k read no lower than k - 2 (the search's last relation and triple, matchrule's test for
// a call below the handle); an error, no lower than the handle's start - 2 or the cell under
// the top. A restore and a shift write above the last reduction or the top before the step.
// Each action is handed on to `next`, when there is one, and kept in `told` (with its keep
// counted from `top`), when it is asked for.
class Reach : public TraceSink {
  public:
    void step(const Pass1& p, const TraceStep& t) override {
        if (t.action == TraceAction::reduce) low = std::min(low, t.keep - 2);
        if (t.action == TraceAction::error) low = std::min({low, p.hp - 2, p.sp - 1});
        if (next) next->step(p, t);
        if (told) told->push_back({t.action, t.relation, t.rule, t.keep - top, t.pushed});
    }
    std::int32_t low = INT32_MAX;
    TraceSink* next = nullptr;
    std::vector<ToldAction>* told = nullptr;
    std::int32_t top = 0;
};

// The probe's stack: `cells`, at the place where they stand in the pass when they are the whole
// stack, else above kFloor empty cells. Gives the top's place. `rel` 0 stands for what the step
// before left: only a block's close reads it (findhandle, at a "}" on top), and that "}" was
// pushed first (rel 0) or shifted by its relation to the cell below it, which the search finds
// again.
std::int32_t setprobe(Pass1& p, const std::vector<std::int32_t>& cells, bool whole) {
    const std::int32_t floor = whole ? 0 : kFloor;
    p.stack.assign(static_cast<std::size_t>(floor) + cells.size() + kStackMargin + 2, 0);
    std::copy(cells.begin(), cells.end(), p.stack.begin() + floor);
    p.sp = floor + static_cast<std::int32_t>(cells.size()) - 1;
    p.hp = p.hlen = p.rel = 0;
    p.errflag = 0;
    p.messages.clear();
    return p.sp;
}

// The step's effect from the probe's stack before and after it; false when it does not fit.
bool effectof(const std::vector<std::int32_t>& before, const Pass1& p, std::int32_t top,
              StepEffect& e) {
    std::int32_t c = 0;
    while (c <= top && before[static_cast<std::size_t>(c)] == p.stack[static_cast<std::size_t>(c)])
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

// The index of a step's told actions, kept once; -1 when there are too many.
std::int32_t toldid(Automaton& a, const std::vector<ToldAction>& actions) {
    if (actions.empty()) return 0;
    const auto found = a.toldids.find(actions);
    if (found != a.toldids.end()) return found->second;
    if (a.told.size() >= INT16_MAX) return -1;
    const auto id = static_cast<std::int32_t>(a.told.size());
    a.told.push_back(actions);
    a.toldids.emplace(actions, id);
    return id;
}

// The index of effect e, kept once; -1 when there are too many.
std::int32_t effectid(Automaton& a, const StepEffect& e) {
    const std::array<std::int32_t, 8> key{e.pop,     e.npush,   e.rel,     e.decided,
                                          e.push[0], e.push[1], e.push[2], e.told};
    const auto found = a.effectids.find(key);
    if (found != a.effectids.end()) return found->second;
    if (a.effects.size() >= INT16_MAX) return -1;
    const auto id = static_cast<std::int16_t>(a.effects.size());
    a.effects.push_back(e);
    a.effectids.emplace(key, id);
    return id;
}

// The step on `cells` with the input `code`, learned: an index in effects, kDeeper when it
// reads below them, -1 when precstep is to take it.
std::int32_t learnon(Automaton& a, const Grammar& g, const std::vector<std::int32_t>& cells,
                     bool whole, std::int32_t code) {
    if (cells.empty() || symnum(g, code) == a.width - 1) return -1;
    if (!a.probe) a.probe = std::make_unique<Pass1>();
    Pass1& p = *a.probe;
    const std::int32_t top = setprobe(p, cells, whole);
    const std::vector<std::int32_t> before = p.stack;
    Reach reach;
    std::vector<ToldAction> told;
    if (a.telling) {
        reach.told = &told;
        reach.top = top;
    }
    p.trace = &reach;
    p.cursym = code;
    const bool shifts = precreduce(p, g);
    p.trace = nullptr;
    if (shifts) reach.low = std::min(reach.low, p.sp - 1);        // settle90 reads below the top
    if (!whole && reach.low < kFloor) return Automaton::kDeeper;  // it may have failed there
    if (!shifts) return -1;
    StepEffect e;
    if (!effectof(before, p, top, e) || (e.told = toldid(a, told)) < 0) return -1;
    return effectid(a, e);
}

// What the step of state q on the input `code` does (an index in effects), learned now; -1
// when precstep must take it, kDeeper when it reads below the state's cells.
std::int32_t learnstep(Automaton& a, const Grammar& g, std::int32_t q, std::int32_t code) {
    std::vector<std::int32_t> cells;
    const bool whole = cellsof(g, a.keys[static_cast<std::size_t>(q)], cells);
    const std::int32_t step = q == Automaton::kDead ? -1 : learnon(a, g, cells, whole, code);
    a.steps[row(a, q, symnum(g, code))] = static_cast<std::int16_t>(step);
    return step;
}

// The same for a kDeeper step, by the state `below` of the cell kWindow cells under the top too.
std::int32_t deepstep(Automaton& a, const Grammar& g, std::int32_t below, std::int32_t q,
                      std::int32_t code) {
    const auto in = static_cast<std::uint64_t>(symnum(g, code));
    const std::uint64_t key = static_cast<std::uint64_t>(below) << (kStateBits + kBits) |
                              static_cast<std::uint64_t>(q) << kBits | in;
    if (const auto found = a.deepsteps.find(key); found != a.deepsteps.end()) return found->second;
    std::vector<std::int32_t> cells;
    const bool whole = cellsof(g, a.keys[static_cast<std::size_t>(below)], cells);
    cellsof(g, a.keys[static_cast<std::size_t>(q)], cells);
    std::int32_t step = -1;
    if (below != Automaton::kDead) step = learnon(a, g, cells, whole, code);
    if (step == Automaton::kDeeper) step = -1;
    // Bounded like the states: a source of ever new contexts learns no further.
    if (a.deepsteps.size() < static_cast<std::size_t>(Automaton::kMaxStates))
        a.deepsteps.emplace(key, static_cast<std::int16_t>(step));
    return step;
}

// The states of cells `from` to `top`, each from the one below it.
void setstates(Automaton& a, const Grammar& g, const std::int32_t* cells, std::int32_t* states,
               std::int32_t from, std::int32_t top) {
    for (std::int32_t i = from; i <= top; ++i)
        states[i] = stepstate(a, i > 0 ? states[i - 1] : Automaton::kRoot, symnum(g, cells[i]));
}

// Brings the states of the cells up to the top.
void sync(Pass1& s, const Grammar& g) {
    Automaton& a = s.automaton;
    if (a.cellstate.size() < s.stack.size()) a.cellstate.resize(s.stack.size());
    if (a.synced > s.sp) return;
    setstates(a, g, s.stack.data(), a.cellstate.data(), a.synced, s.sp);
    a.synced = s.sp + 1;
}

// A step by precstep, seen through a trace of its own so that the states of the cells it
// changed are made again.
void plainstep(Pass1& s, const Grammar& g) {
    Reach reach;
    reach.next = s.trace;
    s.trace = &reach;
    precstep(s, g);
    s.trace = reach.next;
    s.automaton.synced = std::min(s.automaton.synced, std::max(reach.low, 0));
}

// The stack as learnedsteps holds it in registers.
struct HeldStack {
    std::int32_t sp = 0;
    std::int32_t* cells = nullptr;
    std::int32_t* states = nullptr;
    std::int32_t limit = 0;  // a top below it keeps the margin for three more cells

    void hold(Pass1& s) {
        sp = s.sp;
        cells = s.stack.data();
        states = s.automaton.cellstate.data();
        limit = static_cast<std::int32_t>(s.stack.size() - kStackMargin) - 3;
    }
    void put(Pass1& s) const {
        s.sp = sp;
        s.automaton.synced = sp + 1;
    }
    // More room, should the top come near the margin.
    void keepmargin(Pass1& s) {
        if (sp < limit) return;
        put(s);
        s.stack.resize(2 * s.stack.size(), 0);
        s.automaton.cellstate.resize(s.stack.size());
        hold(s);
    }
};

// Tells the trace the actions of learned step e before its shift, the stack's top at `top`. Not
// inlined, nor is tellshift: the loop of a pass without a trace stays as small as it was.
[[gnu::noinline]] void tellreductions(Pass1& s, const Automaton& a, const StepEffect& e,
                                     std::int32_t top) {
    TraceStep t;
    t.line = s.curline;
    t.input = s.cursym;
    for (const ToldAction& told : a.told[static_cast<std::size_t>(e.told)]) {
        t.action = told.action;
        t.relation = told.relation;
        t.rule = told.rule;
        t.keep = top + told.keep;
        t.pushed = told.pushed;
        s.trace->step(s, t);
    }
}

// Tells the trace the shift that ends learned step e, onto the top at `top`.
[[gnu::noinline]] void tellshift(Pass1& s, const StepEffect& e, std::int32_t top) {
    TraceStep t;
    t.action = TraceAction::shift;
    t.line = s.curline;
    t.input = s.cursym;
    t.relation = e.decided;
    t.keep = top;
    t.pushed = {s.cursym, 0};
    s.trace->step(s, t);
}

}  // namespace

void learnedsteps(Pass1& s, const Grammar& g) {
    Automaton& a = s.automaton;
    const bool telling = s.trace != nullptr;
    if (a.grammar != &g || a.telling != telling || a.keys.empty()) {
        startautomaton(a, g, telling);
    } else if (s.inpos == 1) {  // a new pass: what was learned of the grammar stays
        a.cellstate.clear();
        a.synced = 0;
    }
    sync(s, g);
    HeldStack h;
    h.hold(s);
    std::int32_t last = 0;  // the effect taken last, by index: learning may move the effects
    while (s.lex != LEX_END) {
        const std::int32_t in = symnum(g, s.inbuf), q = h.states[h.sp];
        std::int32_t k = a.steps[row(a, q, in)];
        if (k == 0) k = learnstep(a, g, q, s.inbuf);
        if (k == Automaton::kDeeper && h.sp >= kWindow)
            k = deepstep(a, g, h.states[h.sp - kWindow], q, s.inbuf);
        if (k < 0) break;
        s.cursym = s.inbuf;
        s.curline = s.inbufline;
        ++s.inpos;
        const StepEffect& e = a.effects[static_cast<std::size_t>(k)];
        last = k;
        if (telling) tellreductions(s, a, e, h.sp);
        if ((e.pop | e.npush) != 0) {
            const std::int32_t c = h.sp + 1 - e.pop;
            h.cells[c] = e.push[0];  // zeros past npush
            h.cells[c + 1] = e.push[1];
            h.cells[c + 2] = e.push[2];
            for (std::int32_t i = c + 3; i <= h.sp; ++i) h.cells[i] = 0;
            h.sp = c + e.npush - 1;
            setstates(a, g, h.cells, h.states, c, h.sp);
        }
        ++h.sp;  // the shift
        h.cells[h.sp] = s.cursym;
        h.states[h.sp] = stepstate(a, h.states[h.sp - 1], in);
        if (telling) tellshift(s, e, h.sp);
        h.keepmargin(s);
        nextlex(s);
        s.inbuf = s.lex;
        s.inbufline = s.nst;
    }
    h.put(s);
    if (last > 0) {
        s.rel = a.effects[static_cast<std::size_t>(last)].rel;
        s.decided = a.effects[static_cast<std::size_t>(last)].decided;
    }
    if (s.lex != LEX_END) plainstep(s, g);
}
