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
        : in_(in), shape_(shape), file_(file), len_(static_cast<std::int64_t>(in.postfix.size())) {}

    std::optional<Refusal> run();

  private:
    lexref entry(std::int64_t p) const {
        return p >= 0 && p < len_ ? in_.postfix[static_cast<std::size_t>(p)] : lexref{-1, 0};
    }
    template <class... Args>
    void put(fmt::format_string<Args...> f, Args&&... args) {
        fmt::format_to(std::back_inserter(buf_), f, std::forward<Args>(args)...);
        buf_.push_back('\n');
        if (buf_.size() >= kFlushAt) flush();
    }
    void flush() {
        file_.write(std::string_view(buf_.data(), buf_.size()));
        buf_.clear();
    }
    void comment(std::int64_t p);
    std::string operand(lexref v) const;
    void load(lexref v);
    void triadcode(std::int32_t k, std::int32_t line);
    void evaluate(lexref v, std::int32_t line, bool loadplain = true);
    void endmain();
    std::optional<std::int64_t> step(std::int64_t p);
    std::optional<std::int64_t> assignment(std::int64_t p);
    std::optional<std::int64_t> call(std::int64_t p);
    std::optional<std::int64_t> ifstatement(std::int64_t p);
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
    // evaluate's triads still to write (whether their operands are written), kept between calls
    // so that a program of many expressions does not allocate one stack per expression.
    std::vector<std::pair<std::int32_t, bool>> stack_;
};

void Emitter::comment(std::int64_t p) {
    std::int32_t line = lineat(in_, p);
    if (line <= 0 || line == commented_) return;
    commented_ = line;
    std::string_view text;
    if (static_cast<std::size_t>(line) <= in_.lines.size())
        text = in_.lines[static_cast<std::size_t>(line) - 1];
    put("# {}: {}", line, shownline(text));
}

std::string Emitter::operand(lexref v) const {
    if (v.table == 4) return std::to_string(in_.tab4[static_cast<std::size_t>(v.index)]);
    return "dword ptr [rip + " + shape_.data[static_cast<std::size_t>(v.index)] + "]";
}

void Emitter::load(lexref v) {
    put("        mov eax, {}", operand(v));
}

// One triad: its operands are variables, numbers or temporaries already written.
void Emitter::triadcode(std::int32_t k, std::int32_t line) {
    const triad& d = in_.triads[static_cast<std::size_t>(k)];
    auto lex = [&](std::int32_t pos) { return in_.lexemes[static_cast<std::size_t>(pos)]; };
    lexref left = lex(d.left), right = lex(d.right);
    load(left);
    switch (lex(d.op).index) {
        case ROW_PLU:
            put("        add eax, {}", operand(right));
            break;
        case ROW_MIN:
            put("        sub eax, {}", operand(right));
            break;
        case ROW_MUL:
            if (right.table == 4)
                put("        imul eax, eax, {}", operand(right));
            else
                put("        imul eax, {}", operand(right));
            break;
        default: {
            std::size_t opos = static_cast<std::size_t>(d.op);
            std::int32_t divline = opos < in_.lexemeline.size() ? in_.lexemeline[opos] : line;
            put("        mov ecx, {}", operand(right));
            put("        mov edi, {}", divline);
            put("        call rt_div");
        }
    }
    put("        mov {}, eax", operand(lex(d.result)));
}

// The value of an entry into eax; a temporary's triads are written first, operands before the
// triad that uses them (an explicit stack: an expression may be a very long chain).
void Emitter::evaluate(lexref v, std::int32_t line, bool loadplain) {
    if (v.table == 3) {
        std::int32_t root = shape_.triadof[static_cast<std::size_t>(v.index)];
        if (root >= 0) {
            stack_.clear();
            stack_.push_back({root, false});
            while (!stack_.empty()) {
                auto [k, expanded] = stack_.back();
                stack_.pop_back();
                if (expanded) {
                    triadcode(k, line);
                    continue;
                }
                stack_.push_back({k, true});
                const triad& d = in_.triads[static_cast<std::size_t>(k)];
                for (std::int32_t pos : {d.right, d.left}) {
                    lexref o = in_.lexemes[static_cast<std::size_t>(pos)];
                    std::int32_t sub =
                        o.table == 3 ? shape_.triadof[static_cast<std::size_t>(o.index)] : -1;
                    if (sub >= 0) stack_.push_back({sub, false});
                }
            }
            return;  // the last triad leaves the value in eax
        }
    }
    if (loadplain) load(v);
}

void Emitter::endmain() {
    if (!inmain_) return;
    put("        xor edi, edi");
    put("        jmp rt_exit");
    inmain_ = false;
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
    else if (len_ > 0) {
        put("        xor eax, eax");
        put("        ret");
    }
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
    else {
        put("        xor edi, edi");
        put("        jmp rt_exit");
    }
}

void Emitter::data() {
    put("");
    put("# ---- variables and temporaries, all 32-bit, all 0 at the start ----");
    put("        .bss");
    put("        .balign 4");
    for (std::size_t i = 0; i < in_.tab3.size(); ++i) {
        const std::string& name = in_.tab3[i].name;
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
            put("        mov {}, eax", operand({3, entry(p + 1).index}));
            return p + 2;
        case ROW_PRINT:
        case ROW_RET:
            if (!isvalue(in_, entry(p + 1))) return std::nullopt;
            evaluate(entry(p + 1), line);
            if (e.index == ROW_PRINT)
                put("        call rt_print");
            else if (inmain_) {
                put("        xor edi, edi");
                put("        jmp rt_exit");
            } else
                put("        ret");
            return p + 2;
        case ROW_IF:
            return ifstatement(p);
        case ROW_FUN:
            if (!isfunchead(in_, p)) {  // the end of a function
                put("        xor eax, eax");
                put("        ret");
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
    evaluate(source, lineat(in_, p - 1));
    put("        mov {}, eax", operand({3, target.index}));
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
    for (std::size_t i = 0; i < n; ++i) {
        if (!isvalue(in_, args[i]) || !isvalue(in_, params[i])) return std::nullopt;
        load(args[i]);
        if (n > 1) put("        push rax");
    }
    for (std::size_t i = n; i-- > 0;) {
        if (n > 1) put("        pop rax");
        put("        mov {}, eax", operand(params[i]));
    }
    put("        mov edi, {}", lineat(in_, p - 1));
    put("        call rt_enter");
    put("        call {}", funclabel(in_, name.index));
    put("        dec dword ptr [rip + rt_depth]");
    put("        mov {}, eax", operand({3, target.index}));
    return q + 1;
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
    // Expressions change no variable: both sides' temporaries are made, then compared.
    evaluate(left, line, false);
    evaluate(right, line);
    put("        mov ecx, eax");
    put("        mov eax, {}", operand(left));
    put("        cmp eax, ecx");
    static constexpr const char* kSkip[] = {"jge", "jle", "jne", "jg", "jl"};  // "<" .. ">="
    put("        {} .L{}", cmp.index == ROW_PRI ? "jne" : kSkip[cmp.index - ROW_MEN], n);
    return q + 2;
}

std::int64_t Emitter::funchead(std::int64_t p) {
    endmain();
    lexref name = entry(p + 1);
    std::int64_t q = p + 2;
    while (q < len_ && entry(q).table != 2) ++q;
    put("");
    if (isvalue(in_, name) && name.table == 3 &&
        shape_.funchead[static_cast<std::size_t>(name.index)] == p) {
        const std::string& text = in_.tab3[static_cast<std::size_t>(name.index)].name;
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
