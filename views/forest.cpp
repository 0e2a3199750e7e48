// The parse forest built from pass 1's actions as the record keeps them: the stack of nodes
// replayed by each action's keep and pushed cells, with the scan for the leaves' lexemes and
// the grammar's rule lengths for what a reduce's rule took (precedence/recognizer.cpp says what
// each action does to the stack).
#include "views/forest.h"

#include <algorithm>
#include <cstddef>

namespace {

struct Builder {
    const std::vector<ScanMark>& scan;
    const Grammar& g;
    Forest& f;
    std::vector<std::int32_t> stack;    // node ids, bottom first
    std::vector<std::int32_t> dropped;  // the cells the last action took beyond its rule,
    std::int32_t droppedby = -1;        // and the node it made
    std::size_t taken = 0;              // the marks read so far
    bool lexemes = false;               // and whether a lexeme was among them

    std::int32_t code(std::size_t cell) const { return f.node(stack[cell]).code; }
    std::int32_t add(ForestNode n) {
        f.nodes.push_back(n);
        return static_cast<std::int32_t>(f.nodes.size()) - 1;
    }
    ForestStep leaf(const TraceStep& a, std::int32_t step);
    ForestStep reduce(const TraceStep& a, std::int32_t step, std::size_t keep);
    ForestStep restore(const TraceStep& a, std::int32_t step);
};

ForestStep Builder::leaf(const TraceStep& a, std::int32_t step) {
    ForestNode n;
    n.code = a.pushed[0];
    n.step = step;
    n.line = a.line;
    if (taken < scan.size()) {
        n.mark = static_cast<std::int32_t>(taken);
        n.line = scan[taken].line;
        if (scan[taken].code == 0)
            n.note = lexemes ? ForestNote::badchar : ForestNote::badstart;
        else
            lexemes = true;
    } else {
        n.note = ForestNote::end;
    }
    ++taken;
    return {add(n), 0};
}

// The cells from `keep` up are the handle the reduce replaced: the first as many as its rule
// has symbols are the rule's, any more were taken along and are dropped, and the cells it pushed
// beyond its left side (the ")" after a call's only argument) go back on unchanged.
ForestStep Builder::reduce(const TraceStep& a, std::int32_t step, std::size_t keep) {
    const std::size_t cut = stack.size() - keep;
    const auto extra = static_cast<std::size_t>(
        std::count_if(a.pushed.begin() + 1, a.pushed.end(), [](std::int32_t c) { return c != 0; }));
    const std::size_t carried = std::min(extra, cut), taken = cut - carried;
    const auto len = static_cast<std::size_t>(
        std::max(0, g.rulelen[static_cast<std::size_t>(std::clamp(a.rule, 0, 100))]));
    const std::size_t kids = std::min(len, taken);
    ForestNode n;
    n.code = a.pushed[0];
    n.step = step;
    n.rule = a.rule;
    n.first = static_cast<std::int32_t>(f.children.size());
    n.kids = static_cast<std::int32_t>(kids);
    n.dropped = static_cast<std::int32_t>(taken - kids);
    // matchrule starts a handle IDENT "(" EXPR ... one cell late, at the EXPR of the first
    // argument; before a ")" that stays, the EXPR alone is the handle.
    if (a.rule == kArgRule && keep >= 2 && code(keep - 1) == '(' && code(keep - 2) == IDENT)
        n.note = carried > 0 ? ForestNote::onlyarg : ForestNote::firstarg;
    f.children.insert(f.children.end(), stack.begin() + static_cast<std::ptrdiff_t>(keep),
                      stack.begin() + static_cast<std::ptrdiff_t>(keep + taken));
    dropped.assign(stack.begin() + static_cast<std::ptrdiff_t>(keep + kids),
                   stack.begin() + static_cast<std::ptrdiff_t>(keep + taken));
    const std::vector<std::int32_t> over(stack.end() - static_cast<std::ptrdiff_t>(carried),
                                         stack.end());
    stack.resize(keep);
    const std::int32_t id = add(n);
    droppedby = id;
    stack.push_back(id);
    stack.insert(stack.end(), over.begin(), over.end());
    return {id, static_cast<std::int32_t>(carried)};
}

// A restore puts back the cell of its code that the reduce before it dropped.
ForestStep Builder::restore(const TraceStep& a, std::int32_t step) {
    const auto it = std::find_if(dropped.rbegin(), dropped.rend(),
                                 [&](std::int32_t id) { return f.node(id).code == a.pushed[0]; });
    if (it == dropped.rend()) {  // nothing of the kind was dropped: a cell of its own
        ForestNode n;
        n.code = a.pushed[0];
        n.step = step;
        n.line = a.line;
        n.note = ForestNote::restored;
        n.restored = step;
        return {add(n), 0};
    }
    ForestNode& n = f.nodes[static_cast<std::size_t>(*it)];
    n.note = ForestNote::restored;
    n.restored = step;
    n.restoredfrom = droppedby;
    return {*it, 0};
}

}  // namespace

Forest buildforest(std::span<const TraceStep> actions, const std::vector<ScanMark>& scan,
                   const Grammar& g) {
    Forest f;
    f.steps.reserve(actions.size());
    f.nodes.reserve(actions.size());
    f.children.reserve(actions.size());
    Builder b{scan, g, f, {}, {}, -1, 0, false};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const TraceStep& a = actions[i];
        const auto step = static_cast<std::int32_t>(i);
        const std::size_t keep = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::max(a.keep, 0)), 0, b.stack.size());
        ForestStep s;
        switch (a.action) {
            case TraceAction::push:
            case TraceAction::shift:
                b.stack.resize(keep);
                s = b.leaf(a, step);
                b.stack.push_back(s.node);
                break;
            case TraceAction::reduce:
                s = b.reduce(a, step, keep);
                break;
            case TraceAction::restore:
                s = b.restore(a, step);
                b.stack.resize(keep);
                b.stack.push_back(s.node);
                break;
            case TraceAction::error:
            case TraceAction::end:
                b.stack.resize(keep);
                break;
        }
        if (a.action != TraceAction::reduce) b.dropped.clear();
        f.steps.push_back(s);
    }
    f.roots = std::move(b.stack);
    return f;
}
