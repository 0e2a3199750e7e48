// The register code of flushed triads. Takes a postfix position and tables 3 and 4; gives four
// lines of asm.asm per triad, the same template for an assignment's source (genarith) and for
// the operands of an if condition (gencond).
#include "codegen/expansions.h"

#include <string_view>

#include "codegen/operands.h"

using namespace codegen;

namespace {

struct OperatorForm {
    // Their lengths known at compile time: the writer writes them millions of times.
    std::string_view first;   // loads A
    std::string_view second;  // loads B
    std::string_view opline;
    std::string_view store;  // after the temporary's name: two blanks after the comma
    bool varfirst;           // a number left of a variable swaps them, so the variable goes first
};

// By operator row, "$Plu" to "$Dlv".
constexpr OperatorForm kForms[] = {
    {"mov bl, ", "mov cl, ", "add bl, cl", ",  bl", true},
    {"mov bl, ", "mov cl, ", "sub bl, cl", ",  bl", false},
    {"mov al, ", "mov bl, ", "mul bl", ",  al", true},
    {"mov al, ", "mov bl, ", "div bl", ",  al", false},
};
static_assert(ROW_DLV - ROW_PLU + 1 == std::size(kForms));

bool isvalue(lexref e) {
    return e.table == 3 || e.table == 4;
}

void putline(Writer& w, std::string_view head, lexref operand) {
    w.asmfile.write(head);
    putoperand(w, operand);
    w.asmfile.writeln();
}

// The four lines of the triad whose five entries start at q: temporary, "$Pri", left operand,
// operator, right operand. A group without an operator in its fourth entry writes nothing.
void puttriad(Writer& w, std::int64_t q) {
    lexref op = entryat(w, q + 3);
    if (!isarithop(op)) return;
    const OperatorForm& form = kForms[op.index - ROW_PLU];
    lexref a = entryat(w, q + 2), b = entryat(w, q + 4);
    if (form.varfirst && a.table == 4 && b.table == 3) std::swap(a, b);
    putline(w, form.first, a);
    putline(w, form.second, b);
    if (op.index == ROW_DLV && a.table == 3 && b.table == 4)
        w.asmfile.writeln("div bl,");
    else
        w.asmfile.writeln(form.opline);
    w.asmfile.write("mov ");
    w.asmfile.write(nameof(w, entryat(w, q)));
    w.asmfile.writeln(form.store);
}

// Whether the five entries from q exist and have the shape of a flushed triad.
bool istriad(const Writer& w, std::int64_t q) {
    if (q < 0 || past(w, q + 4)) return false;
    return entryat(w, q).table == 3 && isrow(entryat(w, q + 1), ROW_PRI) &&
           isvalue(entryat(w, q + 2)) && isarithop(entryat(w, q + 3)) && isvalue(entryat(w, q + 4));
}

}  // namespace

std::int32_t genarith(Writer& w, std::int32_t p) {
    lexref source = entryat(w, p);
    if (source.table != 3) return p;
    const std::string_view name = nameof(w, source);
    std::int64_t k = p;
    // The triads of one expression stand together, oldest first; the one that defines the
    // source temporary is the last of them.
    while (istriad(w, k + 1)) {
        puttriad(w, k + 1);
        k += 5;
        if (nameof(w, entryat(w, k - 4)) == name) break;
    }
    return pos32(k);
}

void gencond(Writer& w, std::int32_t p) {
    // The triads of both operands end at the jump-target entry, the first table-0 entry after
    // the right operand; only groups that lie wholly before it are written.
    std::int64_t stop = std::max<std::int64_t>(std::int64_t{p} + 1, 0);
    while (!past(w, stop) && entryat(w, stop).table != 0) ++stop;
    for (std::int64_t k = p; k + 1 >= 0 && k + 5 < stop; k += 5) puttriad(w, k + 1);
}
