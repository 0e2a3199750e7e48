// Names of symbol codes for the trace and the stage page.
#include "views/names.h"

#include <iterator>
#include <string_view>

#include "grammar/grammar.h"
#include "lexer/entries.h"

namespace {

constexpr const char* kNonterminals[] = {"PROGRAM",  "FUNCLIST", "FUNC",     "DECLLIST", "PARAMS",
                                         "MAINFUNC", "BLOCK",    "STMTLIST", "STMT",     "EXPR",
                                         "TERM",     "FACTOR",   "ARGLIST",  "COND",     "IDENT"};
// The table is indexed by code - PROGRAM, so its order must follow the nonterminals' codes. The
// assertion checks only the count; two names swapped would still compile.
static_assert(std::size(kNonterminals) == IDENT - PROGRAM + 1);

// One word for each code from LEX_INT up to, but not including, LEX_NUMBER, which keeps the lookup
// in symbolname within the table.
static_assert(std::size(kKeywords) == LEX_NUMBER - LEX_INT);

}  // namespace

std::string symbolname(std::int32_t code) {
    if (code >= PROGRAM && code <= IDENT) return kNonterminals[code - PROGRAM];
    if (code >= LEX_INT && code < LEX_NUMBER) return std::string(kKeywords[code - LEX_INT]);
    if (code == LEX_NUMBER) return "number";
    if (code == LEX_IDENT) return "identifier";
    if (code == LEX_END) return "end";
    if (grammar_detail::delimpos(code) >= 0) return std::string(1, static_cast<char>(code));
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
            // The step's own text is passed on as a pointer, not copied, so it must outlive the
            // use of the result; a step without one gets the general word.
            return t.error ? t.error : "error";
        case TraceAction::end:
            return "end";
    }
    // Reached only if the action holds a value that is none of the cases above.
    return "";
}
