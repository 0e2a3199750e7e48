// Why a symbol is in a nonterminal's leftmost (LU) or rightmost (RU) set: the rule of that
// nonterminal that puts it there, and the nonterminal it comes through, if any. The stage page
// explains a wrong answer about a set with these.
#pragma once

#include <cstdint>
#include <optional>

#include "grammar/grammar.h"

struct SetReason {
    std::int32_t rule = -1;  // a rule of the nonterminal
    // 0: the rule's first (LU) or last (RU) symbol is the member itself; else that symbol, a
    // nonterminal whose own set holds the member.
    std::int32_t via = 0;
};

// For nonterminal record `k`: the first rule that makes `sym` a member of its LU (`left`) or RU
// set, one with the member itself first (or last) before one through another nonterminal, and
// one through the nonterminal itself last; none when `sym` is no member.
std::optional<SetReason> whyinset(const Grammar& g, std::int32_t k, bool left, std::int32_t sym);
