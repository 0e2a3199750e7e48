// What the writer needs to know of a whole translation before it walks the postfix stream:
// which triad makes each temporary, where each function is defined, which entries are jump
// targets, and an assembler name per table-3 entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codegen/operands.h"
#include "native/emit.h"
#include "native/input.h"

namespace native {

struct Shape {
    std::vector<std::int32_t> triadof;   // per table-3 entry: the triad making it, or -1
    std::vector<std::int64_t> funchead;  // per table-3 entry: its first function head, or -1
    std::vector<bool> target;            // per entry number 0 .. length + 1: a jump target
    std::vector<std::string> data;       // per table-3 entry: its variable's label
    std::int64_t mainpos = -1;           // the first "main" entry
};

// Fills the shape; refuses triads that are not three values and an operator, or that use a
// temporary made after them.
std::optional<Refusal> makeshape(const Input& in, Shape& shape);

// The first call of a name that no function defines, as the message to give.
std::optional<Refusal> undefinedcall(const Input& in, const Shape& shape);

using codegen::isarithop;
using codegen::isrow;

bool isvalue(const Input& in, lexref e);
// Postfix entry p begins a function: a "fun" mark not right after a jump (there it ends one).
inline bool isfunchead(const Input& in, std::int64_t p) {
    auto entry = [&](std::int64_t q) { return in.postfix[static_cast<std::size_t>(q)]; };
    return p >= 0 && static_cast<std::size_t>(p) < in.postfix.size() && isrow(entry(p), ROW_FUN) &&
           (p == 0 || !isrow(entry(p - 1), ROW_JUMP));
}
// The message for a translation of a shape the writer does not handle, found at `where`.
Refusal notours(const std::string& where);
// The line of postfix entry p, 0 when not known.
std::int32_t lineat(const Input& in, std::int64_t p);

}  // namespace native
