// The native back end's writer. Takes the postfix stream, the triads and tables 3 and 4; gives
// prog.s: the code of one walk over the stream (a label per function, a comment per source
// line), the variables in .bss by their source names, and the runtime.
#include "native/emit.h"

#include <fmt/format.h>

#include "native/names.h"
#include "native/runtime.h"
#include "native/shape.h"

namespace native {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

class Emitter {
  public:
    Emitter(const Input& in, const Shape& shape, platform::TextSink& file)
        : in_(in),
          shape_(shape),
          file_(file),
          len_(static_cast<std::int64_t>(in.postfix.size())),
          named_(in.tab3.size(), false) {}

    std::optional<Refusal> run();

  private:
    lexref entry(std::int64_t p) const {
        return p >= 0 && p < len_ ? in_.postfix[static_cast<std::size_t>(p)] : lexref{-1, 0};
    }
    // One line of text. Whatever it does, eax is no longer known to hold a variable's value
    // (only load and store, which write no other line, say what eax holds after them), and the
    // code after it may be reached (a line may be a label).
    template <class... Args>
    void put(fmt::format_string<Args...> f, Args&&... args) {
        held_ = -1;
        ended_ = false;
        fmt::format_to(std::back_inserter(buf_), f, std::forward<Args>(args)...);
        buf_.push_back('\n');
        if (buf_.size() >= kFlushAt) flush();
    }
    void flush() {
        file_.write(std::string_view(buf_.data(), buf_.size()));
        buf_.clear();
    }
    void comment(std::int64_t p);
    std::string operand(lexref v);
    bool hascode(lexref v) const;
    void load(lexref v);
    void store(lexref v);
    void divide(std::int32_t line);
    void triadcode(std::int32_t k, std::int32_t line, bool keep);
    void rightineax(std::int32_t op, lexref left, std::int32_t divline);
    void leftineax(std::int32_t op, lexref left, lexref right, std::int32_t divline);
    void multiply(lexref left, lexref right);
    void evaluate(lexref v, std::int32_t line, bool keep = false);
    void endmain();
    void exitzero();
    void returnzero();
    std::optional<std::int64_t> step(std::int64_t p);
    std::optional<std::int64_t> assignment(std::int64_t p);
    std::optional<std::int64_t> call(std::int64_t p);
    void passarguments(const std::vector<lexref>& args, const std::vector<lexref>& params);
    std::optional<std::int64_t> ifstatement(std::int64_t p);
    void compare(lexref left, lexref right, std::int32_t cmp, std::int32_t line, std::int32_t n);
    std::int64_t funchead(std::int64_t p);
    void header();
    void data();

    const Input& in_;
    const Shape& shape_;
    platform::TextSink& file_;
    std::int64_t len_;
    fmt::memory_buffer buf_;
    std::int32_t commented_ = 0;  // the source line commented last
    bool inmain_ = false;
    // The table-3 entry whose value eax holds (it was just loaded or stored), or -1. Any other
    // line clears it (see put), so it never outlives a label, a call or a scan.
    std::int32_t held_ = -1;
    // The last line ends the flow (a ret or a jmp), so the code written right after it, with no
    // label between, is never run and need not be written.
    bool ended_ = false;
    // The line edi holds inside the code of one expression (see divide), or -1.
    std::int32_t edi_ = -1;
    // Per table-3 entry: named by some line of code. A temporary that no line names needs no
    // place in .bss.
    std::vector<bool> named_;
    struct Pending {
        std::int32_t triad;
        bool expanded;  // its operands' code is written
        bool keep;      // its value is read from memory later, so it is stored
    };
    // evaluate's triads still to write, kept between calls so that a program of many
    // expressions does not allocate one stack per expression.
    std::vector<Pending> stack_;
};

void Emitter::comment(std::int64_t p) {
    std::int32_t line = lineat(in_, p);
    if (line <= 0 || line == commented_) return;
    commented_ = line;
    std::string_view text;
    if (static_cast<std::size_t>(line) <= in_.lines.size())
        text = in_.lines[static_cast<std::size_t>(line) - 1];
    std::int32_t held = held_;  // a comment changes no register and is no label
    bool ended = ended_;
    put("# {}: {}", line, shownline(text));
    held_ = held;
    ended_ = ended;
}

std::string Emitter::operand(lexref v) {
    if (v.table == 4) return std::to_string(in_.tab4[static_cast<std::size_t>(v.index)]);
    named_[static_cast<std::size_t>(v.index)] = true;
    // No "dword ptr": the register beside it gives the size.
    return "[rip + " + shape_.data[static_cast<std::size_t>(v.index)] + "]";
}

// eax := eax / ecx for the division of source line `line`, which rt_div names if ecx is 0.
// rt_div leaves edi as it is, and nothing else inside one expression writes edi, so the line
// is set once for the divisions of one line there.
void Emitter::divide(std::int32_t line) {
    if (line != edi_) put("        mov edi, {}", line);
    put("        call rt_div");
    edi_ = line;
}

// A temporary made by a triad, whose code evaluate writes before the value is used.
bool Emitter::hascode(lexref v) const {
    return v.table == 3 && shape_.triadof[static_cast<std::size_t>(v.index)] >= 0;
}

// eax := v; nothing to write when eax holds v's value already.
void Emitter::load(lexref v) {
    if (v.table == 3 && v.index == held_) return;
    put("        mov eax, {}", operand(v));
    if (v.table == 3) held_ = v.index;
}

// v := eax (v a table-3 entry); eax then holds v's value too. Nothing to write when eax was
// loaded from v or stored there (v = v, or an argument that is its own parameter).
void Emitter::store(lexref v) {
    if (v.index == held_) return;
    put("        mov {}, eax", operand(v));
    held_ = v.index;
}

// One triad, right after the code of its operands' triads: a temporary right operand is in
// eax (its code came last), a temporary left operand is in eax when the right one has no code,
// else in memory. The result is left in eax, and stored too when `keep` says it is read later.
void Emitter::triadcode(std::int32_t k, std::int32_t line, bool keep) {
    const triad& d = in_.triads[static_cast<std::size_t>(k)];
    auto lex = [&](std::int32_t pos) { return in_.lexemes[static_cast<std::size_t>(pos)]; };
    lexref left = lex(d.left), right = lex(d.right);
    std::int32_t op = lex(d.op).index;
    std::size_t opos = static_cast<std::size_t>(d.op);
    std::int32_t divline = opos < in_.lexemeline.size() ? in_.lexemeline[opos] : line;
    if (hascode(right))
        rightineax(op, left, divline);
    else if (op == ROW_MUL)
        multiply(left, right);
    else
        leftineax(op, left, right, divline);
    if (keep) store(lex(d.result));
}

// eax := left op eax, eax holding the right operand: + and * take the left operand as it is
// (both commute in 32 bits), and left - right is -right + left.
void Emitter::rightineax(std::int32_t op, lexref left, std::int32_t divline) {
    if (op == ROW_PLU)
        put("        add eax, {}", operand(left));
    else if (op == ROW_MUL && left.table == 4)
        put("        imul eax, eax, {}", operand(left));
    else if (op == ROW_MUL)
        put("        imul eax, {}", operand(left));
    else if (op == ROW_MIN) {
        put("        neg eax");
        put("        add eax, {}", operand(left));
    } else {
        put("        mov ecx, eax");
        load(left);
        divide(divline);
    }
}

// eax := left op right (+, - or /), right without code; a temporary left operand is in eax.
void Emitter::leftineax(std::int32_t op, lexref left, lexref right, std::int32_t divline) {
    if (!hascode(left)) load(left);
    if (op == ROW_PLU)
        put("        add eax, {}", operand(right));
    else if (op == ROW_MIN)
        put("        sub eax, {}", operand(right));
    else {
        put("        mov ecx, {}", operand(right));
        divide(divline);
    }
}

// eax := left * right, right without code. A variable times a number is one imul of three
// operands (the low 32 bits of the product, as the two-operand form gives).
void Emitter::multiply(lexref left, lexref right) {
    bool inmemory = left.table == 3 && !hascode(left) && left.index != held_;
    if (right.table == 4 && inmemory) {
        put("        imul eax, {}, {}", operand(left), operand(right));
    } else if (left.table == 4 && right.table == 3) {
        put("        imul eax, {}, {}", operand(right), operand(left));
    } else {
        if (!hascode(left)) load(left);
        if (right.table == 4)
            put("        imul eax, eax, {}", operand(right));
        else
            put("        imul eax, {}", operand(right));
    }
}

// The value of an entry into eax; a temporary's triads are written first, operands before the
// triad that uses them (an explicit stack: an expression may be a very long chain). A triad's
// result goes to memory only where it is read from there: a left operand whose right operand
// has code of its own, or the whole value when `keep` says the caller reads it later.
void Emitter::evaluate(lexref v, std::int32_t line, bool keep) {
    edi_ = -1;
    if (!hascode(v)) {
        load(v);
        return;
    }
    stack_.clear();
    stack_.push_back({shape_.triadof[static_cast<std::size_t>(v.index)], false, keep});
    while (!stack_.empty()) {
        Pending top = stack_.back();
        stack_.pop_back();
        if (top.expanded) {
            triadcode(top.triad, line, top.keep);
            continue;
        }
        stack_.push_back({top.triad, true, top.keep});
        const triad& d = in_.triads[static_cast<std::size_t>(top.triad)];
        lexref left = in_.lexemes[static_cast<std::size_t>(d.left)];
        lexref right = in_.lexemes[static_cast<std::size_t>(d.right)];
        if (hascode(right))
            stack_.push_back({shape_.triadof[static_cast<std::size_t>(right.index)], false, false});
        if (hascode(left))
            stack_.push_back(
                {shape_.triadof[static_cast<std::size_t>(left.index)], false, hascode(right)});
    }
}

void Emitter::endmain() {
    if (!inmain_) return;
    if (!ended_) exitzero();
    inmain_ = false;
}

// The end of the program with status 0.
void Emitter::exitzero() {
    put("        xor edi, edi");
    put("        jmp rt_exit");
    ended_ = true;
}

// A function's end without a return: it gives 0, unless no path reaches it.
void Emitter::returnzero() {
    if (ended_) return;
    put("        xor eax, eax");
    put("        ret");
    ended_ = true;
}

std::optional<Refusal> Emitter::run() {
    header();
    std::int64_t p = 0;
    while (p < len_) {
        if (shape_.target[static_cast<std::size_t>(p + 1)]) put(".L{}:", p + 1);
        auto next = step(p);
        if (!next) return notours("postfix entry " + std::to_string(p + 1));
        p = *next;
    }
    if (shape_.target[static_cast<std::size_t>(len_ + 1)]) put(".L{}:", len_ + 1);
    if (inmain_)
        endmain();
    else if (len_ > 0)
        returnzero();
    data();
    flush();
    file_.write(runtimetext());
    return std::nullopt;
}

void Emitter::header() {
    put("# Made by ctrans from the postfix form of the source.");
    put("        .intel_syntax noprefix");
    put("        .set RT_OUTSIZE, 65536");
    put("        .set RT_INSIZE, 65536");
    put("        .set RT_STACKSIZE, 4194304");
    put("        .set RT_MAXDEPTH, {}", kMaxCallDepth);
    put("        .text");
    put("        .globl _start");
    put("_start:");
    put("        lea rsp, [rip + rt_stacktop]");
    if (shape_.mainpos >= 0)
        put("        jmp m_main");
    else
        exitzero();
}

void Emitter::data() {
    put("");
    put("# ---- variables and temporaries, all 32-bit, all 0 at the start ----");
    put("        .bss");
    put("        .balign 4");
    for (std::size_t i = 0; i < in_.tab3.size(); ++i) {
        if (shape_.triadof[i] >= 0 && !named_[i]) continue;  // a temporary only ever in eax
        const std::string_view name = in_.tab3[i].name;
        if (!keepsname(name))
            put("{}: .zero 4    # {}", shape_.data[i], shownname(name));
        else
            put("{}: .zero 4", shape_.data[i]);
    }
}

std::optional<std::int64_t> Emitter::step(std::int64_t p) {
    lexref e = entry(p);
    if (e.table == 5 || isrow(e, ROW_SCAN) || isrow(e, ROW_PRINT) || isrow(e, ROW_RET) ||
        isrow(e, ROW_IF))
        comment(p);
    if (e.table != 2) return p + 1;  // operands are read by their statements
    std::int32_t line = lineat(in_, p);
    switch (e.index) {
        case ROW_PRI:
            if (entry(p - 1).table != 5) return p + 1;  // inside a flushed triad
            return assignment(p);
        case ROW_SCAN:
            if (entry(p + 1).table != 5 || !isvalue(in_, {3, entry(p + 1).index}))
                return std::nullopt;
            put("        mov edi, {}", line);
            put("        call rt_scan");
            store({3, entry(p + 1).index});
            return p + 2;
        case ROW_PRINT:
        case ROW_RET:
            if (!isvalue(in_, entry(p + 1))) return std::nullopt;
            evaluate(entry(p + 1), line);
            if (e.index == ROW_PRINT)
                put("        call rt_print");
            else if (inmain_)
                exitzero();
            else {
                put("        ret");
                ended_ = true;
            }
            return p + 2;
        case ROW_IF:
            return ifstatement(p);
        case ROW_FUN:
            if (!isfunchead(in_, p)) {  // the end of a function
                returnzero();
                return p + 1;
            }
            return funchead(p);
        case ROW_MAINF:
            endmain();
            put("");
            if (p == shape_.mainpos)
                put("m_main:");
            else
                put("m_main_{}:    # a second main, never entered", p + 1);
            comment(p);
            inmain_ = true;
            return p + 1;
        default:
            return p + 1;
    }
}

std::optional<std::int64_t> Emitter::assignment(std::int64_t p) {
    lexref target = entry(p - 1), source = entry(p + 1);
    if (!isvalue(in_, {3, target.index}) || !isvalue(in_, source)) return std::nullopt;
    if (isrow(entry(p + 2), ROW_PER)) return call(p);
    // A number goes to memory without eax: no statement reads the eax an earlier one left.
    if (source.table == 4) {
        put("        mov dword ptr {}, {}", operand({3, target.index}), operand(source));
        return p + 2;
    }
    evaluate(source, lineat(in_, p - 1));
    store({3, target.index});
    return p + 2;
}

// x = f(a, b): the arguments' values first, then f's parameters, then the call; arguments
// beyond the parameters are not read, parameters beyond the arguments keep their values.
std::optional<std::int64_t> Emitter::call(std::int64_t p) {
    lexref target = entry(p - 1), name = entry(p + 1);
    if (name.table != 3) return std::nullopt;
    std::int64_t head = shape_.funchead[static_cast<std::size_t>(name.index)];
    std::vector<lexref> args, params;
    std::int64_t q = p + 3;
    for (; q < len_ && entry(q).table != 2; ++q) args.push_back(entry(q));
    if (!isrow(entry(q), ROW_PER)) return std::nullopt;
    for (std::int64_t r = head + 2; r < len_ && entry(r).table != 2; ++r)
        params.push_back(entry(r));
    std::size_t n = std::min(args.size(), params.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!isvalue(in_, args[i]) || !isvalue(in_, params[i])) return std::nullopt;
    args.resize(n);
    params.resize(n);
    passarguments(args, params);
    put("        mov edi, {}", lineat(in_, p - 1));
    put("        call rt_enter");
    put("        call {}", funclabel(in_, name.index));
    put("        dec dword ptr [rip + rt_depth]");
    store({3, target.index});
    return q + 1;
}

// Every argument is read before any parameter is written (a parameter may be an argument too),
// and the parameters are written last to first (of two equal parameters the first one's
// argument wins): in registers when they are enough, else through the stack.
void Emitter::passarguments(const std::vector<lexref>& args, const std::vector<lexref>& params) {
    static constexpr const char* kRegs[] = {"eax", "ecx", "edx",  "esi", "edi",
                                            "r8d", "r9d", "r10d", "r11d"};
    std::size_t n = args.size();
    if (n <= std::size(kRegs)) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0)
                load(args[i]);
            else
                put("        mov {}, {}", kRegs[i], operand(args[i]));
        }
        for (std::size_t i = n; i-- > 1;) put("        mov {}, {}", operand(params[i]), kRegs[i]);
        if (n > 0) store(params[0]);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        load(args[i]);
        put("        push rax");
    }
    for (std::size_t i = n; i-- > 0;) {
        put("        pop rax");
        put("        mov {}, eax", operand(params[i]));
    }
}

// F, left, comparison, right, jump target, "!": the body is skipped when the comparison is
// false. Without a comparison the condition holds when its value is not 0.
std::optional<std::int64_t> Emitter::ifstatement(std::int64_t p) {
    std::int32_t line = lineat(in_, p);
    lexref left = entry(p + 1), cmp = entry(p + 2);
    if (!isvalue(in_, left)) return std::nullopt;
    bool compared =
        cmp.table == 2 && (cmp.index == ROW_PRI || (cmp.index >= ROW_MEN && cmp.index <= ROW_BR));
    std::int64_t q = p + (compared ? 4 : 2);
    while (q < len_ && entry(q).table != 0) ++q;  // past the flushed triads
    if (entry(q).table != 0 || !isrow(entry(q + 1), ROW_JUMP)) return std::nullopt;
    std::int32_t n = entry(q).index;
    if (n < 1 || n > len_ + 1) return std::nullopt;
    if (!compared) {
        evaluate(left, line);
        put("        test eax, eax");
        put("        jz .L{}", n);
        return q + 2;
    }
    lexref right = entry(p + 3);
    if (!isvalue(in_, right)) return std::nullopt;
    compare(left, right, cmp.index, line, n);
    return q + 2;
}

// Jumps to .Ln unless `left cmp right` holds. The left side's code comes first (of two
// divisions by zero the left one is reported); expressions change no variable, so a side
// without code can be read at the comparison.
void Emitter::compare(lexref left, lexref right, std::int32_t cmp, std::int32_t line,
                      std::int32_t n) {
    // The jump that skips, per comparison "<" .. ">=", and the same with the sides swapped.
    static constexpr const char* kSkip[] = {"jge", "jle", "jne", "jg", "jl"};
    static constexpr const char* kSkipSwapped[] = {"jle", "jge", "jne", "jl", "jg"};
    std::size_t row = cmp == ROW_PRI ? ROW_EQU - ROW_MEN : static_cast<std::size_t>(cmp - ROW_MEN);
    bool swapped = false;
    if (!hascode(right)) {
        evaluate(left, line);
        put("        cmp eax, {}", operand(right));
    } else if (left.table == 3) {
        if (hascode(left)) evaluate(left, line, true);
        evaluate(right, line);
        put("        cmp {}, eax", operand(left));
    } else {  // a number on the left: eax (the right side) is compared with it
        evaluate(right, line);
        put("        cmp eax, {}", operand(left));
        swapped = true;
    }
    put("        {} .L{}", (swapped ? kSkipSwapped : kSkip)[row], n);
}

std::int64_t Emitter::funchead(std::int64_t p) {
    endmain();
    lexref name = entry(p + 1);
    std::int64_t q = p + 2;
    while (q < len_ && entry(q).table != 2) ++q;
    put("");
    if (isvalue(in_, name) && name.table == 3 &&
        shape_.funchead[static_cast<std::size_t>(name.index)] == p) {
        const std::string_view text = in_.tab3[static_cast<std::size_t>(name.index)].name;
        if (!keepsname(text)) put("# function {}", shownname(text));
        put("{}:", funclabel(in_, name.index));
    } else {
        put("f_D{}:    # a second definition, never called", p + 1);
    }
    return q + 1;
}

}  // namespace

std::optional<Refusal> writeprogram(const Input& in, platform::TextSink& out) {
    Shape shape;
    if (auto refusal = makeshape(in, shape)) return refusal;
    if (auto refusal = undefinedcall(in, shape)) return refusal;
    return Emitter(in, shape, out).run();
}

}  // namespace native
