// The interpreter's plan of a decoded program: its statements as operations, one per step (a
// call is several), each value a slot of the machine's memory (table 3's entries, then table
// 4's numbers), each temporary's triads a list run before the operation that reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "native/input.h"
#include "native/program.h"

namespace exec {

enum OpKind : std::uint8_t {
    kAssign,     // a = E
    kScan,       // scan a
    kPrint,      // print E
    kRet,        // return E in a function
    kRetMain,    // return E in main: the end of the program
    kIfZero,     // if ( E ): skip unless E is not 0
    kIfCmp,      // if ( E1 cmp E2 )
    kFunEnd,     // the end of a function: return 0
    kParam,      // a parameter gets its argument's value (the first of a call reads all arguments)
    kCall,       // enters the callee
    kResult,     // stores the callee's value
    kMainEnd,    // no step: main ends by falling off its end
    kStreamEnd,  // no step: the end of the stream outside main, return 0
};

// A triad as one expression site runs it: slots of the values array, and the line of a division.
struct Tri {
    std::int32_t op, result, left, right, divline;
};

struct Op {
    OpKind kind{};
    std::uint8_t cmp = 0;   // kIfCmp: the comparison's row
    std::int32_t a = -1;    // target, value, left side, parameter
    std::int32_t b = -1;    // kIfCmp: right side; kParam: index in the scratch of arguments
    std::int32_t line = 0;  // the line a runtime error of this operation names and its step
    std::int64_t pos = 0;   // postfix position of its entry
    std::uint32_t e1 = 0, e1end = 0, e2 = 0, e2end = 0;  // triads to run first
    std::int64_t jump = -1;             // if: the operation skipped to; call: the callee's first
    std::uint32_t args = 0, nargs = 0;  // kParam (first of a call): argument slots
};

struct Plan {
    std::vector<Op> ops;
    std::vector<Tri> tris;
    std::vector<std::int32_t> argslots;  // the calls' arguments, each call's a range
    std::int64_t mainop = -1;            // where main begins; -1: the program ends at once
};

Plan makeplan(const native::Input& in, const native::Program& program);

}  // namespace exec
