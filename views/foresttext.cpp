// The parse forest as text, a line per node, depth first without recursion: a large source's
// statement list is a chain as long as the source, deeper than a call stack may go.
#include <limits>
#include <string>

#include "views/forest.h"
#include "views/names.h"
#include "views/textout.h"

namespace {

// Prints the forest from an explicit stack of pending lines, each holding a node, its depth and,
// for a cell taken beyond a rule, the node that dropped it. The run-level writetree builds the
// forest out of a record and passes it to the other overload, which seeds the stack with the
// roots; writeline then prints each popped entry, with note adding the bracketed remark. A record
// gives the whole tree only if it holds what treerequest asks for.
struct Line {
    std::int32_t node = 0, depth = 0;
    std::int32_t parent = -1;  // whose dropped cell it is (-1: a kid or a root)
};

void indent(TextOut& o, std::int32_t depth) {
    static const std::string spaces(256, ' ');
    // Two spaces a level, written in pieces of at most 256: depth 200 needs 400 spaces, so 256 and
    // then 144.
    for (std::size_t n = 2 * static_cast<std::size_t>(depth); n > 0;) {
        const std::size_t k = std::min(n, spaces.size());
        o.raw(std::string_view(spaces).substr(0, k));
        n -= k;
    }
}

void note(TextOut& o, const Forest& f, const ForestNode& n) {
    switch (n.note) {
        case ForestNote::none:
            return;
        case ForestNote::badchar:
            o.raw(
                " [a bad character: the scanner gave no lexeme, so pass 1 took the one before "
                "it again]");
            return;
        case ForestNote::badstart:
            o.raw(
                " [a bad character before any lexeme: the scanner gave none, so pass 1 took its "
                "start value]");
            return;
        case ForestNote::end:
            o.raw(" [the end of the source, pushed as one of the first two lexemes]");
            return;
        case ForestNote::firstarg:
            o.raw(" [a call's first argument: the handle began one cell lower, at (]");
            return;
        case ForestNote::onlyarg:
            o.raw(
                " [a call's only argument: the handle ( EXPR ) fits no rule, so EXPR alone was "
                "reduced and ) stays on the stack]");
            return;
        case ForestNote::restored:
            break;
    }
    // Only a restored node gets this far. Its restoredfrom stays -1 when the restore found no
    // dropped cell of its code, and then no rule is named.
    o.raw(" [put back on the stack");
    if (n.restoredfrom >= 0) {
        o.raw(": rule ")
            .num(f.node(n.restoredfrom).rule)
            .raw(" took it beyond its right-hand side");
    }
    o.ch(']');
}

void writeline(TextOut& o, const Forest& f, const std::vector<ScanMark>& scan,
               std::string_view source, const Line& l) {
    const ForestNode& n = f.node(l.node);
    indent(o, l.depth);
    if (l.parent >= 0) o.raw("dropped ");
    o.raw(symbolname(n.code));
    if (n.rule >= 0) {
        o.raw(" rule ").num(n.rule);
    } else if (n.mark >= 0 || n.note == ForestNote::end) {
        o.raw(" '");
        if (n.mark >= 0) {
            const ScanMark& m = scan[static_cast<std::size_t>(n.mark)];
            // A mark whose range does not fit the source leaves the quotes empty, since substr
            // would throw on a start past the end.
            if (m.begin <= m.end && m.end <= source.size())
                o.rawcp1251(source.substr(m.begin, m.end - m.begin));
        }
        o.raw("' line ").num(n.line);
    }
    // A node put back is reached twice, under the node that dropped it and where the restore
    // placed it; this is the first of these, so it points to the other place.
    if (l.parent >= 0 && f.putback(l.parent, l.node)) {
        o.raw(" [put back on the stack: its subtree stands under the ")
            .raw(symbolname(n.code))
            .raw(" put back]");
    } else {
        note(o, f, n);
    }
    o.ch('\n');
}

}  // namespace

void writetree(const Forest& f, const std::vector<ScanMark>& scan, std::string_view source,
               platform::TextSink& out) {
    TextOut o(out);
    std::vector<Line> todo;
    // Pushed in reverse, so that the bottom cell of the stack is popped and printed first.
    for (auto r = f.roots.rbegin(); r != f.roots.rend(); ++r) todo.push_back({*r, 0, -1});
    while (!todo.empty()) {
        const Line l = todo.back();
        todo.pop_back();
        writeline(o, f, scan, source, l);
        const ForestNode& n = f.node(l.node);
        // Going on here would print the subtree twice.
        if (l.parent >= 0 && f.putback(l.parent, l.node)) continue;
        // With 2 kids and 1 dropped cell, k runs 2, 1, 0: only k = 2 gets a parent, and the pops
        // come out as 0, 1, 2.
        for (std::int32_t k = n.kids + n.dropped; k-- > 0;)
            todo.push_back({f.child(n, k), l.depth + 1, k >= n.kids ? l.node : -1});
    }
    o.flush();
}

RecordRequest treerequest(RecordRequest want) {
    want.actions = std::numeric_limits<std::size_t>::max();
    want.scan = true;
    return want;
}

void writetree(const RunRecord& r, platform::TextSink& out) {
    static const std::vector<TraceStep> noactions;
    static const std::vector<ScanMark> noscan;
    const std::vector<ScanMark>& scan = r.scan ? *r.scan : noscan;
    // Without the grammar there are no rule lengths to build from, so the sink is flushed with no
    // tree written.
    if (!r.grammar) return out.flush();
    writetree(buildforest(r.actions ? r.actions->steps : noactions, scan, *r.grammar), scan,
              r.source(), out);
}
