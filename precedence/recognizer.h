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

    // Without a trace, precparse takes the steps it has learned whole (see automaton.h); `plain`
    // has it take every step by precstep, as a trace does.
    bool plain = false;
    Automaton automaton;
};

// A rule row is compared at most 11 cells above the handle's start.
inline constexpr std::size_t kStackMargin = 16;

void precparse(Pass1& s, const Grammar& g);
void precstep(Pass1& s, const Grammar& g);
// Steps 2 to 7 of precstep, on the input `cursym`: the reductions it calls for before it is
// shifted. True when it is to be shifted now; false after an error.
bool precreduce(Pass1& s, const Grammar& g);
// On a stack set up by hand too, if it keeps the margin above its top.
void findhandle(Pass1& s, const Grammar& g);
void matchrule(Pass1& s, const Grammar& g, std::int32_t m);
