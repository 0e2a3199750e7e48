// The register code of flushed triads. Takes a postfix position and tables 3 and 4; gives four
// lines of asm.asm per triad, the same template for an assignment's source (genarith) and for
// the operands of an if condition (gencond).
#include "codegen/expansions.h"

#include <utility>

#include "codegen/operands.h"

using namespace codegen;

namespace {

// Fixed sizes, so that each piece is copied with fixed-size moves: the writer writes them
// millions of times.
struct OperatorForm {
    char first[9];    // loads A: 8 characters
    char second[9];   // loads B: 8 characters
    char opline[17];  // the operation, padded to 16 characters
    std::uint8_t oplen;
    char store[9];  // after the temporary's name: two blanks after the comma; 5 of 8 written
    bool varfirst;  // a number left of a variable swaps them, so the variable goes first
};

// By operator row, "$Plu" to "$Dlv". The division's line is "div bl," whose last character is
// written only for a variable divided by a number.
constexpr OperatorForm kForms[] = {
    {"mov bl, ", "mov cl, ", "add bl, cl", 10, ",  bl", true},
    {"mov bl, ", "mov cl, ", "sub bl, cl", 10, ",  bl", false},
    {"mov al, ", "mov bl, ", "mul bl", 6, ",  al", true},
    {"mov al, ", "mov bl, ", "div bl,", 6, ",  al", false},
};
static_assert(ROW_DLV - ROW_PLU + 1 == std::size(kForms));
constexpr std::size_t kStoreLength = 5;

bool swaps(const OperatorForm& form, lexref a, lexref b) {
    return form.varfirst && a.table == 4 && b.table == 3;
}

bool isvalue(lexref e) {
    return e.table == 3 || e.table == 4;
}

// The four lines of the triad whose five entries start at q, all inside the stream: temporary,
// "$Pri", left operand, operator, right operand. A group without an operator in its fourth entry
// writes nothing. Inline in both expansions: it writes most of asm.asm.
[[gnu::always_inline]] inline void puttriad(Writer& w, std::int64_t q) {
    const lexref op = w.at(q + 3);
    if (!isarithop(op)) return;
    const OperatorForm& form = kForms[op.index - ROW_PLU];
    lexref a = w.at(q + 2), b = w.at(q + 4);
    if (swaps(form, a, b)) std::swap(a, b);
    const bool bynumber = op.index == ROW_DLV && a.table == 3 && b.table == 4;
    AsmPen& pen = w.pen;
    pen.as(AsmForm::triad, q);
    char* p = pen.open();
    std::memcpy(p, form.first, 8);
    p = pen.nl(w.operand(p + 8, a));
    std::memcpy(p, form.second, 8);
    p = pen.nl(w.operand(p + 8, b));
    std::memcpy(p, form.opline, 16);
    p = pen.nl(p + form.oplen + (bynumber ? 1 : 0));
    p = w.name(AsmPen::put(p, "mov "), w.at(q));
    std::memcpy(p, form.store, 8);
    pen.close(pen.nl(p + kStoreLength));
}

// Whether the five entries from q exist and have the shape of a flushed triad.
bool istriad(const Writer& w, std::int64_t q) {
    if (q < 0 || w.past(q + 4)) return false;
    return w.at(q).table == 3 && isrow(w.at(q + 1), ROW_PRI) && isvalue(w.at(q + 2)) &&
           isarithop(w.at(q + 3)) && isvalue(w.at(q + 4));
}

// Whether two entries have the same name; one naming no tab3 entry has the empty name. The
// same entry has its own name: the usual case, known without reading the names.
bool samename(const Writer& w, lexref x, lexref y) {
    if (x.index == y.index && x.table == y.table) return true;
    return w.samename(x, y);
}

}  // namespace

std::string_view codegen::triadregister(std::int32_t oprow, bool second) {
    if (oprow < ROW_PLU || oprow > ROW_DLV) return {};
    const OperatorForm& form = kForms[oprow - ROW_PLU];
    return std::string_view(second ? form.second : form.first).substr(4, 2);
}

bool codegen::triadswaps(std::int32_t oprow, lexref left, lexref right) {
    return oprow >= ROW_PLU && oprow <= ROW_DLV && swaps(kForms[oprow - ROW_PLU], left, right);
}

std::int32_t genarith(Writer& w, std::int32_t p) {
    const lexref source = w.entry(p);
    if (source.table != 3) return p;
    std::int64_t k = p;
    // The triads of one expression stand together, oldest first; the one that defines the
    // source temporary is the last of them.
    while (istriad(w, k + 1)) {
        puttriad(w, k + 1);
        k += 5;
        if (samename(w, w.at(k - 4), source)) break;
    }
    return pos32(k);
}

void gencond(Writer& w, std::int32_t p) {
    // The triads of both operands end at the jump-target entry, the first table-0 entry after
    // the right operand; only groups that lie wholly before it are written.
    std::int64_t stop = std::max<std::int64_t>(std::int64_t{p} + 1, 0);
    while (!w.past(stop) && w.at(stop).table != 0) ++stop;
    for (std::int64_t k = p; k + 1 >= 0 && k + 5 < stop; k += 5) puttriad(w, k + 1);
}
