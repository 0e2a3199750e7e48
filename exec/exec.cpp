// The interpreter. One walk over the postfix stream, the same walk as the native writer's
// (native/emit.cpp: the same entries read, the same checks, the same refusals), turns it into a
// list of operations, one per piece of code the writer would write; a loop then runs them with
// an explicit call stack. The runtime's behaviour is native/runtime.cpp's: 32-bit wrap-around,
// rt_div's truncation (and x / -1 as a negation), rt_scan's reading of an integer, rt_enter's
// bound, and the message texts of rt_fail.
#include "exec/exec.h"

#include <algorithm>
#include <array>

#include "native/shape.h"

namespace exec {

// Hands out the text piece by piece and drops what it gave. Once the text is used up it returns 0,
// which Machine::peek takes as the end of the input.
std::size_t TextScanInput::read(char* buf, std::size_t size) {
    std::size_t n = std::min(size, text_.size());
    std::copy_n(text_.data(), n, buf);
    text_.remove_prefix(n);
    return n;
}

// Only a runtime error and a refusal have a text; a normal end and the step bound both give the
// empty string.
std::string errortext(const Outcome& outcome) {
    switch (outcome.ending) {
        case Ending::runtimeerror:
            return outcome.message + "\n";
        case Ending::refused:
            return "ctrans: " + outcome.message + "\n";
        default:
            return "";
    }
}

namespace {

using native::Input;
using native::Refusal;
using native::Shape;

enum Kind : std::uint8_t {
    kAssign,   // a = E
    kScan,     // scan a
    kPrint,    // print E
    kRet,      // return E in a function
    kRetMain,  // return E in main: the end of the program
    kIfZero,   // if ( E ): skip unless E is not 0
    kIfCmp,    // if ( E1 cmp E2 )
    kFunEnd,   // the end of a function: return 0
    kParam,    // a parameter gets its argument's value (the first of a call reads all arguments)
    kCall,     // enters the callee
    kResult,   // stores the callee's value
    kExit,     // no step: main ends by falling off its end
    kRetEnd,   // no step: the end of the stream outside main, return 0
};

// A triad as one expression site runs it: slots of the values array, and the line of a division.
struct Tri {
    // result, left and right are slots as Compiler::slot numbers them. divline is read only when
    // the divisor is 0.
    std::int32_t op, result, left, right, divline;
};

// Filled by Compiler and only read by Machine. The ranges e1 to e1end and e2 to e2end index the
// list of Tri and are half-open, so an equal pair means nothing has to be computed first.
struct Op {
    Kind kind{};
    std::uint8_t cmp = 0;      // kIfCmp: the comparison's row
    std::int32_t a = -1;       // target, value, left side, parameter
    std::int32_t b = -1;       // kIfCmp: right side; kParam: index in the scratch of arguments
    std::int32_t line = 0;     // the line a runtime error of this operation names
    std::int32_t recline = 0;  // the line the record shows
    std::int64_t pos = 0;      // postfix position of its entry
    std::uint32_t e1 = 0, e1end = 0, e2 = 0, e2end = 0;  // triads to run first
    std::int64_t jump = -1;  // if: entry number to skip to, then operation index; call: callee
    std::uint32_t args = 0, nargs = 0;  // kParam (first of a call): argument slots
};

const char* const kDivZero = "division by zero";
const char* const kScanNone = "scan found no integer";
const char* const kTooDeep = "calls nested too deeply";

// The walk of native::Walk, making operations instead of text.
class Compiler {
  public:
    Compiler(const Input& in, const Shape& shape, std::vector<Op>& ops, std::vector<Tri>& tris,
             std::vector<std::int32_t>& argslots)
        : in_(in),
          shape_(shape),
          ops_(ops),
          tris_(tris),
          argslots_(argslots),
          len_(static_cast<std::int64_t>(in.postfix.size())),
          n3_(static_cast<std::int32_t>(in.tab3.size())) {}

    std::optional<Refusal> run();
    // Stays -1 when the walk meets no main; execute then ends without running anything.
    std::int64_t mainop = -1;  // where main begins

  private:
    // A position outside the stream reads as table -1, which fails every table test, so the walk
    // may look at p - 1 or p + 3 without checking bounds first.
    lexref entry(std::int64_t p) const {
        return p >= 0 && p < len_ ? in_.postfix[static_cast<std::size_t>(p)] : lexref{-1, 0};
    }
    // One numbering for variables and numbers: with 5 entries in table 3, variable 2 is slot 2 and
    // number 2 is slot 7. Machine's constructor lays out mem_ in the same order.
    std::int32_t slot(lexref v) const { return v.table == 4 ? n3_ + v.index : v.index; }
    void evaluate(lexref v, std::int32_t line, std::uint32_t& begin, std::uint32_t& end);
    // The reference holds only until the next add, which may move the list, so callers fill in one
    // operation before they add another. evaluate may run in between, since it appends to tris_
    // only.
    Op& add(Kind kind, std::int64_t p, std::int32_t line) {
        Op& op = ops_.emplace_back();
        op.kind = kind;
        op.pos = p;
        op.line = op.recline = line;
        return op;
    }
    void endmain(std::int64_t p);
    // This and the three walkers below it that return an optional give the position to go on from,
    // or nullopt for a stream that cannot be built, which run turns into a refusal.
    std::optional<std::int64_t> step(std::int64_t p);
    std::optional<std::int64_t> assignment(std::int64_t p);
    std::optional<std::int64_t> call(std::int64_t p);
    std::optional<std::int64_t> ifstatement(std::int64_t p);
    std::int64_t funchead(std::int64_t p);

    const Input& in_;
    const Shape& shape_;
    std::vector<Op>& ops_;
    std::vector<Tri>& tris_;
    std::vector<std::int32_t>& argslots_;
    std::int64_t len_;
    std::int32_t n3_;
    // Set at a main entry and cleared by endmain; it decides whether a return ends the program or
    // goes back to a caller.
    bool inmain_ = false;
    std::vector<std::int64_t> label_;  // per entry number: the operation its label stands before
    std::vector<std::int64_t> entry_;  // per postfix position of a function head: its first op
    // evaluate's work list: a triad's index, and whether its operands have already been pushed.
    // Kept as a member so its memory is reused.
    std::vector<std::pair<std::int32_t, bool>> stack_;
    std::vector<std::int64_t> args_, params_;  // call's, kept between calls
};

// The triads that make v's value, in the order the writer writes them.
void Compiler::evaluate(lexref v, std::int32_t line, std::uint32_t& begin, std::uint32_t& end) {
    // The empty range is the answer for a number and for a variable that no triad defines: their
    // slot already holds the value.
    begin = end = static_cast<std::uint32_t>(tris_.size());
    if (v.table != 3) return;
    std::int32_t root = shape_.triadof[static_cast<std::size_t>(v.index)];
    if (root < 0) return;
    auto lex = [&](std::int32_t pos) { return in_.lexemes[static_cast<std::size_t>(pos)]; };
    stack_.clear();
    stack_.push_back({root, false});
    // A walk that puts operands before the triad using them. A triad is popped twice: first it
    // goes back marked as expanded with its operands' triads above it, then it is written. For a *
    // 2 + 1 the addition is popped first, the multiplication lands on top of it, and the list
    // becomes multiplication, addition.
    while (!stack_.empty()) {
        auto [k, expanded] = stack_.back();
        stack_.pop_back();
        const triad& d = in_.triads[static_cast<std::size_t>(k)];
        if (expanded) {
            std::size_t opos = static_cast<std::size_t>(d.op);
            // A division by zero names the line of its own operator, which can differ from the
            // statement's line in an expression over several lines. Without a recorded line the
            // statement's is used.
            std::int32_t divline = opos < in_.lexemeline.size() ? in_.lexemeline[opos] : line;
            tris_.push_back({lex(d.op).index, slot(lex(d.result)), slot(lex(d.left)),
                             slot(lex(d.right)), divline});
            continue;
        }
        stack_.push_back({k, true});
        // The right operand is pushed first so that the left one is popped, and therefore
        // computed, first. This order decides which of two failing divisions is reported.
        for (std::int32_t pos : {d.right, d.left}) {
            lexref o = lex(pos);
            std::int32_t sub =
                o.table == 3 ? shape_.triadof[static_cast<std::size_t>(o.index)] : -1;
            if (sub >= 0) stack_.push_back({sub, false});
        }
    }
    end = static_cast<std::uint32_t>(tris_.size());
}

// Closes main where another function, another main entry or the end of the stream follows. Without
// the kExit, control falling off main's end would run on into the operations behind it.
void Compiler::endmain(std::int64_t p) {
    if (!inmain_) return;
    add(kExit, p, native::lineat(in_, p));
    inmain_ = false;
}

// Works in two passes: the walk makes the operations and notes where labels and function heads
// fall, then the jumps are turned into operation indices. The second pass is needed because an if
// or a call may refer to something further on in the stream.
std::optional<Refusal> Compiler::run() {
    // Indexed by entry number, which counts from 1, and a jump may also go just behind the last
    // entry: for 10 entries the indices 1 to 11 are used.
    label_.assign(static_cast<std::size_t>(len_) + 2, -1);
    entry_.assign(static_cast<std::size_t>(len_), -1);
    // At most one operation per two entries, about as many triads run as there are.
    ops_.reserve(static_cast<std::size_t>(len_) / 2 + 2);
    tris_.reserve(in_.triads.size() + in_.triads.size() / 4 + 16);
    std::int64_t p = 0;
    while (p < len_) {
        // Noted before step(p) adds anything, so the label stands before that entry's first
        // operation. If the entry makes none, it stands before the next one made. A target inside
        // entries that a step passes over keeps -1, and a jump to it is refused below.
        if (shape_.target[static_cast<std::size_t>(p + 1)])
            label_[static_cast<std::size_t>(p + 1)] = static_cast<std::int64_t>(ops_.size());
        auto next = step(p);
        if (!next) return native::notours("postfix entry " + std::to_string(p + 1));
        p = *next;
    }
    // A jump behind the last entry lands on the closing operation added next, so it ends main or
    // returns 0 like falling off the end.
    if (shape_.target[static_cast<std::size_t>(len_ + 1)])
        label_[static_cast<std::size_t>(len_ + 1)] = static_cast<std::int64_t>(ops_.size());
    if (inmain_)
        endmain(len_ - 1);
    else if (len_ > 0)
        add(kRetEnd, len_ - 1, native::lineat(in_, len_ - 1));
    // Jumps to their operations; a jump to a label the writer would not write cannot be built.
    for (Op& op : ops_) {
        if (op.kind == kIfZero || op.kind == kIfCmp) {
            // ifstatement let through only numbers from 1 to len_ + 1, so the index lies inside
            // label_.
            std::int64_t to = label_[static_cast<std::size_t>(op.jump)];
            if (to < 0) return native::notours("postfix entry " + std::to_string(op.pos + 1));
            op.jump = to;
        } else if (op.kind == kCall) {
            // Until here jump holds the postfix position of the callee's head; entry_ is still -1
            // there if the walk never came to it as a function head.
            std::int64_t to = op.jump >= 0 ? entry_[static_cast<std::size_t>(op.jump)] : -1;
            if (to < 0) return native::notours("postfix entry " + std::to_string(op.pos + 1));
            op.jump = to;
        }
    }
    return std::nullopt;
}

// Only table-2 entries can make operations; other entries are passed one at a time. Entries that
// belong to a statement are taken by its own branch, which returns the position behind them.
std::optional<std::int64_t> Compiler::step(std::int64_t p) {
    lexref e = entry(p);
    if (e.table != 2) return p + 1;
    std::int32_t line = native::lineat(in_, p);
    switch (e.index) {
        case ROW_PRI:
            // A "$Pri" that does not follow a table-5 entry assigns no program variable. In a
            // flushed triad it follows a table-3 temporary; such triads come into the operations
            // through evaluate instead.
            if (entry(p - 1).table != 5) return p + 1;
            return assignment(p);
        case ROW_SCAN: {
            // A table-5 entry carries a table-3 index, so it is checked as if it were the table-3
            // entry.
            if (entry(p + 1).table != 5 || !native::isvalue(in_, {3, entry(p + 1).index}))
                return std::nullopt;
            add(kScan, p, line).a = entry(p + 1).index;
            return p + 2;
        }
        case ROW_PRINT:
        case ROW_RET: {
            if (!native::isvalue(in_, entry(p + 1))) return std::nullopt;
            Op& op = add(e.index == ROW_PRINT ? kPrint : inmain_ ? kRetMain : kRet, p, line);
            op.a = slot(entry(p + 1));
            evaluate(entry(p + 1), line, op.e1, op.e1end);
            return p + 2;
        }
        case ROW_IF:
            return ifstatement(p);
        case ROW_FUN:
            // The same row opens and closes a function; one that is no head is the closing one and
            // becomes the implicit return 0.
            if (!native::isfunchead(in_, p)) {
                add(kFunEnd, p, line);
                return p + 1;
            }
            return funchead(p);
        case ROW_MAINF:
            // Must come before mainop is taken: a kExit closing an earlier main would otherwise be
            // the first operation run.
            endmain(p);
            if (p == shape_.mainpos) mainop = static_cast<std::int64_t>(ops_.size());
            inmain_ = true;
            return p + 1;
        default:
            return p + 1;
    }
}

// The entries are target, "$Pri", source, with p at the middle one. A "$Per" behind the source
// makes the source a function name and the whole a call.
std::optional<std::int64_t> Compiler::assignment(std::int64_t p) {
    lexref target = entry(p - 1), source = entry(p + 1);
    if (!native::isvalue(in_, {3, target.index}) || !native::isvalue(in_, source))
        return std::nullopt;
    if (native::isrow(entry(p + 2), ROW_PER)) return call(p);
    Op& op = add(kAssign, p, native::lineat(in_, p - 1));
    op.a = target.index;
    op.b = slot(source);
    evaluate(source, op.line, op.e1, op.e1end);
    return p + 2;
}

// Reads target, "$Pri", name, "$Per", arguments, "$Per", and makes one kParam per pair of argument
// and parameter, then kCall, then kResult. kResult has to follow kCall directly, because the
// callee returns to the operation behind the call.
std::optional<std::int64_t> Compiler::call(std::int64_t p) {
    lexref target = entry(p - 1), name = entry(p + 1);
    if (name.table != 3) return std::nullopt;
    std::int64_t head = shape_.funchead[static_cast<std::size_t>(name.index)];
    std::vector<std::int64_t>& args = args_;
    std::vector<std::int64_t>& params = params_;
    args.clear();
    params.clear();
    std::int64_t q = p + 3;
    for (; q < len_ && entry(q).table != 2; ++q) args.push_back(q);
    if (!native::isrow(entry(q), ROW_PER)) return std::nullopt;
    for (std::int64_t r = head + 2; r < len_ && entry(r).table != 2; ++r) params.push_back(r);
    // Arguments and parameters are paired only as far as both go. With two arguments for three
    // parameters the third gets no operation and keeps the value it had.
    std::size_t n = std::min(args.size(), params.size());
    std::int32_t line = native::lineat(in_, p - 1);
    std::uint32_t first = static_cast<std::uint32_t>(argslots_.size());
    for (std::size_t i = 0; i < n; ++i) {
        lexref arg = entry(args[i]), param = entry(params[i]);
        if (!native::isvalue(in_, arg) || !native::isvalue(in_, param) || param.table != 3)
            return std::nullopt;
        argslots_.push_back(slot(arg));
    }
    for (std::size_t i = 0; i < n; ++i) {
        Op& op = add(kParam, args[i], line);
        op.a = entry(params[i]).index;
        // The writer stores the parameters last to first: of a name given twice, the first
        // argument's value stays.
        std::size_t from = i;
        // For parameters x, x and arguments 1, 2 the second kParam finds x at index 0, so both
        // store scratch value 0 and x ends up as 1.
        for (std::size_t j = 0; j < i; ++j)
            if (entry(params[j]).index == op.a) {
                from = j;
                break;
            }
        op.b = static_cast<std::int32_t>(from);
        // Only the first kParam carries the argument range, so all arguments are read before any
        // parameter changes. If parameters a, b receive b, a, storing directly would lose the old
        // a before b could get it.
        if (i == 0) {
            op.args = first;
            op.nargs = static_cast<std::uint32_t>(n);
        }
    }
    Op& c = add(kCall, q, line);
    // A postfix position for now; run replaces it by the index of the callee's first operation.
    c.jump = head;
    add(kResult, p, line).a = target.index;
    return q + 1;
}

// Accepts a single operand or two with a comparison between them. The jump is taken when the
// condition fails, and its target is the table-0 entry in front of the jump row.
std::optional<std::int64_t> Compiler::ifstatement(std::int64_t p) {
    std::int32_t line = native::lineat(in_, p);
    lexref left = entry(p + 1), cmp = entry(p + 2);
    if (!native::isvalue(in_, left)) return std::nullopt;
    bool compared =
        cmp.table == 2 && (cmp.index == ROW_PRI || (cmp.index >= ROW_MEN && cmp.index <= ROW_BR));
    // Starts behind the operands and passes whatever stands before the target, such as the
    // operands' flushed triads, up to the first table-0 entry.
    std::int64_t q = p + (compared ? 4 : 2);
    while (q < len_ && entry(q).table != 0) ++q;
    if (entry(q).table != 0 || !native::isrow(entry(q + 1), ROW_JUMP)) return std::nullopt;
    std::int32_t n = entry(q).index;
    // Keeps the target usable as an index into label_ and shape_.target; len_ + 1 means behind the
    // last entry.
    if (n < 1 || n > len_ + 1) return std::nullopt;
    if (!compared) {
        Op& op = add(kIfZero, p, line);
        op.a = slot(left);
        op.jump = n;
        evaluate(left, line, op.e1, op.e1end);
        return q + 2;
    }
    lexref right = entry(p + 3);
    if (!native::isvalue(in_, right)) return std::nullopt;
    Op& op = add(kIfCmp, p, line);
    op.cmp = static_cast<std::uint8_t>(cmp.index);
    op.a = slot(left);
    op.b = slot(right);
    op.jump = n;
    // Left before right, as two ranges that Machine::run takes in the same order, so a division by
    // zero on the left is the one reported.
    evaluate(left, line, op.e1, op.e1end);
    evaluate(right, line, op.e2, op.e2end);
    return q + 2;
}

std::int64_t Compiler::funchead(std::int64_t p) {
    endmain(p);
    std::int64_t q = p + 2;
    while (q < len_ && entry(q).table != 2) ++q;
    // Taken after endmain, so that a call enters behind the kExit of a main that stood before this
    // function. The head and its parameters make no operations themselves.
    entry_[static_cast<std::size_t>(p)] = static_cast<std::int64_t>(ops_.size());
    return q + 1;
}

constexpr std::size_t kOutSize = 65536;
constexpr std::size_t kInSize = 65536;

// Runs one program once: variables, call stack and both buffers start fresh in the constructor and
// are not reset by run.
class Machine {
  public:
    Machine(const Input& in, const std::vector<Op>& ops, const std::vector<Tri>& tris,
            const std::vector<std::int32_t>& argslots, ScanInput& input, PrintOutput& output)
        : ops_(ops), tris_(tris), argslots_(argslots), input_(input), output_(output) {
        // Variables start at 0. Each has one slot for the whole run and none per call, so a
        // recursive call overwrites the parameters and variables of the calls still active.
        mem_.assign(in.tab3.size() + in.tab4.size(), 0);
        std::copy(in.tab4.begin(), in.tab4.end(),
                  mem_.begin() + static_cast<std::ptrdiff_t>(in.tab3.size()));
        // Sized for the call with the most arguments, so that kParam can index it without a check.
        std::size_t most = 0;
        for (const Op& op : ops) most = std::max<std::size_t>(most, op.nargs);
        scratch_.assign(most, 0);
        out_.reserve(kOutSize);
        in_.resize(kInSize);
    }

    // With Rec false the recording is compiled out of the loop; with Rec true options.record must
    // not be null.
    template <bool Rec>
    Outcome run(std::int64_t start, const Options& options);

  private:
    // Runs triads [begin, end); false after a division by zero (then line_ is its line).
    bool triads(std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k) {
            const Tri& t = tris_[k];
            // Unsigned arithmetic wraps around where signed overflow would be undefined:
            // 2147483647 + 1 gives -2147483648.
            std::uint32_t l = static_cast<std::uint32_t>(mem_[static_cast<std::size_t>(t.left)]);
            std::uint32_t r = static_cast<std::uint32_t>(mem_[static_cast<std::size_t>(t.right)]);
            std::uint32_t v;
            switch (t.op) {
                case ROW_PLU:
                    v = l + r;
                    break;
                case ROW_MIN:
                    v = l - r;
                    break;
                case ROW_MUL:
                    v = l * r;
                    break;
                default:
                    if (r == 0) {
                        line_ = t.divline;
                        return false;
                    }
                    // The divisor -1. Negating instead of dividing avoids the overflow of
                    // -2147483648 / -1, which here gives -2147483648 again. Other quotients
                    // truncate toward zero, so -7 / 2 is -3.
                    if (r == 0xFFFFFFFFu)
                        v = 0u - l;
                    else
                        v = static_cast<std::uint32_t>(static_cast<std::int32_t>(l) /
                                                       static_cast<std::int32_t>(r));
            }
            mem_[static_cast<std::size_t>(t.result)] = static_cast<std::int32_t>(v);
        }
        return true;
    }
    // Shows the next byte without taking it; the caller takes it by advancing inpos_. The end
    // gives -1, which no byte can equal since bytes are read as unsigned. Once the end was seen,
    // the input is not asked again.
    int peek() {
        if (inpos_ < inlen_) return static_cast<unsigned char>(in_[inpos_]);
        if (ineof_) return -1;
        inlen_ = input_.read(in_.data(), in_.size());
        inpos_ = 0;
        if (inlen_ == 0) {
            ineof_ = true;
            return -1;
        }
        return static_cast<unsigned char>(in_[0]);
    }
    // rt_scan: false when no integer comes next.
    bool scan(std::int32_t& value) {
        int c;
        while ((c = peek()) == ' ' || c == '\t' || c == '\n' || c == '\r') ++inpos_;
        bool negative = false;
        if (c == '+' || c == '-') {
            // The sign is consumed even if no digit follows; the scan then fails.
            negative = c == '-';
            ++inpos_;
            c = peek();
        }
        if (c < '0' || c > '9') return false;
        std::uint32_t v = 0;
        do {
            ++inpos_;
            // Too many digits wrap modulo 2 to the 32nd: 4294967297 reads as 1. The byte that ends
            // the number stays unread for the next scan.
            v = v * 10 + static_cast<std::uint32_t>(c - '0');
            c = peek();
        } while (c >= '0' && c <= '9');
        value = static_cast<std::int32_t>(negative ? 0u - v : v);
        return true;
    }
    void print(std::int32_t value) {
        // The longest text, -2147483648 with its newline, has 12 bytes, so flushing when fewer
        // than 16 are free keeps the buffer within its reserved size.
        if (out_.size() > kOutSize - 16) flush();
        char* end = numbuf_ + sizeof numbuf_;
        char* p = end;
        *--p = '\n';
        // Widened first because 2147483648 does not fit in 32 bits. The digits are then written
        // backwards from the end of numbuf_, at least one of them, so 0 prints as "0".
        std::int64_t v = value;
        std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *--p = '-';
        // A view into numbuf_, valid until the next print; note copies it into the record before
        // that.
        printed_ = std::string_view(p, static_cast<std::size_t>(end - p));
        out_.append(printed_);
    }
    void flush() {
        if (!out_.empty()) output_.write(out_);
        out_.clear();
    }

    const std::vector<Op>& ops_;
    const std::vector<Tri>& tris_;
    const std::vector<std::int32_t>& argslots_;
    ScanInput& input_;
    PrintOutput& output_;
    std::vector<std::int32_t> mem_;      // table 3's variables, then table 4's numbers
    std::vector<std::int32_t> scratch_;  // a call's argument values
    std::vector<std::int64_t> frames_;   // per active call: the operation to return to
    std::string out_;
    std::vector<char> in_;
    std::size_t inpos_ = 0, inlen_ = 0;
    bool ineof_ = false;
    // Set by triads when it returns false and read right after by the call of fail.
    std::int32_t line_ = 0;
    char numbuf_[16];
    std::string_view printed_;  // what print wrote last, in numbuf_
};

template <bool Rec>
Outcome Machine::run(std::int64_t start, const Options& options) {
    Outcome o;
    Record* record = options.record;
    std::uint64_t steps = 0;
    std::int32_t retval = 0;
    std::int64_t pc = start;
    const std::int64_t nops = static_cast<std::int64_t>(ops_.size());
    // Records a step: the variable changed (or -1) and what it printed.
    auto note = [&](const Op& op, std::int32_t var, std::int32_t oldv, std::int32_t newv,
                    std::string_view out) {
        if constexpr (Rec) {
            // Counts steps beyond the limit too, so total can exceed the number of steps kept.
            ++record->total;
            // Kept up to the limit, and while the output's offsets fit in 32 bits.
            if (record->steps.size() >= record->limit ||
                record->output.size() + out.size() > UINT32_MAX)
                return;
            StepRecord& s = record->steps.emplace_back();
            s.step = steps;
            s.entry = op.pos + 1;
            s.line = op.recline;
            // A call is noted before its frame is pushed and a return before its frame is popped,
            // so the first shows the caller's depth and the second the callee's.
            s.depth = static_cast<std::int32_t>(frames_.size());
            s.variable = var;
            s.oldvalue = oldv;
            s.newvalue = newv;
            s.outbegin = static_cast<std::uint32_t>(record->output.size());
            s.outlength = static_cast<std::uint32_t>(out.size());
            record->output.append(out);
        } else {
            (void)op, (void)var, (void)oldv, (void)newv, (void)out;
        }
    };
    // Flushes so that what was printed before the error still comes out. The caller must then go
    // to done, which fills in the step count and the depth.
    auto fail = [&](const Op& op, std::int32_t line, const char* what) {
        note(op, -1, 0, 0, {});  // the failing step is recorded, changing nothing
        flush();
        o.ending = Ending::runtimeerror;
        o.status = 3;
        o.line = line;
        o.entry = op.pos + 1;
        o.message = "runtime error in line " + std::to_string(static_cast<std::uint32_t>(line)) +
                    ": " + what;
    };
    auto& mem = mem_;
    auto slot = [&](std::int32_t s) -> std::int32_t& { return mem[static_cast<std::size_t>(s)]; };
    while (true) {
        if (pc < 0 || pc >= nops) break;  // nothing after the last operation: the program ends
        const Op& op = ops_[static_cast<std::size_t>(pc)];
        if (op.kind == kExit) break;
        // Handled above the step bound because it counts as no step: a program whose last allowed
        // step was its last one still ends normally.
        if (op.kind == kRetEnd) {  // return 0 from the end of the stream
            if (frames_.empty()) break;
            pc = frames_.back();
            frames_.pop_back();
            retval = 0;
            continue;
        }
        // Tested before counting: with maxsteps 10, ten operations run and the eleventh is the one
        // named in the outcome.
        if (steps >= options.maxsteps) {
            flush();
            o.ending = Ending::stepbound;
            o.status = kStepBoundStatus;
            o.entry = op.pos + 1;
            o.steps = steps;
            o.depth = static_cast<std::int32_t>(frames_.size());
            return o;
        }
        ++steps;
        // Advanced before the operation runs, so a jump simply overwrites it and kCall pushes the
        // index of the operation behind itself.
        ++pc;
        switch (op.kind) {
            case kAssign: {
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, kDivZero);
                    goto done;
                }
                // The old value is copied out first, because the reference sees the new one after
                // the store and the record needs both.
                std::int32_t& t = slot(op.a);
                std::int32_t old = t;
                t = slot(op.b);
                note(op, op.a, old, t, {});
                break;
            }
            case kScan: {
                std::int32_t v = 0;
                if (!scan(v)) {
                    fail(op, op.line, kScanNone);
                    goto done;
                }
                std::int32_t& t = slot(op.a);
                std::int32_t old = t;
                t = v;
                note(op, op.a, old, v, {});
                break;
            }
            case kPrint:
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, kDivZero);
                    goto done;
                }
                print(slot(op.a));
                note(op, -1, 0, 0, printed_);
                break;
            case kRet:
            case kRetMain:
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, kDivZero);
                    goto done;
                }
                note(op, -1, 0, 0, {});
                // In main, or with no call active, a return ends the program and its value is not
                // used. Otherwise the value travels in retval to the kResult at the return
                // address.
                if (op.kind == kRetMain || frames_.empty()) goto done;
                retval = slot(op.a);
                pc = frames_.back();
                frames_.pop_back();
                break;
            case kFunEnd:
                note(op, -1, 0, 0, {});
                if (frames_.empty()) goto done;
                retval = 0;
                pc = frames_.back();
                frames_.pop_back();
                break;
            case kIfZero:
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, kDivZero);
                    goto done;
                }
                note(op, -1, 0, 0, {});
                if (slot(op.a) == 0) pc = op.jump;
                break;
            case kIfCmp: {
                if (!triads(op.e1, op.e1end) || !triads(op.e2, op.e2end)) {
                    fail(op, line_, kDivZero);
                    goto done;
                }
                // The operands are read after both triad ranges have run, since the slots of
                // temporaries hold their values only then.
                std::int32_t r = slot(op.b), l = slot(op.a);
                bool holds;
                switch (op.cmp) {
                    case ROW_MEN:
                        holds = l < r;
                        break;
                    case ROW_BOL:
                        holds = l > r;
                        break;
                    case ROW_MR:
                        holds = l <= r;
                        break;
                    case ROW_BR:
                        holds = l >= r;
                        break;
                    default:  // "==" (rows 0 and 9)
                        holds = l == r;
                }
                note(op, -1, 0, 0, {});
                if (!holds) pc = op.jump;
                break;
            }
            case kParam: {
                // nargs is 0 on the later parameters of a call, which use the values already in
                // scratch_.
                if (op.nargs)
                    for (std::uint32_t i = 0; i < op.nargs; ++i)
                        scratch_[i] = slot(argslots_[op.args + i]);
                std::int32_t& t = slot(op.a);
                std::int32_t old = t;
                t = scratch_[static_cast<std::size_t>(op.b)];
                note(op, op.a, old, t, {});
                break;
            }
            case kCall:
                // Tested before pushing, so at most kMaxCallDepth frames exist at once.
                if (frames_.size() >= static_cast<std::size_t>(native::kMaxCallDepth)) {
                    fail(op, op.line, kTooDeep);
                    goto done;
                }
                note(op, -1, 0, 0, {});
                frames_.push_back(pc);
                pc = op.jump;
                break;
            case kResult: {
                std::int32_t& t = slot(op.a);
                std::int32_t old = t;
                t = retval;
                note(op, op.a, old, t, {});
                break;
            }
            default:
                break;
        }
    }
// Reached by normal ends and runtime errors alike; the ending is the default unless fail has set
// it. The step bound returns earlier with its own values.
done:
    flush();
    o.steps = steps;
    o.depth = static_cast<std::int32_t>(frames_.size());
    return o;
}

}  // namespace

// Checks the stream and builds all operations before the machine exists, so a refused program has
// read no input and printed nothing.
Outcome execute(const native::Input& in, ScanInput& input, PrintOutput& output,
                const Options& options) {
    Outcome o;
    auto refuse = [&](const Refusal& r) {
        o.ending = Ending::refused;
        o.status = r.status;
        o.message = r.message;
        return o;
    };
    Shape shape;
    if (auto refusal = native::makeshape(in, shape)) return refuse(*refusal);
    if (auto refusal = native::undefinedcall(in, shape)) return refuse(*refusal);
    std::vector<Op> ops;
    std::vector<Tri> tris;
    std::vector<std::int32_t> argslots;
    Compiler compiler(in, shape, ops, tris, argslots);
    if (auto refusal = compiler.run()) return refuse(*refusal);
    if (compiler.mainop < 0) return o;  // no main: the program ends at once
    Machine machine(in, ops, tris, argslots, input, output);
    if (options.record) return machine.run<true>(compiler.mainop, options);
    return machine.run<false>(compiler.mainop, options);
}

}  // namespace exec
