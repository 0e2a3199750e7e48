// The stage record: what a run did, kept only when a view asks for it. Pass 1 tells a trace
// sink each action of the recognizer; pass 2 and the writer note the source line of every
// lexeme, postfix entry, triad and asm.asm line. The views (trace, listing, page, window) read
// this record and never run a stage again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// What the recognizer did in one action.
enum class TraceAction : std::uint8_t {
    push,     // one of the two first lexemes, put on the stack untested
    shift,    // the input symbol onto the stack
    reduce,   // a handle replaced by the left-hand side of `rule`
    restore,  // the BLOCK that the parameter part swallowed, put back
    error,    // `error` names which one; the stack as it stands
    end,      // the source ended with no error
};

inline constexpr std::int32_t kNoRelation = INT32_MIN;

struct TraceStep {
    TraceAction action = TraceAction::shift;
    std::int32_t line = 0;                // where the scanner read the input symbol
    std::int32_t input = 0;               // the input symbol (the pushed lexeme for a push)
    std::int32_t relation = kNoRelation;  // the matrix cell that decided it, unsettled
    std::int32_t rule = -1;               // for a reduce
    const char* error = nullptr;          // "Error1" .. "Error4"
    // The stack after it: the stack before it, cut to `keep` cells, then `pushed` (0: none).
    std::int32_t keep = 0;
    std::array<std::int32_t, 2> pushed{};
};

struct Pass1;

// Receives every action of pass 1, in order, with the pass's state right after it.
class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void step(const Pass1& p, const TraceStep& t) = 0;
};

// The source line of each entry, by position (the entries of pass 2 and the lines of asm.asm).
struct LineTable {
    std::vector<std::int32_t> lexemes, postfix, triads;
    std::vector<std::int32_t> asmlines;
};

// Sets v[pos] = line, growing v as the table it follows grows.
inline void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line) {
    const auto at = static_cast<std::size_t>(pos);
    if (at >= v.size()) v.resize(at + 1, 0);
    v[at] = line;
}
