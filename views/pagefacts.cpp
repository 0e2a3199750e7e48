// The data's "facts": pass 1's step facts as rows of numbers (the data stays in proportion to the
// steps), the settlements and searches they point to, and one account per message.
#include "views/pagefacts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "views/errorwords.h"

namespace {

// The enum's value is the index here and in the four functions below, so each name array must keep
// its enum's order and gain an entry with every new enumerator; a value past the end would read
// outside the array.
const char* settledname(Settled s) {
    static constexpr const char* kNames[] = {"shift",     "rtr", "nortr", "assign",
                                             "operand",   "all", "top",   "noltr",
                                             "callparen", "ltr", "equal"};
    return kNames[static_cast<int>(s)];
}
const char* stoppedname(Stopped s) {
    static constexpr const char* kNames[] = {"less", "ltr", "kept", "none", "bottom", "inside"};
    return kNames[static_cast<int>(s)];
}
const char* adjustedname(Adjusted a) {
    static constexpr const char* kNames[] = {"none", "block", "firstarg"};
    return kNames[static_cast<int>(a)];
}
const char* readingname(Reading r) {
    static constexpr const char* kNames[] = {"function",  "main",         "parameters",
                                             "body",      "declarations", "statement",
                                             "condition", "arguments"};
    return kNames[static_cast<int>(r)];
}
const char* pass2kindname(Pass2Kind k) {
    static constexpr const char* kNames[] = {"expect",  "program", "statement", "call",
                                             "nesting", "badchar", "other"};
    return kNames[static_cast<int>(k)];
}

// With `shown` at 100, mark 99 stays as it is, while 100 and any negative mark give -1.
std::int64_t shownmark(std::int64_t mark, std::size_t shown) {
    return mark >= 0 && static_cast<std::size_t>(mark) < shown ? mark : -1;
}

// A function's name by its table-3 position ("" for none).
std::string_view functionname(const Translation& t, std::int32_t pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) < t.tab3.size()
               ? t.tab3[asindex(pos)].name.view()
               : std::string_view();
}

// `r.name` has two meanings: a table-3 position for a function or its arguments, a code for a
// statement. The key that doesn't apply gets "" or 0, so the object has the same four keys for
// every kind.
void reading(TextOut& o, const Translation& t, const ReadingAt& r) {
    const bool named = r.what == Reading::function || r.what == Reading::arguments;
    o.raw("{\"what\":").str(readingname(r.what)).raw(",\"line\":").num(r.line);
    o.raw(",\"name\":").cp1251(named ? functionname(t, r.name) : std::string_view());
    o.raw(",\"code\":").num(r.what == Reading::statement ? r.name : 0).ch('}');
}

// A row has three entries, or six when the triple isn't all zeros.
void settlements(TextOut& o, const std::vector<Settlement>& all) {
    o.list(all.size(), [&](std::size_t i) {
        const Settlement& s = all[i];
        o.ch('[').num(s.cell).ch(',').num(s.value).ch(',').str(settledname(s.how));
        if (s.triple != std::array<std::int32_t, 3>{})
            for (const std::int32_t c : s.triple) o.ch(',').num(c);
        o.ch(']');
    });
}

void searches(TextOut& o, const std::vector<Search>& all) {
    o.list(all.size(), [&](std::size_t i) {
        const Search& s = all[i];
        // The parts join with hyphens: a search stopped at `less`, adjusted to `firstarg` and
        // fitting no rule reads "less-firstarg-norule".
        std::string how = stoppedname(s.stopped);
        if (s.adjusted != Adjusted::none) how.append("-").append(adjustedname(s.adjusted));
        if (!s.fits) how.append("-norule");
        o.ch('[').num(s.stop).ch(',').num(s.start).ch(',').num(s.end).ch(',').str(how);
        o.ch(',').num(s.passed).ch(',').num(s.npassed).ch(']');
    });
}

// The first error action of pass 1 (the pass stops at it), or -1.
std::int64_t errorstep(const RunRecord& r) {
    if (!r.actions) return -1;
    const auto& steps = r.actions->steps;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].action == TraceAction::error) return static_cast<std::int64_t>(i);
    return -1;
}

// Holds references only, and is made and used up inside the one piece that writes the messages.
struct Accounts {
    const PageFacts& f;
    const RunRecord& r;
    std::size_t shown;

    void pass1(TextOut& o, const Delivered& m) const;
    void pass2(TextOut& o, const Delivered& m, std::size_t k) const;
};

void Accounts::pass1(TextOut& o, const Delivered& m) const {
    const std::int64_t at = errorstep(r);
    // An account needs a message that starts with "Error" and an error step among those that have
    // facts. An error beyond the page's limit gives null, and the same test keeps the index into
    // `f.steps.steps` below in range.
    if (m.text.compare(0, 5, "Error") != 0 || at < 0 ||
        static_cast<std::size_t>(at) >= f.steps.steps.size()) {
        o.raw("null");
        return;
    }
    const bool hash =
        !r.translation.lexemes.empty() && r.translation.lexemes[0] == lexref{2, LEXROW_HASH};
    o.raw("{\"kind\":").str(m.text).raw(",\"step\":").num(at);
    o.raw(",\"mark\":").num(shownmark(f.steps.steps[static_cast<std::size_t>(at)].mark, shown));
    o.raw(",\"hash\":").boolean(hash).ch('}');
}

// `k` is the message's place among those of pass 2, counted from 0, and finds its note. Without a
// note, or for a bad character, the object holds the kind alone.
void Accounts::pass2(TextOut& o, const Delivered& m, std::size_t k) const {
    const Pass2Kind kind = pass2kind(m.text);
    o.raw("{\"kind\":").str(pass2kindname(kind));
    const Translation& t = r.translation;
    const ErrorNote* note = nullptr;
    // There is no break, so if several notes carry the same message number the last one counts.
    for (const ErrorNote& n : t.notes)
        if (n.message == k) note = &n;
    if (note && kind != Pass2Kind::badchar) {
        const std::int64_t read = note->read;
        // `read` counts from 1: a value of 1 takes `pass2marks[0]`. The end lexeme has no mark of
        // its own, and a count below 1 or past the list gives -1 as well.
        const std::int64_t mark = note->found == LEX_END || read < 1 ||
                                          static_cast<std::size_t>(read) > f.pass2marks.size()
                                      ? -1
                                      : f.pass2marks[static_cast<std::size_t>(read - 1)];
        o.raw(",\"mark\":").num(shownmark(mark, shown)).raw(",\"found\":").num(note->found);
        o.raw(",\"accepted\":").list(note->accepted.size(), [&](std::size_t i) {
            o.num(note->accepted[i]);
        });
        o.raw(",\"within\":").list(note->within.size(), [&](std::size_t i) {
            reading(o, t, note->within[i]);
        });
        o.raw(",\"ended\":");
        // An `endline` of 0 means that nothing had ended; both keys are still written, with null
        // and 0.
        if (note->endline > 0) {
            reading(o, t, note->ended);
            o.raw(",\"endline\":").num(note->endline);
        } else {
            o.raw("null,\"endline\":0");
        }
    }
    o.ch('}');
}

}  // namespace

Pass2Kind pass2kind(std::string_view text) {
    static constexpr std::pair<std::string_view, Pass2Kind> kWords[] = {
        {"Ne sovpadaut lexsemi", Pass2Kind::expect}, {"Oshibka sintaksisa", Pass2Kind::program},
        {"stat nst=", Pass2Kind::statement},         {"Nedopustimiy vyzov", Pass2Kind::call},
        {"Slishkom glubokaya", Pass2Kind::nesting},  {"Nedopustimiy simvol", Pass2Kind::badchar},
    };
    // `substr` clips to the text's length, so a message shorter than the words simply doesn't
    // match.
    for (const auto& [words, kind] : kWords)
        if (text.substr(0, words.size()) == words) return kind;
    return Pass2Kind::other;
}

PageFacts pagefacts(const RunRecord& r, std::size_t limit) {
    PageFacts f;
    static const std::vector<ScanMark> none;
    const std::vector<ScanMark>& scan = r.scan ? *r.scan : none;
    // Without both the actions and the grammar the step facts stay empty, and every pass-1 account
    // then comes out as null.
    if (r.actions && r.grammar) {
        const std::span<const TraceStep> all(r.actions->steps);
        f.steps = stepfacts(all.first(std::min(all.size(), limit)), *r.grammar, scan.size());
    }
    // Indexes into the scan are kept, not the marks: if the second of three marks has code 0, the
    // list is {0, 2}, and the second lexeme read is found at mark 2.
    if (!r.translation.notes.empty())  // what the notes' lexemes are found by
        for (std::size_t i = 0; i < scan.size(); ++i)
            if (scan[i].code != 0 && !scan[i].joined)
                f.pass2marks.push_back(static_cast<std::int32_t>(i));
    f.run = runfacts(r);
    return f;
}

// The pieces hold references to `f` and `r`, so both must outlive the list. Their order is the
// JSON's: each one continues the text where the one before stopped.
void factpieces(PieceList& ps, const PageFacts& f, const RunRecord& r, std::size_t shown) {
    ps.add([](TextOut& o) { o.raw("{\"steps\":"); });
    const auto& steps = f.steps.steps;
    // A row is [left, one relation per cell pushed, and settle, search when either is there]; the
    // input's mark is the forest's (each push and shift takes the next).
    ps.list(steps.size(), [&steps, &r](TextOut& o, std::size_t i) {
        const StepFact& s = steps[i];
        // Fact i belongs to action i. `r.actions` needs no test here, since there are step facts
        // only when pagefacts found actions.
        const TraceStep& a = r.actions->steps[i];
        o.ch('[').num(s.left);
        // A zero in `pushed` is an empty slot, and its relation is skipped with it.
        for (std::size_t k = 0; k < a.pushed.size(); ++k)
            if (a.pushed[k] != 0) o.ch(',').num(s.rels[k]);
        // Both numbers go in even if one is negative, so the row grows by two or not at all.
        if (s.settle >= 0 || s.search >= 0) o.ch(',').num(s.settle).ch(',').num(s.search);
        o.ch(']');
    });
    ps.add([&f, &r, shown](TextOut& o) {
        o.raw(",\"settlements\":");
        settlements(o, f.steps.settlements);
        o.raw(",\"searches\":");
        searches(o, f.steps.searches);
        const Accounts accounts{f, r, shown};
        std::size_t k2 = 0;
        o.raw(",\"messages\":").list(r.messages.size(), [&](std::size_t i) {
            const Delivered& m = r.messages[i];
            // The count moves on for boxed messages of pass 2 too, before they are turned away
            // below. If a boxed one comes first, the plain one after it has k = 1 and looks for
            // the note of message 1.
            const std::size_t k = m.pass == 2 ? k2++ : 0;  // its place among pass 2's
            // Boxed messages and those of other passes give null, so entry i of the array always
            // belongs to message i.
            if (m.pass == 1 && !m.box)
                accounts.pass1(o, m);
            else if (m.pass == 2 && !m.box)
                accounts.pass2(o, m, k);
            else
                o.raw("null");
        });
        o.raw(",\"words\":").raw("[");
        const std::vector<nlohmann::ordered_json> words =
            allerrorwords(r, std::numeric_limits<std::size_t>::max());  // the actions it holds
        for (std::size_t i = 0; i < words.size(); ++i) o.raw(i ? "," : "").value(words[i]);
        o.raw("]");
        o.raw(",\"run\":");
        // Called even when there are no run facts, so it has to write a value then too, or the key
        // would stand without one.
        putrunfacts(o, f.run, r);
        o.ch('}');
    });
}
