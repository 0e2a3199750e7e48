// What wrote each line of asm.asm, kept when a view asks: the template (its form) and the entry
// it was written for. Also the writer's own words for what its templates put where (the
// registers, the jumps), so that a view names them as the writer does.
#pragma once

#include <cstdint>
#include <string_view>

#include "lexer/entries.h"

// The templates of the writer; a form's lines stand together, in the order given.
enum class AsmForm : std::uint8_t {
    head,     // the four header lines
    data,     // a variable's or temporary's byte (`at`: its table-3 position)
    label,    // "a" + N + ":" before entry N (`at`: that entry's position)
    assign,   // "$Pri": the load into AL and the store (the source's triads are triad lines)
    triad,    // a flushed triad's four lines (`at`: the position of its temporary's entry)
    jump,     // the jump line, completed at the if's "!" (`at`: that "!")
    scan,     // "S": its six lines
    ret,      // "R": its line
    compare,  // "F": the two loads and the compare (the condition's triads are triad lines)
    print,    // "P": its three lines
    fun,      // a function head: the name's label, then one line per parameter up to four
    call,     // "Per": one line per argument up to four, then the call
    funend,   // "Fun" after "!": ret
    start,    // "main": start:
    tail,     // the three trailer lines
};

struct AsmOrigin {
    std::int32_t at = -1;  // the postfix position it was written for (see AsmForm); -1: none
    AsmForm form = AsmForm::head;
    friend bool operator==(const AsmOrigin&, const AsmOrigin&) = default;
};

namespace codegen {

// The registers a triad's operator works in, "bl" and "cl" or "al" and "bl" (`second`: the one
// the second operand goes to); the first is the one its result is stored from.
std::string_view triadregister(std::int32_t oprow, bool second);
// Whether the triad's operands change places: a number left of a variable, for "+" and "*".
bool triadswaps(std::int32_t oprow, lexref left, lexref right);
// The jump a comparison row ("$Men" to "$BR") opens; empty for any other row.
std::string_view jumptext(std::int32_t row);
// The register of a function head's parameter, or of a call's argument, number `i` from 0
// (empty from the fifth on).
std::string_view passregister(std::size_t i);

}  // namespace codegen
