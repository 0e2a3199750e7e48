// Names of symbol codes for the trace and the stage page.
#include "stage/names.h"

#include <iterator>
#include <string_view>

#include "lexer/state.h"

namespace {

// Turns codes into text by range: each table is indexed by a code's distance from the first code
// of its range, so its order must follow that of the constants; the static_asserts check the
// lengths alone.
constexpr const char* kNonterminals[] = {"PROGRAM",  "FUNCLIST", "FUNC",     "DECLLIST", "PARAMS",
                                         "MAINFUNC", "BLOCK",    "STMTLIST", "STMT",     "EXPR",
                                         "TERM",     "FACTOR",   "ARGLIST",  "COND",     "IDENT"};
static_assert(std::size(kNonterminals) == IDENT - PROGRAM + 1);

constexpr const char* kWords[] = {"int",   "void", "if",     "else",   "main",
                                  "print", "scan", "return", "number", "identifier"};
static_assert(std::size(kWords) == LEX_IDENT - LEX_INT + 1);

}  // namespace

std::string symbolname(std::int32_t code) {
    if (code >= PROGRAM && code <= IDENT) return kNonterminals[code - PROGRAM];
    // The ten words end at 309, so LEX_INT is 300 and code 308 picks kWords[8], "number".
    if (code >= LEX_INT && code <= LEX_IDENT) return kWords[code - LEX_INT];
    if (code == LEX_END) return "end";
    // The range is tested before the cast: a larger value such as 552 would narrow to 40, which is
    // '('.
    if (code > 0 && code < 128 &&
        std::string_view("()>=+-*/<{};#,").find(static_cast<char>(code)) != std::string_view::npos)
        return std::string(1, static_cast<char>(code));
    return std::to_string(code);
}

const char* actionname(const TraceStep& t) {
    switch (t.action) {
        case TraceAction::push:
            return "push";
        case TraceAction::shift:
            return "shift";
        case TraceAction::reduce:
            return "reduce";
        case TraceAction::restore:
            return "restore";
        case TraceAction::error:
            // An error step that carries its own name, such as "Error1", shows that.
            return t.error ? t.error : "error";
        case TraceAction::end:
            return "end";
    }
    return "";
}
