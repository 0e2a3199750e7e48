// The translated program as both back ends read it: the postfix stream and the triads decoded
// once into statements with their operands and source lines, in the order of the stream. The
// native writer (emit.cpp) writes prog.s from it and the interpreter (exec/) runs it; whatever
// shape of stream neither can take is refused here, once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codegen/operands.h"
#include "native/input.h"

namespace native {

// Why no program can be made of a translation.
struct Refusal {
    std::string message;  // a sentence for "ctrans: ..."
    int status = 1;       // 1: the source's fault; 2: ours (a stream of a shape not handled)
};

// A triad decoded: result := left op right.
struct Triad {
    std::int32_t op = 0;      // ROW_PLU .. ROW_DLV
    std::int32_t result = 0;  // the temporary it makes (table 3)
    lexref left, right;       // each of table 3 or 4
};

// One triad of an expression, in the order its code runs: operands before the triads that use
// them, the left operand's before the right one's.
struct Evaluation {
    std::int32_t triad = 0;
    std::int32_t line = 0;  // the line a division by zero here names
    // Its value is read again after the right operand's code (it is the left operand of a
    // triad whose right operand has code of its own).
    bool keep = false;
};

// A value a statement reads: a variable, a number or a temporary. A temporary made by a triad
// has code: Program::evaluations[begin, end) make it, the last of them its own triad.
struct Value {
    lexref v;  // table 3 or 4
    std::uint32_t begin = 0, end = 0;
    bool hascode() const { return end > begin; }
};

enum class Kind : std::uint8_t {
    label,      // an if's jump lands here: entry number pos + 1
    line,       // source line `line` begins (where no statement follows to take it as its mark)
    assign,     // var = a
    call,       // var = func ( arguments ): the parameters get the arguments, then the call
    scan,       // scan var
    print,      // print a
    ret,        // return a, in a function
    retmain,    // return a, in main: the program ends with status 0
    ifzero,     // if ( a ): skips to statement `jump` (a label) when a is 0
    ifcompare,  // if ( a cmp b ): skips to statement `jump` unless the comparison holds
    funchead,   // a function begins
    funend,     // a function's end: it gives 0
    mainhead,   // main begins
    mainend,    // main's end: the program ends with status 0
    streamend,  // the stream ends outside main: the function so far gives 0
};

// A call's argument and the parameter it goes to.
struct Argument {
    lexref value;            // table 3 or 4
    std::int32_t param = 0;  // table 3
    std::int64_t pos = 0;    // the argument's postfix position
};

struct Statement {
    Kind kind = Kind::line;
    // funchead: the first definition of its name, which calls enter; mainhead: the first main,
    // where the program starts.
    bool entered = false;
    std::int32_t cmp = 0;  // ifcompare: ROW_PRI (as "==") or ROW_MEN .. ROW_BR
    // The source line that begins right before it (prog.s comments it there); 0 when none.
    std::int32_t mark = 0;
    // The source line a runtime error and a step name; 0 when not known.
    std::int32_t line = 0;
    // The postfix position of its entry (an assignment's and a call's "=").
    std::int64_t pos = 0;
    std::int32_t var = -1;   // assign, call, scan: the variable written (table 3)
    std::int32_t func = -1;  // call, funchead: the function (table 3); -1 for a head without one
    Value a, b;
    // ifzero, ifcompare: the statement (a label) skipped to; call: the callee's funchead.
    std::int64_t jump = -1;
    std::int64_t close = 0;             // call: the position of its closing "Per"
    std::uint32_t args = 0, nargs = 0;  // call: Program::arguments[args, args + nargs)
};

struct Program {
    std::vector<Statement> statements;
    std::vector<Triad> triads;            // per triad of the translation
    std::vector<Evaluation> evaluations;  // the expressions' code, each a range (Value)
    std::vector<Argument> arguments;      // the calls', each a range
    std::vector<std::int32_t> triadof;    // per table-3 entry: the triad making it, or -1
    std::int64_t mainstart = -1;          // the statement where main begins, -1 when none
};

// Decodes the translation; refuses triads that are not three values and an operator or that
// use a temporary made after them, a call of a name no function defines, and any stream of a
// shape not handled.
std::optional<Refusal> makeprogram(const Input& in, Program& program);

using codegen::isarithop;
using codegen::isrow;

// Postfix entry p begins a function: a "fun" mark not right after a jump (there it ends one).
inline bool isfunchead(const Input& in, std::int64_t p) {
    auto entry = [&](std::int64_t q) { return in.postfix[static_cast<std::size_t>(q)]; };
    return p >= 0 && static_cast<std::size_t>(p) < in.postfix.size() && isrow(entry(p), ROW_FUN) &&
           (p == 0 || !isrow(entry(p - 1), ROW_JUMP));
}

}  // namespace native
