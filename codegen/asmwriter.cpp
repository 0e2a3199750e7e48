// The assembly writer. Takes the postfix stream and tables 3 and 4; gives asm.asm: the header,
// a data line per variable and temporary, the code of one walk over the stream with labels at
// the jump targets, and the trailer.
#include "codegen/asmwriter.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "codegen/expansions.h"
#include "codegen/operands.h"

using namespace codegen;

namespace {

// The open jump text of the comparisons "$Men" to "$BR"; "!" completes the line with its label.
// These are the jumps asm.asm has always had (students compare their files against it): they
// are part of the file's format, not a choice to correct.
constexpr std::string_view kJumps[] = {"jna ", "jnb ", "jn ", "ja ", "jb "};
static_assert(ROW_BR - ROW_MEN + 1 == std::size(kJumps));

// Registers of the first four parameters of a function head and arguments of a call.
constexpr std::string_view kParams[] = {", al", ", bl", ", cl", ", dl"};
constexpr std::string_view kArgs[] = {"mov al,", "mov bl,", "mov cl,", "mov dl,"};

}  // namespace

// One walk from the first to the last entry. The cursor only moves forward, so every entry is
// handled at most once and each label line is written at most once.
class AsmWalk {
  public:
    explicit AsmWalk(Writer w) : w_(w) {}

    bool atend() const { return past(w_, cur_); }
    void stepone() {
        w_.asmfile.from(cur_);
        putlabel(cur_ + 1);
        cur_ = step(cur_);
    }
    // An if that closes the main function jumps just past the last entry.
    void finish() {
        w_.asmfile.nowhere();
        putlabel(streamlength(w_) + 1);
    }

  private:
    lexref entry(std::int64_t pos) const { return entryat(w_, pos); }

    // The cursor only moves forward: a target it has passed is never labelled, and goes.
    void putlabel(std::int64_t number) {
        while (!target_.empty() && *target_.begin() < number) target_.erase(target_.begin());
        if (target_.empty() || *target_.begin() != number) return;
        w_.asmfile.write('a');
        w_.asmfile.writeint(number);
        w_.asmfile.writeln(":");
    }

    void putline(std::string_view head, lexref operand) {
        w_.asmfile.write(head);
        putoperand(w_, operand);
        w_.asmfile.writeln();
    }

    // Handles the entry at `cur` and gives the cursor after it.
    std::int64_t step(std::int64_t cur) {
        lexref e = entry(cur);
        if (e.table != 2) return cur + 1;
        switch (e.index) {
            case ROW_PRI:
                return assign(cur);
            case ROW_MEN:
            case ROW_BOL:
            case ROW_EQU:
            case ROW_MR:
            case ROW_BR:
                w_.asmfile.write(kJumps[e.index - ROW_MEN]);
                return pastcondition(cur);
            case ROW_JUMP:
                closejump(cur);
                return cur + 1;
            case ROW_SCAN:
                scan(cur);
                return cur + 2;
            case ROW_RET:
                return ret(cur);
            case ROW_IF:
                ifhead(cur);
                return cur + 1;
            case ROW_PRINT:
                return print(cur);
            case ROW_FUN:
                return fun(cur);
            case ROW_PER:
                return call(cur);
            case ROW_MAINF:
                w_.asmfile.writeln("start:");
                return cur + 1;
            default:
                return cur + 1;
        }
    }

    std::int64_t assign(std::int64_t cur) {
        if (isrow(entry(cur + 2), ROW_PER)) return cur + 1;  // a call writes only its own lines
        std::int32_t r = genarith(w_, pos32(cur + 1));
        putline("mov al, ", entry(cur + 1));
        w_.asmfile.write("mov ");
        w_.asmfile.write(nameof(w_, entry(cur - 1)));
        w_.asmfile.writeln(", al");
        return r;
    }

    // The condition's triads were written by gencond before the compare: go straight on to the
    // jump target, the first table-0 entry after the comparison.
    std::int64_t pastcondition(std::int64_t cur) {
        if (zero_ <= cur) {
            zero_ = cur + 1;
            while (!past(w_, zero_) && entry(zero_).table != 0) ++zero_;
        }
        return !past(w_, zero_) ? zero_ : cur + 1;
    }

    void closejump(std::int64_t cur) {
        if (isrow(entry(cur + 1), ROW_FUN)) return;  // the end of a function body
        w_.asmfile.from(cur);                        // the jump line is completed here
        std::int32_t n = entry(cur - 1).index;
        w_.asmfile.write('a');
        w_.asmfile.writeint(n);
        w_.asmfile.writeln();
        marktarget(n);
    }

    // Only entry numbers 1 .. len+1 ever get a label line.
    void marktarget(std::int32_t n) {
        if (n < 1 || n > streamlength(w_) + 1) return;
        target_.insert(n);
    }

    void scan(std::int64_t cur) {
        w_.asmfile.writeln("mov AH,3Fh");
        w_.asmfile.writeln("mov DI,0");
        w_.asmfile.writeln("mov BX, 0");
        w_.asmfile.writeln("mov CX,5");
        putline("mov dl,", entry(cur + 1));
        w_.asmfile.writeln("INT 21h");
    }

    // print and return: first the code of the operand's triads, then the statement's lines.
    std::int64_t ret(std::int64_t cur) {
        std::int32_t r = genarith(w_, pos32(cur + 1));
        putline("mov dl,", entry(cur + 1));
        return std::int64_t{r} + 1;
    }

    std::int64_t print(std::int64_t cur) {
        std::int32_t r = genarith(w_, pos32(cur + 1));
        w_.asmfile.writeln("mov ah,9");
        putline("mov dl,", entry(cur + 1));
        w_.asmfile.writeln("INT 21h");
        return std::int64_t{r} + 1;
    }

    void ifhead(std::int64_t cur) {
        gencond(w_, pos32(cur + 3));
        putline("mov bl,", entry(cur + 1));
        putline("mov cl,", entry(cur + 3));
        w_.asmfile.writeln("cmp bl,cl");
    }

    // The entries from `from` up to the next table-2 entry; gives that entry's position.
    std::int64_t listend(std::int64_t from) const {
        std::int64_t q = std::max<std::int64_t>(from, 0);
        while (!past(w_, q) && entry(q).table != 2) ++q;
        return q;
    }

    std::int64_t fun(std::int64_t cur) {
        if (isrow(entry(cur - 1), ROW_JUMP)) {
            w_.asmfile.writeln("ret");
            return cur + 1;
        }
        w_.asmfile.write(nameof(w_, entry(cur + 1)));
        w_.asmfile.writeln(":");
        std::int64_t end = listend(cur + 2);
        for (std::int64_t q = cur + 2, i = 0; q < end && i < 4; ++q, ++i) {
            w_.asmfile.write("mov ");
            w_.asmfile.write(nameof(w_, entry(q)));
            w_.asmfile.writeln(kParams[i]);
        }
        return end + 1;
    }

    std::int64_t call(std::int64_t cur) {
        std::int64_t end = listend(cur + 1);
        for (std::int64_t q = cur + 1, i = 0; q < end && i < 4; ++q, ++i)
            putline(kArgs[i], entry(q));
        w_.asmfile.write("call ");
        w_.asmfile.write(nameof(w_, entry(cur - 1)));
        w_.asmfile.writeln("  ");
        return end + 1;
    }

    Writer w_;
    std::int64_t cur_ = 0;
    std::set<std::int64_t> target_;  // the entry numbers of the jump targets ahead
    std::int64_t zero_ = -1;         // the first table-0 position found after the last comparison
};

namespace {

void writehead(const Translation& t, AsmText& out) {
    out.writeln(".386");
    out.writeln(".model flat, stdcall");
    out.writeln(".data");
    out.writeln("buff db '  '");
    for (const idd& id : t.tab3) {
        if (id.isfunc == 1) continue;
        out.write(id.name);
        out.writeln(" db   0");
    }
}

void writetail(AsmText& out) {
    out.writeln("mov ah,4h");
    out.writeln("int 21h");
    out.writeln("end start");
}

}  // namespace

void genasm(const Translation& t, platform::TextSink& file, std::vector<std::int32_t>* asmlines) {
    AsmText out(file, asmlines, t.lines ? &t.lines->postfix : nullptr);
    writehead(t, out);
    AsmWalk walk(Writer{t, out});
    while (!walk.atend()) walk.stepone();
    walk.finish();
    writetail(out);
}
