// The decoder of a translation into statements. First the whole-translation facts: which triad
// makes each temporary, where each function is first defined, which entries are jump targets;
// then one walk over the postfix stream, statement by statement, with every check that keeps
// the back ends inside the tables; last, each jump and call tied to the statement it reaches.
#include "native/program.h"

#include <algorithm>

#include "native/names.h"

namespace native {

namespace {

Refusal notours(const std::string& where) {
    return {
        "cannot build the program: the translation has a form the program writer does not "
        "take (" +
            where + ")",
        2};
}

class Decoder {
  public:
    Decoder(const Input& in, Program& out)
        : in_(in), out_(out), len_(static_cast<std::int64_t>(in.postfix.size())) {}

    std::optional<Refusal> run();

  private:
    lexref entry(std::int64_t p) const {
        return p >= 0 && p < len_ ? in_.postfix[static_cast<std::size_t>(p)] : lexref{-1, 0};
    }
    lexref lexeme(std::int32_t pos) const {
        return pos >= 0 && static_cast<std::size_t>(pos) < in_.lexemes.size()
                   ? in_.lexemes[static_cast<std::size_t>(pos)]
                   : lexref{-1, 0};
    }
    bool isvalue(lexref e) const {
        if (e.index < 0) return false;
        if (e.table == 3) return static_cast<std::size_t>(e.index) < in_.tab3.size();
        if (e.table == 4) return static_cast<std::size_t>(e.index) < in_.tab4.size();
        return false;
    }
    // The line of postfix entry p, 0 when not known.
    std::int32_t lineat(std::int64_t p) const {
        if (p < 0 || static_cast<std::size_t>(p) >= in_.postfixline.size()) return 0;
        return in_.postfixline[static_cast<std::size_t>(p)];
    }
    bool hascode(lexref v) const {
        return v.table == 3 && out_.triadof[static_cast<std::size_t>(v.index)] >= 0;
    }
    std::optional<Refusal> triads();
    void survey();
    std::optional<Refusal> undefinedcall() const;
    std::optional<Refusal> walk();
    std::optional<Refusal> resolve();
    // A statement; the line statement right before it, if any, becomes its mark.
    Statement& add(Kind kind, std::int64_t p, std::int32_t line) {
        std::int32_t mark = 0;
        if (!out_.statements.empty() && out_.statements.back().kind == Kind::line) {
            mark = out_.statements.back().line;
            out_.statements.pop_back();
        }
        Statement& s = out_.statements.emplace_back();
        s.kind = kind;
        s.mark = mark;
        s.pos = p;
        s.line = line;
        return s;
    }
    void mark(std::int32_t line);
    void label(std::int64_t p) {
        add(Kind::label, p, 0);
        labels_.push_back(std::ssize(out_.statements) - 1);
    }
    void endmain(std::int64_t p);
    Value value(lexref v, std::int32_t line);
    std::optional<std::int64_t> step(std::int64_t p);
    std::optional<std::int64_t> assignment(std::int64_t p);
    std::optional<std::int64_t> call(std::int64_t p);
    std::optional<std::int64_t> ifstatement(std::int64_t p);
    std::int64_t funchead(std::int64_t p);

    const Input& in_;
    Program& out_;
    std::int64_t len_;
    std::vector<std::int32_t> oppos_;      // per triad: its operator's lexeme position
    std::vector<std::int64_t> firsthead_;  // per table-3 entry: its first function head, or -1
    std::vector<bool> target_;             // per entry number 0 .. length + 1: a jump target
    std::int64_t mainpos_ = -1;            // the first "main" entry
    std::vector<std::int64_t> labels_;     // the label statements, by entry number
    std::vector<std::int64_t> headat_;     // per table-3 entry: the statement of its first head
    bool inmain_ = false;
    std::int32_t marked_ = 0;  // the line of the last line statement
    struct Pending {
        std::int32_t triad;
        bool expanded;  // its operands' evaluations are made
        bool keep;
    };
    std::vector<Pending> stack_;  // value's, kept between calls
};

std::optional<Refusal> Decoder::run() {
    if (auto refusal = triads()) return refusal;
    survey();
    // A text with no main function runs nothing: it is refused as no program, as a call of a
    // function never defined is.
    if (mainpos_ < 0) return Refusal{"no main function: nothing to run", 1};
    if (auto refusal = undefinedcall()) return refusal;
    if (auto refusal = walk()) return refusal;
    return resolve();
}

// Decodes the triads; each must be three values and an operator, an operand's own triad first
// (so that the code of a triad never reaches itself).
std::optional<Refusal> Decoder::triads() {
    out_.triadof.assign(in_.tab3.size(), -1);
    for (std::size_t k = 0; k < in_.triads.size(); ++k) {
        const triad& d = in_.triads[k];
        lexref r = lexeme(d.result);
        if (r.table != 3 || !isvalue(r) || !isarithop(lexeme(d.op)))
            return notours("triad " + std::to_string(k));
        out_.triadof[static_cast<std::size_t>(r.index)] = static_cast<std::int32_t>(k);
    }
    out_.triads.reserve(in_.triads.size());
    oppos_.reserve(in_.triads.size());
    for (std::size_t k = 0; k < in_.triads.size(); ++k) {
        const triad& d = in_.triads[k];
        for (std::int32_t pos : {d.left, d.right}) {
            lexref v = lexeme(pos);
            if (!isvalue(v)) return notours("triad " + std::to_string(k));
            if (v.table == 3 &&
                out_.triadof[static_cast<std::size_t>(v.index)] >= static_cast<std::int32_t>(k))
                return notours("triad " + std::to_string(k));
        }
        out_.triads.push_back(
            {lexeme(d.op).index, lexeme(d.result).index, lexeme(d.left), lexeme(d.right)});
        oppos_.push_back(d.op);
    }
    return std::nullopt;
}

void Decoder::survey() {
    std::size_t len = in_.postfix.size();
    firsthead_.assign(in_.tab3.size(), -1);
    headat_.assign(in_.tab3.size(), -1);
    target_.assign(len + 2, false);
    for (std::size_t p = 0; p < len; ++p) {
        lexref e = in_.postfix[p];
        if (e.table == 0 && e.index >= 1 && static_cast<std::size_t>(e.index) <= len + 1)
            target_[static_cast<std::size_t>(e.index)] = true;
        if (isrow(e, ROW_MAINF) && mainpos_ < 0) mainpos_ = static_cast<std::int64_t>(p);
        bool head = isfunchead(in_, static_cast<std::int64_t>(p));
        if (head && p + 1 < len && in_.postfix[p + 1].table == 3 && isvalue(in_.postfix[p + 1])) {
            auto& first = firsthead_[static_cast<std::size_t>(in_.postfix[p + 1].index)];
            if (first < 0) first = static_cast<std::int64_t>(p);
        }
    }
}

// The first call of a name that no function defines, as the message to give.
std::optional<Refusal> Decoder::undefinedcall() const {
    for (std::size_t p = 2; p < in_.postfix.size(); ++p) {
        lexref name = in_.postfix[p - 1];
        if (!isrow(in_.postfix[p], ROW_PER) || !isrow(in_.postfix[p - 2], ROW_PRI) ||
            !isvalue(name) || name.table != 3)
            continue;
        if (firsthead_[static_cast<std::size_t>(name.index)] >= 0) continue;
        return Refusal{"line " + std::to_string(lineat(static_cast<std::int64_t>(p) - 1)) + ": '" +
                           shownname(in_.tab3[static_cast<std::size_t>(name.index)].name) +
                           "' is called but not defined",
                       1};
    }
    return std::nullopt;
}

std::optional<Refusal> Decoder::walk() {
    // About one statement per six or seven entries.
    out_.statements.reserve(static_cast<std::size_t>(len_) / 4 + 16);
    out_.evaluations.reserve(in_.triads.size() + in_.triads.size() / 4 + 16);
    std::int64_t p = 0;
    while (p < len_) {
        if (target_[static_cast<std::size_t>(p + 1)]) label(p);
        auto next = step(p);
        if (!next) return notours("postfix entry " + std::to_string(p + 1));
        p = *next;
    }
    if (target_[static_cast<std::size_t>(len_ + 1)]) label(len_);
    if (inmain_)
        endmain(len_ - 1);
    else if (len_ > 0)
        add(Kind::streamend, len_ - 1, lineat(len_ - 1));
    return std::nullopt;
}

// Each if to the label it skips to, each call to its callee's head, and the program to its
// main; a jump to a place the walk never reached cannot be built.
std::optional<Refusal> Decoder::resolve() {
    auto entryof = [&](std::int64_t label) {
        return out_.statements[static_cast<std::size_t>(label)].pos + 1;
    };
    for (Statement& s : out_.statements) {
        std::int64_t to = -1;
        if (s.kind == Kind::ifzero || s.kind == Kind::ifcompare) {
            auto at = std::lower_bound(
                labels_.begin(), labels_.end(), s.jump,
                [&](std::int64_t label, std::int64_t n) { return entryof(label) < n; });
            if (at != labels_.end() && entryof(*at) == s.jump) to = *at;
            if (to < 0) return notours("postfix entry " + std::to_string(s.pos + 1));
        } else if (s.kind == Kind::call) {
            to = headat_[static_cast<std::size_t>(s.func)];
            if (to < 0) return notours("postfix entry " + std::to_string(s.close + 1));
        } else {
            continue;
        }
        s.jump = to;
    }
    if (mainpos_ < 0) return std::nullopt;
    for (std::size_t i = 0; i < out_.statements.size(); ++i)
        if (out_.statements[i].kind == Kind::mainhead && out_.statements[i].entered) {
            out_.mainstart = static_cast<std::int64_t>(i);
            return std::nullopt;
        }
    return notours("postfix entry " + std::to_string(mainpos_ + 1));
}

// A new source line begins: a line statement, which the next statement takes as its mark.
void Decoder::mark(std::int32_t line) {
    if (line <= 0 || line == marked_) return;
    marked_ = line;
    Statement& s = out_.statements.emplace_back();
    s.kind = Kind::line;
    s.pos = -1;
    s.line = line;
}

void Decoder::endmain(std::int64_t p) {
    if (!inmain_) return;
    add(Kind::mainend, p, lineat(p));
    inmain_ = false;
}

// The evaluations that make v's value, operands before the triad that uses them (an explicit stack:
// an expression may be a very long chain).
Value Decoder::value(lexref v, std::int32_t line) {
    const std::uint32_t begin = static_cast<std::uint32_t>(out_.evaluations.size());
    Value out{v, begin, begin};
    if (!hascode(v)) return out;
    stack_.clear();
    stack_.push_back({out_.triadof[static_cast<std::size_t>(v.index)], false, false});
    while (!stack_.empty()) {
        Pending top = stack_.back();
        stack_.pop_back();
        if (top.expanded) {
            std::size_t opos =
                static_cast<std::size_t>(oppos_[static_cast<std::size_t>(top.triad)]);
            std::int32_t divline = opos < in_.lexemeline.size() ? in_.lexemeline[opos] : line;
            out_.evaluations.push_back({top.triad, divline, top.keep});
            continue;
        }
        stack_.push_back({top.triad, true, top.keep});
        const Triad& d = out_.triads[static_cast<std::size_t>(top.triad)];
        if (hascode(d.right))
            stack_.push_back({out_.triadof[static_cast<std::size_t>(d.right.index)], false, false});
        if (hascode(d.left))
            stack_.push_back(
                {out_.triadof[static_cast<std::size_t>(d.left.index)], false, hascode(d.right)});
    }
    out.end = static_cast<std::uint32_t>(out_.evaluations.size());
    return out;
}

std::optional<std::int64_t> Decoder::step(std::int64_t p) {
    lexref e = entry(p);
    if (e.table == 5 || isrow(e, ROW_SCAN) || isrow(e, ROW_PRINT) || isrow(e, ROW_RET) ||
        isrow(e, ROW_IF))
        mark(lineat(p));
    if (e.table != 2) return p + 1;  // operands are read by their statements
    std::int32_t line = lineat(p);
    switch (e.index) {
        case ROW_PRI:
            if (entry(p - 1).table != 5) return p + 1;  // inside a flushed triad
            return assignment(p);
        case ROW_SCAN:
            if (entry(p + 1).table != 5 || !isvalue({3, entry(p + 1).index})) return std::nullopt;
            add(Kind::scan, p, line).var = entry(p + 1).index;
            return p + 2;
        case ROW_PRINT:
        case ROW_RET: {
            if (!isvalue(entry(p + 1))) return std::nullopt;
            Value v = value(entry(p + 1), line);
            Kind kind = e.index == ROW_PRINT ? Kind::print : inmain_ ? Kind::retmain : Kind::ret;
            add(kind, p, line).a = v;
            return p + 2;
        }
        case ROW_IF:
            return ifstatement(p);
        case ROW_FUN:
            if (!isfunchead(in_, p)) {  // the end of a function
                add(Kind::funend, p, line);
                return p + 1;
            }
            return funchead(p);
        case ROW_MAINF:
            endmain(p);
            add(Kind::mainhead, p, line).entered = p == mainpos_;
            inmain_ = true;
            mark(line);
            return p + 1;
        default:
            return p + 1;
    }
}

std::optional<std::int64_t> Decoder::assignment(std::int64_t p) {
    lexref target = entry(p - 1), source = entry(p + 1);
    if (!isvalue({3, target.index}) || !isvalue(source)) return std::nullopt;
    if (isrow(entry(p + 2), ROW_PER)) return call(p);
    std::int32_t line = lineat(p - 1);
    Value v = value(source, line);
    Statement& s = add(Kind::assign, p, line);
    s.var = target.index;
    s.a = v;
    return p + 2;
}

// x = f ( a , b ): arguments beyond the parameters are not read, parameters beyond the
// arguments keep their values.
std::optional<std::int64_t> Decoder::call(std::int64_t p) {
    lexref target = entry(p - 1), name = entry(p + 1);
    if (name.table != 3 || !isvalue(name)) return std::nullopt;
    std::int64_t head = firsthead_[static_cast<std::size_t>(name.index)];
    if (head < 0) return std::nullopt;  // undefinedcall gave it already
    std::int64_t q = p + 3;
    while (q < len_ && entry(q).table != 2) ++q;
    if (!isrow(entry(q), ROW_PER)) return std::nullopt;
    std::int64_t params = 0;
    while (head + 2 + params < len_ && entry(head + 2 + params).table != 2) ++params;
    std::int64_t n = std::min(q - (p + 3), params);
    Statement& s = add(Kind::call, p, lineat(p - 1));
    s.var = target.index;
    s.func = name.index;
    s.close = q;
    s.args = static_cast<std::uint32_t>(out_.arguments.size());
    s.nargs = static_cast<std::uint32_t>(n);
    for (std::int64_t i = 0; i < n; ++i) {
        lexref arg = entry(p + 3 + i), param = entry(head + 2 + i);
        if (!isvalue(arg) || !isvalue(param) || param.table != 3) return std::nullopt;
        out_.arguments.push_back({arg, param.index, p + 3 + i});
    }
    return q + 1;
}

// F, left, comparison, right, jump target, "!": the body is skipped when the comparison is
// false. Without a comparison the condition holds when its value is not 0.
std::optional<std::int64_t> Decoder::ifstatement(std::int64_t p) {
    std::int32_t line = lineat(p);
    lexref left = entry(p + 1), cmp = entry(p + 2);
    if (!isvalue(left)) return std::nullopt;
    bool compared =
        cmp.table == 2 && (cmp.index == ROW_PRI || (cmp.index >= ROW_MEN && cmp.index <= ROW_BR));
    std::int64_t q = p + (compared ? 4 : 2);
    while (q < len_ && entry(q).table != 0) ++q;  // past the flushed triads
    if (entry(q).table != 0 || !isrow(entry(q + 1), ROW_JUMP)) return std::nullopt;
    std::int32_t n = entry(q).index;
    if (n < 1 || n > len_ + 1) return std::nullopt;
    if (compared && !isvalue(entry(p + 3))) return std::nullopt;
    Value a = value(left, line);
    Value b = compared ? value(entry(p + 3), line) : Value{};
    Statement& s = add(compared ? Kind::ifcompare : Kind::ifzero, p, line);
    s.a = a;
    s.b = b;
    s.cmp = compared ? cmp.index : 0;
    s.jump = n;
    return q + 2;
}

std::int64_t Decoder::funchead(std::int64_t p) {
    endmain(p);
    lexref name = entry(p + 1);
    std::int64_t q = p + 2;
    while (q < len_ && entry(q).table != 2) ++q;
    Statement& s = add(Kind::funchead, p, lineat(p));
    if (isvalue(name) && name.table == 3) {
        s.func = name.index;
        s.entered = firsthead_[static_cast<std::size_t>(name.index)] == p;
        if (s.entered)
            headat_[static_cast<std::size_t>(name.index)] = std::ssize(out_.statements) - 1;
    }
    return q + 1;
}

}  // namespace

std::optional<Refusal> makeprogram(const Input& in, Program& program) {
    program = Program{};
    return Decoder(in, program).run();
}

}  // namespace native
