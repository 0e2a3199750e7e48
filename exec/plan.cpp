// The interpreter's plan made from the decoded program, statement by statement.
#include "exec/plan.h"

namespace exec {

namespace {

using native::Kind;
using native::Statement;

// Turns statements into operations appended to plan_. Jumps are first stored as statement indexes,
// because a target may not have been lowered yet; run replaces them once every statement has its
// position.
class Lowering {
  public:
    Lowering(const native::Input& in, const native::Program& program, Plan& plan)
        : program_(program), plan_(plan), n3_(static_cast<std::int32_t>(in.tab3.size())) {}

    void run();

  private:
    // Gives the index in the machine's memory, where table 4 follows table 3. With 5 entries in
    // table 3, entry 2 of table 4 is slot 7, and a reference to any other table keeps its index.
    std::int32_t slot(lexref v) const { return v.table == 4 ? n3_ + v.index : v.index; }
    void code(const native::Value& v, std::uint32_t& begin, std::uint32_t& end);
    // The reference points into plan_.ops, so it must not be used after a later add, which may
    // move the elements. Calling code in between is fine, since that grows tris alone.
    Op& add(OpKind kind, const Statement& s) {
        Op& op = plan_.ops.emplace_back();
        op.kind = kind;
        op.pos = s.pos;
        op.line = s.line;
        return op;
    }
    void statement(const Statement& s);
    void call(const Statement& s);

    const native::Program& program_;
    Plan& plan_;
    std::int32_t n3_;
};

// Copies the evaluations of v into one contiguous range of tris, in order. A value that needs no
// triads gives begin == end, and the machine then runs nothing. The line comes from the
// evaluation, not the triad, so one triad can name a different line at each site.
void Lowering::code(const native::Value& v, std::uint32_t& begin, std::uint32_t& end) {
    begin = static_cast<std::uint32_t>(plan_.tris.size());
    for (std::uint32_t k = v.begin; k < v.end; ++k) {
        const native::Evaluation& e = program_.evaluations[k];
        const native::Triad& d = program_.triads[static_cast<std::size_t>(e.triad)];
        plan_.tris.push_back({d.op, d.result, slot(d.left), slot(d.right), e.line});
    }
    end = static_cast<std::uint32_t>(plan_.tris.size());
}

void Lowering::run() {
    const std::vector<Statement>& statements = program_.statements;
    // An upper bound to reserve: one operation per argument, two more per call, one per other
    // statement. A call with 2 arguments makes 4, while labels and heads make none.
    std::size_t count = program_.arguments.size();
    for (const Statement& s : statements) count += s.kind == Kind::call ? 2 : 1;
    plan_.ops.reserve(count);
    plan_.tris.reserve(program_.evaluations.size());
    std::vector<std::int64_t> first(statements.size());  // per statement: its first operation
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // A statement that adds no operation gets the index of the next one, so a jump to a label
        // lands on what follows it. If nothing follows, the index equals the number of operations,
        // where Machine::run ends.
        first[i] = static_cast<std::int64_t>(plan_.ops.size());
        statement(statements[i]);
    }
    for (Op& op : plan_.ops)
        if (op.kind == kIfZero || op.kind == kIfCmp || op.kind == kCall)
            op.jump = first[static_cast<std::size_t>(op.jump)];
    if (program_.mainstart >= 0) plan_.mainop = first[static_cast<std::size_t>(program_.mainstart)];
}

void Lowering::statement(const Statement& s) {
    switch (s.kind) {
        case Kind::assign: {
            Op& op = add(kAssign, s);
            op.a = s.var;
            op.b = slot(s.a.v);
            code(s.a, op.e1, op.e1end);
            break;
        }
        case Kind::call:
            call(s);
            break;
        case Kind::scan:
            add(kScan, s).a = s.var;
            break;
        case Kind::print:
        case Kind::ret:
        case Kind::retmain: {
            Op& op = add(s.kind == Kind::print ? kPrint : s.kind == Kind::ret ? kRet : kRetMain, s);
            op.a = slot(s.a.v);
            code(s.a, op.e1, op.e1end);
            break;
        }
        case Kind::ifzero:
        case Kind::ifcompare: {
            Op& op = add(s.kind == Kind::ifzero ? kIfZero : kIfCmp, s);
            op.cmp = static_cast<std::uint8_t>(s.cmp);
            op.a = slot(s.a.v);
            // kIfZero compares with 0 and has no right side, so b is -1 and run does not read it.
            op.b = s.kind == Kind::ifzero ? -1 : slot(s.b.v);
            op.jump = s.jump;
            code(s.a, op.e1, op.e1end);
            code(s.b, op.e2, op.e2end);
            break;
        }
        case Kind::funend:
            add(kFunEnd, s);
            break;
        case Kind::mainend:
            add(kMainEnd, s);
            break;
        case Kind::streamend:
            add(kStreamEnd, s);
            break;
        case Kind::label:
        case Kind::line:
        case Kind::funchead:
        case Kind::mainhead:
            break;
    }
}

// One step per parameter (at its argument's entry), the call (at the closing "Per"), and the
// callee's value stored (at the "=").
void Lowering::call(const Statement& s) {
    // The argument slots of a call are gathered in one range of argslots before its operations are
    // made. A call without arguments gets no kParam, just kCall and kResult.
    const native::Argument* args = program_.arguments.data() + s.args;
    const std::uint32_t first = static_cast<std::uint32_t>(plan_.argslots.size());
    for (std::uint32_t i = 0; i < s.nargs; ++i) plan_.argslots.push_back(slot(args[i].value));
    for (std::uint32_t i = 0; i < s.nargs; ++i) {
        Op& op = add(kParam, s);
        op.pos = args[i].pos;
        op.a = args[i].param;
        // The writer stores the parameters last to first: of a name given twice, the first
        // argument's value stays.
        std::uint32_t from = i;
        // For f ( 10 , 20 ) whose two parameters are the same variable, i = 1 finds j = 0, so b is
        // 0 and both steps store 10. Each argument still has its own step.
        for (std::uint32_t j = 0; j < i; ++j)
            if (args[j].param == op.a) {
                from = j;
                break;
            }
        op.b = static_cast<std::int32_t>(from);
        // nargs is set on the first kParam alone, which makes run fill scratch_ once per call,
        // before a parameter is overwritten.
        if (i == 0) {
            op.args = first;
            op.nargs = s.nargs;
        }
    }
    Op& c = add(kCall, s);
    c.pos = s.close;
    c.jump = s.jump;
    // kResult must directly follow kCall, because the return position the machine pushes is the
    // operation after the call.
    add(kResult, s).a = s.var;
}

}  // namespace

Plan makeplan(const native::Input& in, const native::Program& program) {
    Plan plan;
    Lowering(in, program, plan).run();
    return plan;
}

}  // namespace exec
