// The assembly writer. Takes the postfix stream and tables 3 and 4; gives asm.asm: the header,
// a data line per variable and temporary, the code of one walk over the stream with labels at
// the jump targets, and the trailer.
#include "codegen/asmwriter.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string_view>
#include <vector>

#include "codegen/asmorigin.h"
#include "codegen/expansions.h"
#include "codegen/operands.h"

using namespace codegen;

namespace {

// The open jump text of the comparisons "$Men" to "$BR"; "!" completes the line with its label.
// These are the jumps asm.asm has always had (students compare their files against it): they
// are part of the file's format, not a choice to correct. Padded to 4 characters.
constexpr char kJumps[][5] = {"jna ", "jnb ", "jn  ", "ja  ", "jb  "};
constexpr std::uint8_t kJumpLengths[] = {4, 4, 3, 3, 3};
static_assert(ROW_BR - ROW_MEN + 1 == std::size(kJumps));

// Registers of the first four parameters of a function head and arguments of a call.
constexpr char kParams[][6] = {", al", ", bl", ", cl", ", dl"};
constexpr char kArgs[][8] = {"mov al,", "mov bl,", "mov cl,", "mov dl,"};

}  // namespace

std::string_view codegen::jumptext(std::int32_t row) {
    if (row < ROW_MEN || row > ROW_BR) return {};
    return {kJumps[row - ROW_MEN], kJumpLengths[row - ROW_MEN] - 1u};
}

std::string_view codegen::passregister(std::size_t i) {
    return i < std::size(kParams) ? std::string_view(kParams[i] + 2, 2) : std::string_view();
}

// One walk from the first to the last entry. The cursor only moves forward, so every entry is
// handled at most once and each label line is written at most once.
class AsmWalk {
  public:
    explicit AsmWalk(Writer& w) : w_(w), pen_(w.pen) {}

    bool atend() const { return w_.past(cur_); }
    void stepone() {
        pen_.from(cur_);
        pen_.as(AsmForm::label);
        putlabel(cur_ + 1);
        cur_ = step(cur_);
    }
    // An if that closes the main function jumps just past the last entry.
    void finish() {
        pen_.nowhere();
        pen_.as(AsmForm::label, w_.length());
        putlabel(w_.length() + 1);
    }

  private:
    lexref entry(std::int64_t pos) const { return w_.entry(pos); }

    // The cursor only moves forward: a target it has passed is never labelled, and goes.
    void putlabel(std::int64_t number) {
        while (!target_.empty() && target_.top() < number) target_.pop();
        if (target_.empty() || target_.top() != number) return;
        char* q = pen_.open();
        *q = 'a';
        q = AsmPen::put(AsmPen::number(q + 1, number), ":");
        pen_.close(pen_.nl(q));
    }

    // One line: a fixed head and an operand's text.
    template <std::size_t N>
    void putline(const char (&head)[N], lexref operand) {
        char* q = pen_.open();
        pen_.close(pen_.nl(w_.operand(AsmPen::put(q, head), operand)));
    }

    // Handles the entry at `cur` and gives the cursor after it.
    std::int64_t step(std::int64_t cur) {
        lexref e = entry(cur);
        if (e.table != 2) return cur + 1;
        if (pen_.keepsorigins()) [[unlikely]]
            markform(e.index, cur);
        switch (e.index) {
            case ROW_PRI:
                return assign(cur);
            case ROW_MEN:
            case ROW_BOL:
            case ROW_EQU:
            case ROW_MR:
            case ROW_BR: {
                char* q = pen_.open();
                std::memcpy(q, kJumps[e.index - ROW_MEN], 4);
                pen_.close(q + kJumpLengths[e.index - ROW_MEN]);
                return pastcondition(cur);
            }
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
            case ROW_MAINF: {
                char* q = pen_.open();
                pen_.close(pen_.lines(q, "start:\r\n", 1));
                return cur + 1;
            }
            default:
                return cur + 1;
        }
    }

    // Out of the walk's way: only a view asks for the origins.
    [[gnu::noinline]] void markform(std::int32_t row, std::int64_t cur) {
        pen_.as(formof(row, cur), cur);
    }
    // The template an operation entry writes (a "Fun" after "!" ends a function).
    AsmForm formof(std::int32_t row, std::int64_t cur) const {
        switch (row) {
            case ROW_SCAN:
                return AsmForm::scan;
            case ROW_RET:
                return AsmForm::ret;
            case ROW_IF:
                return AsmForm::compare;
            case ROW_PRINT:
                return AsmForm::print;
            case ROW_FUN:
                return isrow(entry(cur - 1), ROW_JUMP) ? AsmForm::funend : AsmForm::fun;
            case ROW_PER:
                return AsmForm::call;
            case ROW_MAINF:
                return AsmForm::start;
            case ROW_JUMP:
                return AsmForm::jump;
            default:
                return AsmForm::assign;
        }
    }

    std::int64_t assign(std::int64_t cur) {
        auto [dest, self, source, next] = w_.around<1, 2>(cur);
        (void)self;
        if (isrow(next, ROW_PER)) return cur + 1;  // a call writes only its own lines
        std::int32_t r = genarith(w_, pos32(cur + 1));
        pen_.as(AsmForm::assign, cur);
        char* q = pen_.open();
        q = pen_.nl(w_.operand(AsmPen::put(q, "mov al, "), source));
        q = pen_.nl(AsmPen::put(w_.name(AsmPen::put(q, "mov "), dest), ", al"));
        pen_.close(q);
        return r;
    }

    // The condition's triads were written by gencond before the compare: go straight on to the
    // jump target, the first table-0 entry after the comparison.
    std::int64_t pastcondition(std::int64_t cur) {
        if (zero_ <= cur) {
            zero_ = cur + 1;
            while (!w_.past(zero_) && w_.at(zero_).table != 0) ++zero_;
        }
        return !w_.past(zero_) ? zero_ : cur + 1;
    }

    void closejump(std::int64_t cur) {
        auto [before, self, after] = w_.around<1, 1>(cur);
        (void)self;
        if (isrow(after, ROW_FUN)) return;  // the end of a function body
        pen_.from(cur);                     // the jump line is completed here
        pen_.as(AsmForm::jump, cur);
        std::int32_t n = before.index;
        char* q = pen_.open();
        *q = 'a';
        pen_.close(pen_.nl(AsmPen::number(q + 1, n)));
        marktarget(n);
    }

    // Only entry numbers 1 .. len+1 ever get a label line.
    void marktarget(std::int32_t n) {
        if (n < 1 || n > w_.length() + 1) return;
        target_.push(n);
    }

    void scan(std::int64_t cur) {
        char* q = pen_.open();
        q = pen_.lines(q, "mov AH,3Fh\r\nmov DI,0\r\nmov BX, 0\r\nmov CX,5\r\n", 4);
        q = pen_.nl(w_.operand(AsmPen::put(q, "mov dl,"), entry(cur + 1)));
        pen_.close(pen_.lines(q, "INT 21h\r\n", 1));
    }

    // print and return: first the code of the operand's triads, then the statement's lines.
    std::int64_t ret(std::int64_t cur) {
        std::int32_t r = genarith(w_, pos32(cur + 1));
        pen_.as(AsmForm::ret, cur);
        putline("mov dl,", entry(cur + 1));
        return std::int64_t{r} + 1;
    }

    std::int64_t print(std::int64_t cur) {
        std::int32_t r = genarith(w_, pos32(cur + 1));
        pen_.as(AsmForm::print, cur);
        char* q = pen_.open();
        q = pen_.lines(q, "mov ah,9\r\n", 1);
        q = pen_.nl(w_.operand(AsmPen::put(q, "mov dl,"), entry(cur + 1)));
        pen_.close(pen_.lines(q, "INT 21h\r\n", 1));
        return std::int64_t{r} + 1;
    }

    void ifhead(std::int64_t cur) {
        gencond(w_, pos32(cur + 3));
        pen_.as(AsmForm::compare, cur);
        auto [self, left, cmp, right] = w_.around<0, 3>(cur);
        (void)self, (void)cmp;
        char* q = pen_.open();
        q = pen_.nl(w_.operand(AsmPen::put(q, "mov bl,"), left));
        q = pen_.nl(w_.operand(AsmPen::put(q, "mov cl,"), right));
        pen_.close(pen_.lines(q, "cmp bl,cl\r\n", 1));
    }

    // The entries from `from` up to the next table-2 entry; gives that entry's position.
    std::int64_t listend(std::int64_t from) const {
        std::int64_t q = std::max<std::int64_t>(from, 0);
        while (!w_.past(q) && w_.at(q).table != 2) ++q;
        return q;
    }

    std::int64_t fun(std::int64_t cur) {
        if (isrow(entry(cur - 1), ROW_JUMP)) {
            char* q = pen_.open();
            pen_.close(pen_.lines(q, "ret\r\n", 1));
            return cur + 1;
        }
        char* q = pen_.open();
        pen_.close(pen_.nl(AsmPen::put(w_.name(q, entry(cur + 1)), ":")));
        std::int64_t end = listend(cur + 2);
        for (std::int64_t p = cur + 2, i = 0; p < end && i < 4; ++p, ++i) {
            q = pen_.open();
            q = w_.name(AsmPen::put(q, "mov "), w_.at(p));
            std::memcpy(q, kParams[i], 4);
            pen_.close(pen_.nl(q + 4));
        }
        return end + 1;
    }

    std::int64_t call(std::int64_t cur) {
        std::int64_t end = listend(cur + 1);
        for (std::int64_t p = cur + 1, i = 0; p < end && i < 4; ++p, ++i) {
            char* q = pen_.open();
            std::memcpy(q, kArgs[i], 7);
            pen_.close(pen_.nl(w_.operand(q + 7, w_.at(p))));
        }
        char* q = pen_.open();
        q = AsmPen::put(w_.name(AsmPen::put(q, "call "), entry(cur - 1)), "  ");
        pen_.close(pen_.nl(q));
        return end + 1;
    }

    Writer& w_;
    AsmPen& pen_;
    std::int64_t cur_ = 0;
    // The entry numbers of the jump targets ahead, the nearest on top.
    std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> target_;
    std::int64_t zero_ = -1;  // the first table-0 position found after the last comparison
};

namespace {

void writehead(Writer& w, const Translation& t) {
    AsmPen& pen = w.pen;
    char* q = pen.open();
    q = pen.lines(q, ".386\r\n.model flat, stdcall\r\n.data\r\nbuff db '  '\r\n", 4);
    for (std::size_t i = 0; i < t.tab3.size(); ++i) {
        if (t.tab3.isfunc(i) == 1) continue;
        pen.close(q);
        pen.as(AsmForm::data, static_cast<std::int64_t>(i));
        q = pen.open();
        q = pen.nl(AsmPen::put(w.tabname(q, i), " db   0"));
    }
    pen.close(q);
}

void writetail(AsmPen& pen) {
    pen.as(AsmForm::tail, -1);
    char* q = pen.open();
    pen.close(pen.lines(q, "mov ah,4h\r\nint 21h\r\nend start\r\n", 3));
}

}  // namespace

void genasm(const Translation& t, platform::TextSink& file, std::vector<std::int32_t>* asmlines,
            std::vector<AsmOrigin>* origins) {
    Writer w(t, file, asmlines, origins);
    writehead(w, t);
    AsmWalk walk(w);
    while (!walk.atend()) walk.stepone();
    walk.finish();
    writetail(w.pen);
    w.finish();
}
