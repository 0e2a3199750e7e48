// Pass 1: pulls lexeme codes from the scanner, shifts and reduces them on a stack of grammar
// symbols by the precedence matrix and the conflict triples, and gives `errflag` with at most one
// log line ("Error1" .. "Error4"). It stops at the end of the source without reducing what is left.
#include "precedence/recognizer.h"

#include <stdexcept>

#include "grammar/grammar.h"
#include "precedence/lookup.h"
#include "precedence/machine.h"

namespace {

using precedence::Lookup;
using precedence::Machine;

// Runs `work` on a machine over the state's stack and registers, and hands them back, also when
// the scanner's file layer fails on the way. The tables are made anew each time, since the
// grammar tables may have changed since the last call.
template <class Work>
void recognize(State& s, Work work, bool fresh = false) {
    if (!fresh && (s.sp < 0 || s.hp < 0)) throw std::out_of_range("pass 1: sp or hp below 0");
    const Lookup t(s);
    Machine m(s, t, fresh);
    try {
        work(m);
    } catch (...) {
        m.finish();
        throw;
    }
    m.finish();
}

}  // namespace

void indexrules(State& s) {
    // Counting sort by first symbol keeps table order within each group.
    s.firstrule.assign(s.mp.size() + 1, 0);
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const std::int32_t i = symidx(s, s.rules[static_cast<std::size_t>(r)][1]);
        if (i >= 0 && static_cast<std::size_t>(i) < s.mp.size())
            ++s.firstrule[static_cast<std::size_t>(i) + 1];
    }
    for (std::size_t i = 1; i < s.firstrule.size(); ++i) s.firstrule[i] += s.firstrule[i - 1];
    std::vector<std::int32_t> next(s.firstrule.begin(), s.firstrule.end() - 1);
    s.rulesbyfirst.assign(static_cast<std::size_t>(s.firstrule.back()), 0);
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const std::int32_t i = symidx(s, s.rules[static_cast<std::size_t>(r)][1]);
        if (i >= 0 && static_cast<std::size_t>(i) < s.mp.size())
            s.rulesbyfirst[static_cast<std::size_t>(next[static_cast<std::size_t>(i)]++)] = r;
    }
}

void precparse(State& s) {
    indexrules(s);
    s.stack.clear();  // every cell reads as 0 again
    s.rel = s.hp = s.hlen = 0;
    recognize(
        s,
        [](Machine& m) {
            m.start();
            m.parse();
        },
        true);
}

// The single routines work on a copy of the stack, so each call costs a pass over it; the pass
// itself runs in one machine. They take the registers as a pass leaves them (sp and hp not below
// 0); the rules are grouped first if no pass has grouped them yet.
void precstep(State& s) {
    if (s.firstrule.empty()) indexrules(s);
    recognize(s, [](Machine& m) { m.step(); });
}

void findhandle(State& s) {
    recognize(s, [](Machine& m) { m.findhandle(); });
}

void matchrule(State& s, std::int32_t m) {
    if (s.firstrule.empty()) indexrules(s);
    recognize(s, [m](Machine& r) { r.matchrule(m); });
}
