// What pass 1 tells of each action of the recognizer, when a view asks for it: the action, the
// matrix relation that decided it, and how the stack changed.
#pragma once

#include <array>
#include <cstdint>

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
    // Whether `step` reads the pass. A sink that reads only the action is told the steps the
    // pass has learned too, action by action, without the pass's state in between.
    virtual bool readspass() const { return true; }
};
