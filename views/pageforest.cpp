// The forest as one entry per action, so that the data stays in proportion to the steps: what
// the action added to the forest, which the page applies to the stack of trees it draws.
#include "views/pageforest.h"

#include <memory>
#include <span>

#include "views/badchars.h"
#include "views/forest.h"

namespace {

const char* notename(ForestNote n) {
    static constexpr const char* kNames[] = {"",         "badchar", "badstart", "end",
                                             "firstarg", "onlyarg", "restored"};
    return kNames[static_cast<int>(n)];
}

struct Shown {
    std::size_t shown;
    std::int64_t operator()(std::int32_t mark) const {
        return mark >= 0 && static_cast<std::size_t>(mark) < shown ? mark : -1;
    }
};

// A push or shift: [mark]; a reduce: [kids, dropped]; a restore: [the step that made the node
// put back, the step of the reduce that had dropped it]; anything else: [].
void step(TextOut& o, const Forest& f, const TraceStep& a, const ForestStep& s, Shown shown) {
    if (s.node < 0) return void(o.raw("[]"));
    const ForestNode& n = f.node(s.node);
    if (a.action == TraceAction::reduce)
        o.tuple(n.kids, n.dropped);
    else if (a.action == TraceAction::restore)
        o.tuple(n.step, n.restoredfrom >= 0 ? f.node(n.restoredfrom).step : -1);
    else
        o.tuple(shown(n.mark));
}

// [step, key] for each node that departs from its rule's plain reading, at the action that made
// it (or, for one put back, at the restore).
void notes(TextOut& o, const Forest& f) {
    bool first = true;
    for (const ForestNode& n : f.nodes) {
        if (n.note == ForestNote::none) continue;
        o.raw(first ? "[" : ",").ch('[').num(n.note == ForestNote::restored ? n.restored : n.step);
        o.ch(',').str(notename(n.note)).ch(']');
        first = false;
    }
    o.raw(first ? "[]" : "]");
}

}  // namespace

void forestpieces(PieceList& ps, const RunRecord& r, std::size_t actions, std::size_t shown) {
    static const std::vector<ScanMark> noscan;
    const std::vector<ScanMark>& scan = r.scan ? *r.scan : noscan;
    std::span<const TraceStep> kept;
    if (r.actions)
        kept = std::span(r.actions->steps).first(std::min(actions, r.actions->steps.size()));
    auto f =
        std::make_shared<const Forest>(r.grammar ? buildforest(kept, scan, *r.grammar) : Forest{});
    ps.add([](TextOut& o) { o.raw(",\"forest\":{\"steps\":"); });
    ps.list(f->steps.size(), [f, kept, s = Shown{shown}](TextOut& o, std::size_t i) {
        step(o, *f, kept[i], f->steps[i], s);
    });
    ps.add([f, kept, &r, &scan, s = Shown{shown}](TextOut& o) {
        o.raw(",\"notes\":");
        notes(o, *f);
        o.raw("},\"badchars\":");
        std::vector<BadChar> bad = badchars(kept, scan, r.messages);
        std::erase_if(bad, [&](const BadChar& b) { return s(b.mark) < 0; });
        o.list(bad.size(), [&](std::size_t i) {
            const BadChar& b = bad[i];
            o.ch('[').num(b.mark).ch(',').num(b.code).ch(',').num(s(b.lexeme)).ch(',');
            o.num(b.first).ch(',').num(b.last).ch(',').boolean(b.pass2).ch(']');
        });
    });
}
