// The interpreter. The decoded program (native/program.h, the one the native writer writes
// prog.s from) becomes a plan of operations (plan.h), which a loop runs with an explicit call
// stack. The runtime's behaviour is native/runtime.cpp's: 32-bit wrap-around, rt_div's
// truncation (and x / -1 as a negation), scan's reading of an integer and the messages
// (native/runtime.h), rt_enter's bound.
#include "exec/exec.h"

#include <algorithm>

#include "exec/plan.h"
#include "native/program.h"

namespace exec {

// Copies at most size bytes from the front of text_ and drops them, so each call goes on where the
// last one stopped. With text "12 7" and size 3 the calls give "12 ", then "7", then 0, which the
// reader takes as the end. The characters stay the caller's and must outlive this object.
std::size_t TextScanInput::read(char* buf, std::size_t size) {
    std::size_t n = std::min(size, text_.size());
    std::copy_n(text_.data(), n, buf);
    text_.remove_prefix(n);
    return n;
}

std::string errortext(const Outcome& outcome) {
    switch (outcome.ending) {
        case Ending::runtimeerror:
            return outcome.message + "\n";
        case Ending::refused:
            return "ctrans: " + outcome.message + "\n";
        // A normal end and a stop at the step bound both give empty text; the bound shows in the
        // outcome's ending and status.
        default:
            return "";
    }
}

namespace {

using native::Input;

constexpr std::size_t kOutSize = 65536;
constexpr std::size_t kInSize = 65536;

// Runs one plan once. run steps through ops_, calls triads for the arithmetic an operation needs,
// and goes through scan and print for buffered input and output. Memory, frames and buffers are
// set up by the constructor and not reset by run, so another run needs another Machine. The plan
// is held by reference and must outlive it.
class Machine {
  public:
    Machine(const Input& in, const Plan& plan, ScanInput& input, PrintOutput& output)
        : ops_(plan.ops),
          tris_(plan.tris),
          argslots_(plan.argslots),
          input_(input),
          output_(output) {
        // Variables and temporaries start at 0 and the numbers follow them, the layout
        // Lowering::slot computes indexes for. The vector keeps this size afterwards, so
        // references into it stay valid during a step.
        mem_.assign(in.tab3.size() + in.tab4.size(), 0);
        std::copy(in.tab4.begin(), in.tab4.end(),
                  mem_.begin() + static_cast<std::ptrdiff_t>(in.tab3.size()));
        // scratch_ is sized once for the call with the most arguments, so kParam can fill it
        // without a bounds check or growth.
        std::size_t most = 0;
        for (const Op& op : ops_) most = std::max<std::size_t>(most, op.nargs);
        scratch_.assign(most, 0);
        out_.reserve(kOutSize);
        in_.resize(kInSize);
    }

    template <bool Rec>
    Outcome run(std::int64_t start, const Options& options);

  private:
    // Runs triads [begin, end); false after a division by zero (then line_ is its line).
    bool triads(std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k) {
            const Tri& t = tris_[k];
            // The operands are taken as unsigned because signed overflow is undefined in C++,
            // while unsigned arithmetic wraps: 2147483647 + 1 becomes 0x80000000, stored back as
            // -2147483648.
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
                        // The line and the triad's index are left for run's fail and note. Nothing
                        // is written to the result's slot, and triads before this one keep their
                        // effect.
                        line_ = t.divline;
                        failk_ = k;
                        return false;
                    }
                    // Division by -1 is done as a wrapping negation, since -2147483648 / -1 does
                    // not fit in 32 bits and would be undefined as a signed division; here it
                    // gives -2147483648 again. Other divisors use the signed division, which
                    // truncates toward zero: -7 / 2 is -3.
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
    // Gives the next byte without consuming it, refilling in_ when it is used up, or -1 at the
    // end. Bytes pass through unsigned char so that 0xFF reads as 255 and not as the end mark.
    // Once a read gives 0 bytes, ineof_ keeps the input from being read again.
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
        // The view of the input that native::scaninteger works on. take moves on by one byte
        // without refilling, so it relies on a peek that has just found one. Bytes not taken stay
        // in in_ for the next scan.
        struct Bytes {
            Machine& m;
            int peek() { return m.peek(); }
            void take() { ++m.inpos_; }
        } bytes{*this};
        return native::scaninteger(bytes, value);
    }
    void print(std::int32_t value) {
        // The longest text is "-2147483648" and its line end, 12 bytes. Flushing while 16 are
        // still free keeps out_ within kOutSize, hence within its reserved space.
        if (out_.size() > kOutSize - 16) flush();
        char* end = numbuf_ + sizeof numbuf_;
        char* p = end;
        *--p = '\n';
        // The digits are written backwards from the end of numbuf_: for -305 the line end, then 5,
        // 0, 3 and the sign. Widening to 64 bits first lets -2147483648 be negated, and the do
        // loop gives 0 its one digit.
        std::int64_t v = value;
        std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *--p = '-';
        // printed_ points into numbuf_, not out_, so it survives a flush, but the next print
        // overwrites it. run hands it to note straight away.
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
    // Besides the memory, this sizes the buffers: in_ has its full length from the start because
    // input_.read writes into it directly, while inlen_ tells how much of it holds input.
    std::vector<std::int64_t> frames_;   // per active call: the operation to return to
    std::string out_;
    std::vector<char> in_;
    std::size_t inpos_ = 0, inlen_ = 0;
    bool ineof_ = false;
    std::int32_t line_ = 0;
    std::uint32_t failk_ = 0;  // the triad whose division failed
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
    // Records a step: the variable changed (or -1), what it printed, the value an if, a return
    // or a print found, and the temporaries its triads wrote (those before the one that failed).
    auto note = [&](const Op& op, std::int32_t var, std::int32_t oldv, std::int32_t newv,
                    std::string_view out, std::int32_t value = 0, bool failing = false) {
        if constexpr (Rec) {
            ++record->total;
            // Kept up to the limit, and while the output's offsets fit in 32 bits.
            if (record->steps.size() >= record->limit ||
                record->output.size() + out.size() > UINT32_MAX)
                return;
            StepRecord& s = record->steps.emplace_back();
            s.step = steps;
            s.entry = op.pos + 1;
            s.line = op.line;
            s.depth = static_cast<std::int32_t>(frames_.size());
            s.variable = var;
            s.oldvalue = oldv;
            s.newvalue = newv;
            s.outbegin = static_cast<std::uint32_t>(record->output.size());
            s.outlength = static_cast<std::uint32_t>(out.size());
            record->output.append(out);
            s.value = value;
            s.temps = static_cast<std::uint32_t>(record->temps.size());
            // Finds how far the triads got before a failed division, so that no unwritten
            // temporary is recorded. With e1 = [4, 6) and e2 = [6, 9), a failure at 7 keeps 4, 5
            // and 6; a failure at 5 keeps 4 alone, as the second list was not started.
            const bool in1 = failing && failk_ >= op.e1 && failk_ < op.e1end;
            const std::uint32_t end1 = in1 ? failk_ : op.e1end;
            const std::uint32_t end2 = in1       ? op.e2
                                       : failing ? std::min(failk_, op.e2end)
                                                 : op.e2end;
            for (const auto& [from, to] : {std::pair{op.e1, end1}, std::pair{op.e2, end2}})
                for (std::uint32_t k = from; k < to; ++k)
                    record->temps.push_back(
                        {tris_[k].result, mem_[static_cast<std::size_t>(tris_[k].result)]});
            s.ntemps = static_cast<std::uint32_t>(record->temps.size()) - s.temps;
        } else {
            (void)op, (void)var, (void)oldv, (void)newv, (void)out, (void)value, (void)failing;
        }
    };
    auto fail = [&](const Op& op, std::int32_t line, std::string_view what) {
        // Only a division leaves a meaningful failk_; a failed scan or too deep a call must not
        // use it. The operands can still be read from memory here, because the failing triad
        // stored nothing. Pending output is flushed so that it comes before the error message.
        const bool division = what == native::kDivisionByZero;
        note(op, -1, 0, 0, {}, 0, division);  // the failing step is recorded, changing nothing
        if constexpr (Rec) {
            if (division) {
                const Tri& t = tris_[failk_];
                record->failure = {t.result, mem_[static_cast<std::size_t>(t.left)],
                                   mem_[static_cast<std::size_t>(t.right)]};
            }
        }
        flush();
        o.ending = Ending::runtimeerror;
        o.status = 3;
        o.line = line;
        o.entry = op.pos + 1;
        o.message = native::runtimeerror(line, what);
    };
    auto& mem = mem_;
    auto slot = [&](std::int32_t s) -> std::int32_t& { return mem[static_cast<std::size_t>(s)]; };
    while (true) {
        if (pc < 0 || pc >= nops) break;  // nothing after the last operation: the program ends
        const Op& op = ops_[static_cast<std::size_t>(pc)];
        if (op.kind == kMainEnd) break;
        if (op.kind == kStreamEnd) {  // return 0 from the end of the stream
            if (frames_.empty()) break;
            pc = frames_.back();
            frames_.pop_back();
            retval = 0;
            continue;
        }
        // Checked after the two operations that are no step, so a program of exactly maxsteps
        // steps still finishes normally. With a bound of 5, main falling off its end after step 5
        // is finished; a sixth step gives stepbound and is not run.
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
        // pc moves on before the operation runs: a conditional that holds simply continues, a jump
        // overwrites pc, and a call pushes it as the place to return to.
        ++pc;
        switch (op.kind) {
            case kAssign: {
                // The triads run before slot(op.b) is read, since that slot may be a temporary
                // they write.
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, native::kDivisionByZero);
                    goto done;
                }
                std::int32_t& t = slot(op.a);
                std::int32_t old = t;
                t = slot(op.b);
                note(op, op.a, old, t, {});
                break;
            }
            case kScan: {
                // The value is read into a local, so a failed scan leaves the variable unchanged.
                std::int32_t v = 0;
                if (!scan(v)) {
                    fail(op, op.line, native::kNoInteger);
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
                    fail(op, line_, native::kDivisionByZero);
                    goto done;
                }
                print(slot(op.a));
                note(op, -1, 0, 0, printed_, slot(op.a));
                break;
            case kRet:
            case kRetMain:
                if (!triads(op.e1, op.e1end)) {
                    fail(op, line_, native::kDivisionByZero);
                    goto done;
                }
                // Recorded before the frame is popped, so the return is shown at the callee's
                // depth.
                note(op, -1, 0, 0, {}, slot(op.a));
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
                    fail(op, line_, native::kDivisionByZero);
                    goto done;
                }
                note(op, -1, 0, 0, {}, slot(op.a) != 0 ? 1 : 0);
                if (slot(op.a) == 0) pc = op.jump;
                break;
            case kIfCmp: {
                // The left side's triads run first, and if they fail the right side's are not run;
                // failk_ then lies in the first list.
                if (!triads(op.e1, op.e1end) || !triads(op.e2, op.e2end)) {
                    fail(op, line_, native::kDivisionByZero);
                    goto done;
                }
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
                note(op, -1, 0, 0, {}, holds ? 1 : 0);
                if (!holds) pc = op.jump;
                break;
            }
            case kParam: {
                // The first parameter of a call reads all arguments before any parameter changes.
                // If f ( a , b ) calls f ( b , a ) with a = 1 and b = 2, scratch_ holds 2 and 1,
                // giving a = 2 and b = 1; reading one at a time would give b the new a, 2.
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
                // Tested before the push, so frames_ holds at most kMaxCallDepth entries. The
                // call's step is recorded at the caller's depth.
                if (frames_.size() >= static_cast<std::size_t>(native::kMaxCallDepth)) {
                    fail(op, op.line, native::kTooDeep);
                    goto done;
                }
                note(op, -1, 0, 0, {});
                frames_.push_back(pc);
                pc = op.jump;
                break;
            case kResult: {
                // Reached by returning from the kCall just before it, when retval holds the value
                // of that return, or 0 if the callee ran off its end.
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
done:
    // Every ending but the step bound comes here, after a failure too; the second flush then finds
    // out_ empty and writes nothing.
    flush();
    o.steps = steps;
    o.depth = static_cast<std::int32_t>(frames_.size());
    return o;
}

}  // namespace

Outcome execute(const native::Input& in, ScanInput& input, PrintOutput& output,
                const Options& options) {
    Outcome o;
    // Declared ahead of the machine, which refers to it. The decoded program is released at the
    // end of the block below, before the run starts, as the plan has copied what it needs.
    Plan plan;
    {
        native::Program program;
        if (auto refusal = native::makeprogram(in, program)) {
            o.ending = Ending::refused;
            o.status = refusal->status;
            o.message = refusal->message;
            return o;
        }
        plan = makeplan(in, program);
    }
    if (plan.mainop < 0) return o;  // no main: the program ends at once
    Machine machine(in, plan, input, output);
    if (options.record) return machine.run<true>(plan.mainop, options);
    return machine.run<false>(plan.mainop, options);
}

}  // namespace exec
