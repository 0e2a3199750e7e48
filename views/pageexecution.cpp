/*
 * Queues one JSON object as three pieces that must stay in this order: a head that ends right
 * after the "steps" key, the step rows as that key's value, and the closing brace.
 */
#include "views/pageexecution.h"

#include "views/messagereading.h"

void executionpieces(PieceList& ps, std::string_view input, const exec::Record& rec,
                     const exec::Outcome& outcome, const std::string& output) {
    static constexpr const char* kEndings[] = {"finished", "runtime error", "step bound",
                                               "refused"};
    // `input` is copied as a view, so its characters too must live until the piece is written.
    ps.add([input, &rec, &outcome, &output](TextOut& o) {
        o.raw("{").key("input").cp1251(input);
        // The enum value is the index, so kEndings has to follow the enumerators' order.
        o.raw(",").key("ending").str(kEndings[static_cast<int>(outcome.ending)]);
        o.raw(",").key("message").str(outcome.message);
        writereading(o, outcome.message);
        o.raw(",\"status\":").num(outcome.status).raw(",\"line\":").num(outcome.line);
        o.raw(",\"entry\":").num(outcome.entry).raw(",\"total\":");
        o.num(static_cast<std::int64_t>(rec.total)).raw(",\"cut\":").boolean(rec.cut());
        o.raw(",").key("output").str(output);
        o.raw(",").key("steps");
    });
    ps.list(rec.steps.size(), [&rec](TextOut& o, std::size_t i) {
        const exec::StepRecord& t = rec.steps[i];
        o.tuple(t.entry, t.line, t.depth, t.variable, t.oldvalue, t.newvalue, t.outbegin,
                t.outlength);
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}
