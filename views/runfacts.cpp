// The run's facts: the decoded program's statements named as the source names them, the frames
// of the recorded steps by their call depth, each function's variables from the lexeme stream,
// and the failure the record noted.
#include "views/runfacts.h"

#include <algorithm>

#include "native/input.h"
#include "native/program.h"

namespace {

// At depth 4 a temporary is given by its own name. Each operation has two operands, so the text
// can double per level; the limit keeps it to 15 operations (1 + 2 + 4 + 8) when read from depth
// 0.
constexpr int kDeepest = 4;  // temporaries spelt out in an expression's text, nested at most

struct Namer {
    const Translation& t;
    const native::Program& p;

    std::string name(std::int32_t pos) const {
        return pos >= 0 && static_cast<std::size_t>(pos) < t.tab3.size()
                   ? std::string(t.tab3[asindex(pos)].name.view())
                   : std::string();
    }
    // An operand: a variable's name, a number, or a temporary as the operation that made it.
    std::string ref(lexref v, int depth = 0) const {
        if (v.table == 4 && v.index >= 0 && static_cast<std::size_t>(v.index) < t.tab4.size())
            return std::to_string(t.tab4[asindex(v.index)]);
        if (v.table != 3) return "?";
        const std::int32_t tri =
            v.index >= 0 && static_cast<std::size_t>(v.index) < p.triadof.size()
                ? p.triadof[asindex(v.index)]
                : -1;
        if (tri < 0 || depth >= kDeepest) return name(v.index);
        const std::string s = operation(p.triads[asindex(tri)], depth + 1);
        // Only a nested operation needs brackets: with t1 = a - b and t2 = t1 * 2, t2 at depth 0
        // reads "(a - b) * 2".
        return depth == 0 ? s : "(" + s + ")";
    }
    std::string operation(const native::Triad& d, int depth = 1) const {
        static constexpr const char* kOps[] = {"+", "-", "*", "/"};
        // Rests on the four operator rows being consecutive, in the order of kOps.
        const char* op = d.op >= ROW_PLU && d.op <= ROW_DLV ? kOps[d.op - ROW_PLU] : "?";
        return ref(d.left, depth) + " " + op + " " + ref(d.right, depth);
    }
    std::string value(const native::Value& v) const { return ref(v.v); }
};

std::string comparison(std::int32_t cmp) {
    switch (cmp) {
        case ROW_MEN:
            return "<";
        case ROW_BOL:
            return ">";
        case ROW_MR:
            return "<=";
        case ROW_BR:
            return ">=";
        default:
            return "==";
    }
}

// Reads the statements once, in their stored order, and leaves in callees the pairs by which
// addframes finds the function a step called.
void addops(RunFacts& f, const Namer& n, std::vector<std::int32_t>& callees) {
    std::string function;  // the function being read, for its end
    for (const native::Statement& s : n.p.statements) {
        // Positions count from 0 and entry numbers from 1: the statement at position 6 has entry
        // 7.
        const std::int64_t entry = s.pos + 1;
        const std::string var = n.name(s.var);
        switch (s.kind) {
            case native::Kind::assign:
                f.ops.push_back({entry, "assign", var + " = " + n.value(s.a), var});
                break;
            case native::Kind::scan:
                f.ops.push_back({entry, "scan", "scan " + var, var});
                break;
            case native::Kind::print:
                f.ops.push_back({entry, "print", "print " + n.value(s.a), ""});
                break;
            case native::Kind::ret:
            case native::Kind::retmain:
                f.ops.push_back({entry, "return", "return " + n.value(s.a), ""});
                break;
            case native::Kind::ifzero:
                f.ops.push_back({entry, "if", "if (" + n.value(s.a) + ")", ""});
                break;
            case native::Kind::ifcompare:
                f.ops.push_back(
                    {entry, "if",
                     "if (" + n.value(s.a) + " " + comparison(s.cmp) + " " + n.value(s.b) + ")",
                     ""});
                break;
            case native::Kind::funchead:
                function = n.name(s.func);
                break;
            case native::Kind::funend:
                f.ops.push_back({entry, "funend", "end of " + function, function});
                break;
            // A call becomes several ops, as its work is spread over several entries: one per
            // argument, one for the call step at its close, and one for storing the result. For z
            // = f(a, 2) with parameters x and y they read "x = a", "y = 2", "f(a, 2)" and "z =
            // f(a, 2)".
            case native::Kind::call: {
                const std::string callee = n.name(s.func);
                std::string args;
                for (std::uint32_t k = 0; k < s.nargs; ++k) {
                    const native::Argument& a = n.p.arguments[s.args + k];
                    args += (k ? ", " : "") + n.ref(a.value);
                    f.ops.push_back({a.pos + 1, "param", n.name(a.param) + " = " + n.ref(a.value),
                                     n.name(a.param)});
                }
                const std::string call = callee + "(" + args + ")";
                f.ops.push_back({s.close + 1, "callstep", call, callee});
                callees.push_back(static_cast<std::int32_t>(s.close + 1));
                callees.push_back(s.func);
                f.ops.push_back({entry, "result", var + " = " + call, var});
                break;
            }
            default:
                break;
        }
    }
    // A call's ops carry entries of their own, so the order of adding need not be the order of
    // entries. Ops with equal entries end in no set order.
    std::sort(f.ops.begin(), f.ops.end(),
              [](const RunOp& a, const RunOp& b) { return a.entry < b.entry; });
}

// One frame per call, by the steps' call depth: a step one deeper than the one before runs in
// the function that step called.
void addframes(RunFacts& f, const exec::Record& rec, const std::vector<std::int32_t>& callees) {
    // Frame 0 is the main program, there even when no step was recorded; its defaults mark it as
    // called by none.
    f.frames.push_back({});
    // The open frames from main inwards, as indexes into f.frames: the frame at depth d is
    // active[d]. Finished frames leave this stack but stay in f.frames, so the indexes remain
    // valid.
    std::vector<std::int32_t> active = {0};
    auto callee = [&](std::int64_t entry) {
        for (std::size_t k = 0; k + 1 < callees.size(); k += 2)
            if (callees[k] == entry) return callees[k + 1];
        return std::int32_t{-1};
    };
    // With depths 0, 0, 1, 1, 0, 1, step 2 opens frame 1, called at step 1, step 4 returns to
    // frame 0, and step 5 opens frame 2, called at step 4; frameof becomes 0, 0, 1, 1, 0, 2. Two
    // calls at the same depth thus get separate frames if a shallower step lies between.
    for (std::size_t k = 0; k < rec.steps.size(); ++k) {
        const auto depth = static_cast<std::size_t>(std::max(rec.steps[k].depth, 0));
        while (active.size() > depth + 1) active.pop_back();
        while (active.size() < depth + 1) {
            const exec::StepRecord* call = k ? &rec.steps[k - 1] : nullptr;
            f.frames.push_back({call ? callee(call->entry) : -1,
                                call ? static_cast<std::int64_t>(k - 1) : -1, call ? call->line : 0,
                                active.back()});
            active.push_back(static_cast<std::int32_t>(f.frames.size() - 1));
        }
        f.frameof.push_back(active.back());
    }
}

// Each function's variables (its parameters and every other name it reads or writes, no
// temporary, no function), in the order the lexeme stream first has them.
void addscopes(RunFacts& f, const Translation& t) {
    // One pass over the lexemes. Names count for the last function head seen, so parameters, which
    // come before the opening brace, belong to the function too.
    std::int32_t depth = 0;
    RunScope* scope = nullptr;
    std::vector<bool> seen;
    for (std::size_t i = 0; i < t.lexemes.size(); ++i) {
        const lexref r = t.lexemes[i];
        const bool next = i + 1 < t.lexemes.size() && t.lexemes[i + 1] == lexref{2, ROW_LPR};
        if (r == lexref{2, LEXROW_LBRACE}) ++depth;
        // Held at 0, so that an extra closing brace can't make later heads go unseen.
        if (r == lexref{2, LEXROW_RBRACE} && --depth <= 0) depth = 0;
        // Outside braces a function's name followed by a bracket is its head; inside them the same
        // pair is a call and opens no scope.
        const bool head = depth == 0 && ((r.table == 1 && r.index == LEX_MAIN) ||
                                         (r.table == 3 && next && t.tab3[asindex(r.index)].isfunc));
        if (head) {
            f.scopes.push_back({r.table == 1 ? -1 : r.index, {}});
            scope = &f.scopes.back();
            // Each function starts with no names seen, so a table entry used in two functions is
            // listed in both.
            seen.assign(t.tab3.size(), false);
            continue;
        }
        if (!scope || r.table != 3 || r.index < 0) continue;
        const auto pos = asindex(r.index);
        if (pos >= t.tab3.size() || t.tab3[pos].isfunc || f.temporary[pos] || seen[pos]) continue;
        seen[pos] = true;
        scope->variables.push_back(r.index);
    }
}

void addfailure(RunFacts& f, const exec::Record& rec, const exec::Outcome& outcome,
                const Namer& n) {
    // The last recorded step is taken as the failing one, which holds only if the record was not
    // cut.
    if (outcome.ending != exec::Ending::runtimeerror || rec.cut() || rec.steps.empty()) return;
    RunFailure fail;
    fail.step = static_cast<std::int64_t>(rec.steps.size()) - 1;
    const std::int64_t entry = rec.steps.back().entry;
    const std::int32_t temp = rec.failure.temp;
    const std::int32_t tri = temp >= 0 && static_cast<std::size_t>(temp) < n.p.triadof.size()
                                 ? n.p.triadof[asindex(temp)]
                                 : -1;
    // With a triad known, the failure is told as its division. The operands are read at depth 1,
    // so a nested one is in brackets: "100 / (a - b)".
    if (tri >= 0) {
        const native::Triad& d = n.p.triads[asindex(tri)];
        fail.op = {entry, "division", n.ref(d.left, 1) + " / " + n.ref(d.right, 1), ""};
        // A number among the operands is left out, since its value already stands in the text: 100
        // / x with x = 0 gives only x.
        if (d.left.table == 3) fail.values.emplace_back(n.ref(d.left, 1), rec.failure.left);
        if (d.right.table == 3) fail.values.emplace_back(n.ref(d.right, 1), rec.failure.right);
    } else {
        // Finds the op by its entry; result ops are passed over, as they describe storing what the
        // call gave, not the call.
        for (const RunOp& op : f.ops)
            if (op.entry == entry && op.kind != "result") fail.op = op;
        fail.op.kind = fail.op.kind == "callstep" ? "call" : fail.op.kind;
    }
    f.failure = std::move(fail);
}

}  // namespace

std::optional<RunFacts> runfacts(const RunRecord& r) {
    if (!r.execution) return std::nullopt;
    return runfacts(r, r.execution->record, r.execution->outcome);
}

std::optional<RunFacts> runfacts(const RunRecord& r, const exec::Record& rec,
                                 const exec::Outcome& outcome) {
    const native::Input in = native::nativeinput(r.translation, r.source());
    native::Program program;
    if (native::makeprogram(in, program)) return std::nullopt;
    RunFacts f;
    const Translation& t = r.translation;
    // Must be filled before addscopes, which leaves temporaries out.
    f.temporary.assign(t.tab3.size(), false);
    for (std::size_t k = 0; k < program.triadof.size() && k < t.tab3.size(); ++k)
        f.temporary[k] = program.triadof[k] >= 0;
    const Namer n{t, program};
    std::vector<std::int32_t> callees;  // pairs: a call step's entry, the function it calls
    // addops comes first: addframes needs its callees and addfailure its ops. What they store is
    // text of its own, so the facts outlast the program decoded here.
    addops(f, n, callees);
    addframes(f, rec, callees);
    addscopes(f, t);
    addfailure(f, rec, outcome, n);
    return f;
}

void putrunfacts(TextOut& o, const std::optional<RunFacts>& f, const RunRecord& r) {
    putrunfacts(o, f, r, f ? &r.execution->record : nullptr);
}

void putrunfacts(TextOut& o, const std::optional<RunFacts>& f, const RunRecord& r,
                 const exec::Record* steps) {
    if (!f || !steps) {
        o.raw("null");
        return;
    }
    const Translation& t = r.translation;
    auto name = [&](std::int32_t pos) -> std::string_view {
        return pos >= 0 && static_cast<std::size_t>(pos) < t.tab3.size()
                   ? t.tab3[asindex(pos)].name.view()
                   : std::string_view("main");
    };
    auto op = [&](const RunOp& p) {
        o.ch('[').num(p.entry).ch(',').str(p.kind).ch(',').cp1251(p.text).ch(',').cp1251(p.name);
        o.ch(']');
    };
    o.raw("{\"ops\":").list(f->ops.size(), [&](std::size_t i) { op(f->ops[i]); });
    o.raw(",\"frames\":").list(f->frames.size(), [&](std::size_t i) {
        const RunFrame& fr = f->frames[i];
        o.ch('[').cp1251(name(fr.function)).ch(',').num(fr.callstep).ch(',').num(fr.line);
        o.ch(',').num(fr.parent).ch(']');
    });
    const exec::Record& rec = *steps;
    // frameof has one entry per step of the record the facts were made from, so the steps passed
    // in must be of that same record.
    o.raw(",\"steps\":").list(rec.steps.size(), [&](std::size_t i) {
        const exec::StepRecord& s = rec.steps[i];
        o.tuple(f->frameof[i], s.value, s.temps, s.ntemps);
    });
    o.raw(",\"temps\":").list(rec.temps.size(), [&](std::size_t i) {
        o.tuple(rec.temps[i].variable, rec.temps[i].value);
    });
    o.raw(",\"scopes\":").list(f->scopes.size(), [&](std::size_t i) {
        const RunScope& s = f->scopes[i];
        o.ch('[').cp1251(name(s.function)).ch(',');
        o.list(s.variables.size(), [&](std::size_t k) { o.num(s.variables[k]); }).ch(']');
    });
    // The flags go out as the positions that are set: flags at 3 and 5 give [3,5].
    o.raw(",\"temporaries\":[");
    bool first = true;
    for (std::size_t k = 0; k < f->temporary.size(); ++k)
        if (f->temporary[k]) {
            if (!first) o.ch(',');
            o.num(static_cast<std::int64_t>(k));
            first = false;
        }
    o.raw("],\"failure\":");
    if (!f->failure) {
        o.raw("null}");
        return;
    }
    const RunFailure& fail = *f->failure;
    o.raw("{\"step\":").num(fail.step).raw(",\"op\":");
    op(fail.op);
    o.raw(",\"values\":").list(fail.values.size(), [&](std::size_t k) {
        o.ch('[').cp1251(fail.values[k].first).ch(',').num(fail.values[k].second).ch(']');
    });
    o.raw("}}");
}
