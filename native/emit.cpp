// The native back end's writer. Takes the decoded program and tables 3 and 4; gives prog.s: the
// code of its statements in order (a label per function, a comment per source line), the
// variables in .bss by their source names, and the runtime.
#include "native/emit.h"

#include <fmt/format.h>

#include "native/names.h"
#include "native/runtime.h"

namespace native {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

class Emitter {
  public:
    Emitter(const Input& in, const Program& program, platform::TextSink& file)
        : in_(in), program_(program), file_(file), named_(in.tab3.size(), false) {
        data_.reserve(in.tab3.size());
        for (std::size_t i = 0; i < in.tab3.size(); ++i)
            data_.push_back(varlabel(in, static_cast<std::int32_t>(i), program.triadof[i] >= 0));
    }

    void run();

  private:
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
    void statement(const Statement& s);
    void comment(std::int32_t line);
    std::string operand(lexref v);
    bool hascode(lexref v) const {
        return v.table == 3 && program_.triadof[static_cast<std::size_t>(v.index)] >= 0;
    }
    void load(lexref v);
    void store(lexref v);
    void divide(std::int32_t line);
    void triadcode(const Evaluation& e, bool keep);
    void rightineax(std::int32_t op, lexref left, std::int32_t divline);
    void leftineax(std::int32_t op, lexref left, lexref right, std::int32_t divline);
    void multiply(lexref left, lexref right);
    void evaluate(const Value& v, bool keep = false);
    void exitzero();
    void returnzero();
    void call(const Statement& s);
    void passarguments(const Argument* args, std::size_t n);
    void compare(const Statement& s);
    void funchead(const Statement& s);
    void mainhead(const Statement& s);
    void header();
    void data();

    const Input& in_;
    const Program& program_;
    platform::TextSink& file_;
    fmt::memory_buffer buf_;
    // The table-3 entry whose value eax holds (it was just loaded or stored), or -1. Any other
    // line clears it (see put), so it never outlives a label, a call or a scan.
    std::int32_t held_ = -1;
    // The last line ends the flow (a ret or a jmp), so the code written right after it, with no
    // label between, is never run and need not be written.
    bool ended_ = false;
    // The line edi holds inside the code of one expression (see divide), or -1.
    std::int32_t edi_ = -1;
    std::vector<std::string> data_;  // per table-3 entry: its variable's label
    // Per table-3 entry: named by some line of code. A temporary that no line names needs no
    // place in .bss.
    std::vector<bool> named_;
};

void Emitter::comment(std::int32_t line) {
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
    return "[rip + " + data_[static_cast<std::size_t>(v.index)] + "]";
}

// eax := eax / ecx for the division of source line `line`, which rt_div names if ecx is 0.
// rt_div leaves edi as it is, and nothing else inside one expression writes edi, so the line
// is set once for the divisions of one line there.
void Emitter::divide(std::int32_t line) {
    if (line != edi_) put("        mov edi, {}", line);
    put("        call rt_div");
    edi_ = line;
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
void Emitter::triadcode(const Evaluation& e, bool keep) {
    const Triad& d = program_.triads[static_cast<std::size_t>(e.triad)];
    if (hascode(d.right))
        rightineax(d.op, d.left, e.line);
    else if (d.op == ROW_MUL)
        multiply(d.left, d.right);
    else
        leftineax(d.op, d.left, d.right, e.line);
    if (keep) store({3, d.result});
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

// The value into eax, a temporary's triads first. A triad's result goes to memory only where
// it is read from there: a left operand whose right operand has code of its own, or the whole
// value when `keep` says the caller reads it later.
void Emitter::evaluate(const Value& v, bool keep) {
    edi_ = -1;
    if (!v.hascode()) {
        load(v.v);
        return;
    }
    for (std::uint32_t k = v.begin; k < v.end; ++k)
        triadcode(program_.evaluations[k],
                  program_.evaluations[k].keep || (keep && k + 1 == v.end));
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

void Emitter::run() {
    header();
    for (const Statement& s : program_.statements) statement(s);
    data();
    flush();
    file_.write(runtimetext());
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
    if (program_.mainstart >= 0)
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
        if (program_.triadof[i] >= 0 && !named_[i]) continue;  // a temporary only ever in eax
        const std::string_view name = in_.tab3[i].name;
        if (!keepsname(name))
            put("{}: .zero 4    # {}", data_[i], shownname(name));
        else
            put("{}: .zero 4", data_[i]);
    }
}

void Emitter::statement(const Statement& s) {
    if (s.mark > 0) comment(s.mark);
    switch (s.kind) {
        case Kind::label:
            put(".L{}:", s.pos + 1);
            break;
        case Kind::line:
            comment(s.line);
            break;
        case Kind::assign:
            // A number goes to memory without eax: no statement reads the eax an earlier one
            // left.
            if (s.a.v.table == 4) {
                put("        mov dword ptr {}, {}", operand({3, s.var}), operand(s.a.v));
                break;
            }
            evaluate(s.a);
            store({3, s.var});
            break;
        case Kind::call:
            call(s);
            break;
        case Kind::scan:
            put("        mov edi, {}", s.line);
            put("        call rt_scan");
            store({3, s.var});
            break;
        case Kind::print:
            evaluate(s.a);
            put("        call rt_print");
            break;
        case Kind::ret:
            evaluate(s.a);
            put("        ret");
            ended_ = true;
            break;
        case Kind::retmain:
            evaluate(s.a);
            exitzero();
            break;
        case Kind::ifzero:
            evaluate(s.a);
            put("        test eax, eax");
            put("        jz .L{}", program_.statements[static_cast<std::size_t>(s.jump)].pos + 1);
            break;
        case Kind::ifcompare:
            compare(s);
            break;
        case Kind::funchead:
            funchead(s);
            break;
        case Kind::funend:
        case Kind::streamend:
            returnzero();
            break;
        case Kind::mainhead:
            mainhead(s);
            break;
        case Kind::mainend:
            if (!ended_) exitzero();
            break;
    }
}

// x = f(a, b): the arguments' values first, then f's parameters, then the call.
void Emitter::call(const Statement& s) {
    passarguments(program_.arguments.data() + s.args, s.nargs);
    put("        mov edi, {}", s.line);
    put("        call rt_enter");
    put("        call {}", funclabel(in_, s.func));
    put("        dec dword ptr [rip + rt_depth]");
    store({3, s.var});
}

// Every argument is read before any parameter is written (a parameter may be an argument too),
// and the parameters are written last to first (of two equal parameters the first one's
// argument wins): in registers when they are enough, else through the stack.
void Emitter::passarguments(const Argument* args, std::size_t n) {
    static constexpr const char* kRegs[] = {"eax", "ecx", "edx",  "esi", "edi",
                                            "r8d", "r9d", "r10d", "r11d"};
    if (n <= std::size(kRegs)) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0)
                load(args[i].value);
            else
                put("        mov {}, {}", kRegs[i], operand(args[i].value));
        }
        for (std::size_t i = n; i-- > 1;)
            put("        mov {}, {}", operand({3, args[i].param}), kRegs[i]);
        if (n > 0) store({3, args[0].param});
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        load(args[i].value);
        put("        push rax");
    }
    for (std::size_t i = n; i-- > 0;) {
        put("        pop rax");
        put("        mov {}, eax", operand({3, args[i].param}));
    }
}

// Jumps past the body unless `left cmp right` holds. The left side's code comes first (of two
// divisions by zero the left one is reported); expressions change no variable, so a side
// without code can be read at the comparison.
void Emitter::compare(const Statement& s) {
    // The jump that skips, per comparison "<" .. ">=", and the same with the sides swapped.
    static constexpr const char* kSkip[] = {"jge", "jle", "jne", "jg", "jl"};
    static constexpr const char* kSkipSwapped[] = {"jle", "jge", "jne", "jl", "jg"};
    std::size_t row =
        s.cmp == ROW_PRI ? ROW_EQU - ROW_MEN : static_cast<std::size_t>(s.cmp - ROW_MEN);
    lexref left = s.a.v, right = s.b.v;
    bool swapped = false;
    if (!s.b.hascode()) {
        evaluate(s.a);
        put("        cmp eax, {}", operand(right));
    } else if (left.table == 3) {
        if (s.a.hascode()) evaluate(s.a, true);
        evaluate(s.b);
        put("        cmp {}, eax", operand(left));
    } else {  // a number on the left: eax (the right side) is compared with it
        evaluate(s.b);
        put("        cmp eax, {}", operand(left));
        swapped = true;
    }
    put("        {} .L{}", (swapped ? kSkipSwapped : kSkip)[row],
        program_.statements[static_cast<std::size_t>(s.jump)].pos + 1);
}

void Emitter::funchead(const Statement& s) {
    put("");
    if (s.entered) {
        const std::string_view text = in_.tab3[static_cast<std::size_t>(s.func)].name;
        if (!keepsname(text)) put("# function {}", shownname(text));
        put("{}:", funclabel(in_, s.func));
    } else {
        put("f_D{}:    # a second definition, never called", s.pos + 1);
    }
}

void Emitter::mainhead(const Statement& s) {
    put("");
    if (s.entered)
        put("m_main:");
    else
        put("m_main_{}:    # a second main, never entered", s.pos + 1);
}

}  // namespace

std::optional<Refusal> writeprogram(const Input& in, platform::TextSink& out) {
    Program program;
    if (auto refusal = makeprogram(in, program)) return refusal;
    Emitter(in, program, out).run();
    return std::nullopt;
}

}  // namespace native
