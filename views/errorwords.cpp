// Each error's sentence from the record: pass 1's stack replayed up to the error (each cell with
// the scan mark of the lexeme it was read from), the step facts of the error's step (the top it
// compared, the settlement, the search for the handle), and pass 2's note of the expectation.
#include "views/errorwords.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "views/catalog.h"
#include "views/names.h"
#include "views/pagefacts.h"
#include "views/stepfacts.h"

namespace {

using json = nlohmann::ordered_json;

// The building block of the sentences: a catalog key and its parameters, which can themselves hold
// such blocks. The page can then word the inner ones in its own language too.
json key(std::string_view k, json params = json::object()) {
    return {{"key", k}, {"params", std::move(params)}};
}
// Text to be shown as it stands, such as a lexeme or a symbol's name, kept apart from the keys
// that are to be worded.
json code(std::string_view text) { return {{"code", text}}; }
json sym(std::int32_t c) { return code(c == LEX_END ? "end" : symbolname(c)); }

// A relation of the matrix by its name and glyphs: "less (⋖)".
json relationwords(std::int32_t v) {
    struct Name {
        std::int32_t value;
        const char* key;
        const char* glyph;
    };
    // A cell that holds several relations holds their sum, so each combination listed has a row of
    // its own and is matched as a whole, not bit by bit.
    static constexpr Name kNames[] = {
        {kNone, "relation.none", ""},
        {kEqual, "relation.equal", "\u2250"},
        {kLess, "relation.less", "\u22D6"},
        {kGreater, "relation.greater", "\u22D7"},
        {kEqualLess, "relation.equal-and-less", "\u2250\u22D6"},
        {kEqualGreater, "relation.equal-and-greater", "\u2250\u22D7"},
        {kEqual + kLess + kGreater, "relation.equal-less-and-greater", "\u2250\u22D6\u22D7"},
    };
    for (const Name& n : kNames)
        if (n.value == v) return json::array({key(n.key), std::string(" (") + n.glyph + ")"});
    // A value that is not in the list is shown as its digits.
    return std::to_string(v);
}

// Holds references to the record and its marks, so it must not outlive either. Its functions turn
// the positions and codes of an error into sentences; null from pass1 means that no sentence can
// be made.
struct Words {
    const RunRecord& r;
    const std::vector<ScanMark>& scan;

    // A mark's own text, as it stands in its line.
    std::string marktext(std::int32_t mark) const {
        // Also takes the -1 of a symbol that was not read from one lexeme, so callers need no test
        // of their own.
        if (mark < 0 || static_cast<std::size_t>(mark) >= scan.size()) return "";
        const ScanMark& m = scan[asindex(mark)];
        const std::string_view text = r.source();
        if (m.begin >= m.end || m.end > text.size()) return "";
        // The marks count bytes of the source in its own encoding, so the piece is cut out first
        // and converted to UTF-8 afterwards.
        return platform::cp1251_to_utf8(text.substr(m.begin, m.end - m.begin));
    }
    // A mark with code 0 is a bad character. A mark outside the list is not one, so the place
    // after the last mark may be asked about.
    bool bad(std::int32_t mark) const {
        return mark >= 0 && static_cast<std::size_t>(mark) < scan.size() &&
               scan[asindex(mark)].code == 0;
    }
    // The lexeme a bad character left in place: the one before it, or the scanner's start value.
    json before(std::int32_t mark) const {
        // Goes back over a whole run of bad characters: with marks x, ?, ? the second ? also finds
        // x. Without a good mark before it, the start value is named.
        for (std::int32_t i = mark - 1; i >= 0; --i)
            if (scan[asindex(i)].code != 0) return code(marktext(i));
        return key("badchar.start");
    }
    // A symbol as the page names it: its kind and the lexeme it was read from.
    json symbol(std::int32_t c, std::int32_t mark) const {
        if (c == LEX_END) return key("code.end");
        // The code met at a bad character is not that character's own, so the sentence names the
        // character and the lexeme before it as well.
        if (bad(mark))
            return key("input.badchar",
                       {{"code", sym(c)}, {"char", code(marktext(mark))}, {"before", before(mark)}});
        // Identifier and number are asked for first, then the ranges of codes. What fits none of
        // them, such as a sign, is shown by its name alone.
        const char* kind = c == LEX_IDENT               ? "kind.identifier"
                           : c == LEX_NUMBER            ? "kind.number"
                           : c >= LEX_INT && c < LEX_NUMBER ? "kind.keyword"
                           : c >= PROGRAM && c <= IDENT ? "kind.nonterminal"
                                                        : nullptr;
        if (!kind) return sym(c);
        // A nonterminal is named by its symbol: the lexeme it may have been reduced from would
        // look as if the text itself were the nonterminal.
        const std::string text = kind == std::string_view("kind.nonterminal") ? "" : marktext(mark);
        return json::array({key(kind), " ", text.empty() ? sym(c) : code(text)});
    }

    json pass1(std::size_t limit) const;
    json pass2(const ErrorNote& note, Pass2Kind kind) const;
    json reading(const ReadingAt& at) const;
    json owned(Reading what, const ReadingAt& owner) const;
    json readings(const std::vector<ReadingAt>& within) const;
};

// The stack before action `at`, each cell with the mark of the lexeme it was read from (-1: a
// symbol reduced from more than one cell).
struct Cells {
    // Two lists of the same length: the cell at a place has its symbol in the first and its mark
    // in the second. Whatever cuts or lengthens one must do the same to the other.
    std::vector<std::int32_t> codes, origins;
};
// Repeats the recorded actions on an empty stack, keeping for each cell the lexeme behind it. The
// action at `at` itself is not carried out, so the result is the stack which that action met.
Cells replay(std::span<const TraceStep> actions, const StepFacts& f, std::size_t at) {
    Cells s;
    for (std::size_t i = 0; i < at; ++i) {
        const TraceStep& a = actions[i];
        const auto keep = asindex(std::max(a.keep, 0));
        // Must be worked out before the stack is cut. With three cells and keep 2 the reduction
        // takes one cell, and its mark passes to the new symbol; with keep 1 it takes two, and the
        // mark becomes -1.
        const bool one = a.action == TraceAction::reduce && s.codes.size() == keep + 1;
        const std::int32_t from = one ? s.origins[keep] : -1;
        const bool reads = a.action == TraceAction::push || a.action == TraceAction::shift;
        const std::int32_t read = reads ? f.steps[i].mark : from;
        // The smaller of the two sizes, so that this can only shorten the stack and never fill it
        // up with zeros.
        s.codes.resize(std::min(s.codes.size(), keep));
        s.origins.resize(s.codes.size());
        for (const std::int32_t c : a.pushed) {
            // A zero in the list of pushed symbols is an unused place, not a symbol.
            if (c == 0) continue;
            s.codes.push_back(c);
            s.origins.push_back(read);
        }
    }
    return s;
}

// Finds the first error among the actions, rebuilds the stack in front of it and picks the
// sentence by the error's name. Null when nothing was recorded, no error is among the actions
// looked at, or the facts it needs are not there.
json Words::pass1(std::size_t limit) const {
    if (!r.actions || !r.grammar) return nullptr;
    const std::span<const TraceStep> all(r.actions->steps);
    // The limit bounds how many actions are looked at; an error further on counts as not found.
    const std::span<const TraceStep> held = all.first(std::min(all.size(), limit));
    const auto error = std::find_if(held.begin(), held.end(), [](const TraceStep& a) {
        return a.action == TraceAction::error;
    });
    if (error == held.end()) return nullptr;
    const auto at = static_cast<std::size_t>(error - held.begin());
    // The facts are made from the actions up to and including the error, so the error's step is
    // the last of them, at `at`.
    const StepFacts f = stepfacts(held.first(at + 1), *r.grammar, scan.size());
    const StepFact& sf = f.steps[at];
    const Cells s = replay(held, f, at);
    // A null name becomes an empty one, which fits none of the comparisons below.
    const std::string_view kind = error->error ? error->error : "";
    const auto cell = [&](std::int32_t j) { return symbol(s.codes[asindex(j)], s.origins[asindex(j)]); };
    const auto top = static_cast<std::int32_t>(s.codes.size()) - 1;
    // The stack may be empty at the error, and then there is no cell to name.
    const json topwords = top >= 0 ? cell(top) : key("stack.nothing");
    const json input = symbol(error->input, sf.mark);
    const Settlement* settle = sf.settle >= 0 ? &f.settlements[asindex(sf.settle)] : nullptr;
    // Names the top and the input twice: as the reader sees them, with their lexemes, and as the
    // row and column of the matrix that were compared.
    if (kind == "Error1")
        return key("error1", {{"top", topwords}, {"input", input}, {"row", symbolname(sf.left)},
                              {"col", symbolname(error->input)}});
    // Stands before the test for a search: here the relation itself left no way on, so the
    // sentence needs only the settlement.
    if (kind == "Error4" && settle && settle->how == Settled::all)
        return key("error4.all", {{"top", topwords}, {"input", input},
                                  {"row", symbolname(sf.left)}, {"col", symbolname(error->input)},
                                  {"relations", relationwords(settle->value)}});
    // The sentences from here on speak of the search for the handle, so without one there is
    // nothing to say.
    if (sf.search < 0) return nullptr;
    const Search& h = f.searches[asindex(sf.search)];
    const auto plain = [&](std::int32_t j) { return sym(s.codes[asindex(j)]); };
    // The search stopped between two neighbouring cells: the one at `stop` and the one just below
    // it.
    if (kind == "Error2")
        return key("error2", {{"below", plain(h.stop - 1)}, {"above", plain(h.stop)}, {"input", input}});
    if (kind == "Error3") {
        json words = json::array({key("error3", {{"top", cell(top)}, {"input", input}})});
        const bool hash = !r.translation.lexemes.empty() &&
                          r.translation.lexemes[0] == lexref{2, LEXROW_HASH};
        // An additional hint when the first lexeme is not "#", or when there are no lexemes.
        if (!hash) words.push_back(key("error3.nohash", {{"hash", code("#")}}));
        return words;
    }
    if (kind != "Error4") return nullptr;
    // The search broke off between two cells, so the sentence gives both and the relation the
    // matrix holds for them, looked up again here.
    if (h.stopped == Stopped::inside) {
        const Grammar& g = *r.grammar;
        const std::int32_t below = s.codes[asindex(h.stop - 1)], above = s.codes[asindex(h.stop)];
        return key("error4.inside",
                   {{"below", sym(below)}, {"above", sym(above)},
                    {"relation", relationwords(relation(g, symnum(g, below), symnum(g, above)))},
                    {"input", input}});
    }
    // The symbols from start to end, both included, with a blank between them; the blank is left
    // out before the first.
    std::string handle;
    for (std::int32_t j = h.start; j <= h.end; ++j)
        handle.append(handle.empty() ? "" : " ").append(symbolname(s.codes[asindex(j)]));
    return key("error4.norule", {{"handle", code(handle)}, {"stop", plain(h.stop)}, {"input", input}});
}

// A function's name by its table-3 position ("" for none).
std::string functionname(const Translation& t, std::int32_t pos) {
    // Takes a negative position as well, which gives an empty name.
    if (pos < 0 || static_cast<std::size_t>(pos) >= t.tab3.size()) return "";
    return platform::cp1251_to_utf8(t.tab3[asindex(pos)].name.view());
}

// Indexed by the enum's value, so the order must be the same. The names are also parts of catalog
// keys ("reading." and the name), so changing one changes the key that is looked up.
const char* readingname(Reading r) {
    static constexpr const char* kNames[] = {"function",  "main",         "parameters",
                                             "body",      "declarations", "statement",
                                             "condition", "arguments"};
    return kNames[static_cast<int>(r)];
}

// One thing pass 2 was reading, alone: "an assignment (line 4)".
json Words::reading(const ReadingAt& at) const {
    const std::string what = readingname(at.what);
    const json line = at.line;
    // Reached when a body or a parameter list has no owner around it; with one, readings calls
    // owned instead.
    if (at.what == Reading::body || at.what == Reading::parameters)
        return key("reading." + what + ".alone", {{"line", line}});
    // Only for these two is the name taken as a position in table 3. For a statement the same
    // field picks the kind of statement.
    const std::string name = at.what == Reading::function || at.what == Reading::arguments
                                 ? functionname(r.translation, at.name)
                                 : "";
    if (at.what == Reading::function)
        return key(name.empty() ? "reading.function.none" : "reading.function",
                   {{"name", code(name)}, {"line", line}});
    if (at.what == Reading::statement) {
        // Made once and kept. It serves only to learn whether a kind of statement has a sentence
        // of its own, so the choice of key does not depend on the page's language.
        static const Catalog english("en");
        const std::string own = "reading.statement." + std::to_string(at.name);
        return key(english.has(own) ? own : "reading.statement", {{"line", line}});
    }
    return key("reading." + what, {{"line", line}, {"name", code(name)}});
}

// A body or parameter list with what it belongs to: "the body of main (line 2)".
json Words::owned(Reading what, const ReadingAt& owner) const {
    // The owner of a body can be a statement instead of a function, and that case has a sentence
    // of its own.
    if (what == Reading::body && owner.what == Reading::statement)
        return key("reading.body.if", {{"owner", reading(owner)}});
    return key(std::string("reading.") + readingname(what), {{"owner", reading(owner)}});
}

// What pass 2 was reading, innermost first, at most three of it: "A in B in C".
json Words::readings(const std::vector<ReadingAt>& within) const {
    // Within runs from the outermost to the innermost, so it is read backwards. For function,
    // body, statement the parts are the statement and then "the body of the function": two parts
    // from three entries.
    std::vector<json> parts;
    for (std::size_t i = within.size(); i-- > 0;) {
        const ReadingAt& at = within[i];
        if ((at.what == Reading::body || at.what == Reading::parameters) && i > 0) {
            parts.push_back(owned(at.what, within[i - 1]));
            // The owner has already been named together with its body or parameters, so it is
            // passed over.
            --i;
        } else {
            parts.push_back(reading(at));
        }
    }
    // Keeps the two innermost and the outermost: from p0 to p4 there remain p0, p1 and p4.
    if (parts.size() > 3) parts = {parts[0], parts[1], parts.back()};
    // Needs at least one part; pass2 calls this only when the note's list is not empty.
    json words = parts[0];
    // Each turn wraps what there is so far as the inner part, which gives "(A in B) in C".
    for (std::size_t k = 1; k < parts.size(); ++k)
        words = key("reading.in", {{"inner", words}, {"outer", parts[k]}});
    return words;
}

// Identifiers and numbers are named by their kind, since any lexeme of that kind would be accepted
// and there is no text to show.
json expected(std::int32_t c) {
    if (c == LEX_IDENT) return key("code.identifier");
    if (c == LEX_NUMBER) return key("code.number");
    if (c == LEX_END) return key("code.end");
    return sym(c);
}

// The marks of the lexemes pass 2 read, in order: a bad character or a joined "=" is none.
std::int32_t readmark(const std::vector<ScanMark>& scan, std::int64_t read) {
    // Counts from 1, and only marks that gave a lexeme count. With marks a, ?, b the second lexeme
    // read is at place 2, not 1.
    for (std::size_t i = 0; i < scan.size(); ++i)
        if (scan[i].code != 0 && !scan[i].joined && --read == 0) return static_cast<std::int32_t>(i);
    return -1;
}

json Words::pass2(const ErrorNote& note, Pass2Kind kind) const {
    // At the end of the source, or before anything was read, there is no lexeme to point at.
    const std::int32_t mark = note.found == LEX_END || note.read < 1 ? -1 : readmark(scan, note.read);
    json words = json::array();
    // These two kinds have fixed sentences and use nothing of the note, which is why wordsof can
    // ask for them without one.
    if (kind == Pass2Kind::call) {
        words.push_back(key("pass2.call", {{"eq", code("=")}, {"example", code("x = f ( a ) ;")}}));
    } else if (kind == Pass2Kind::nesting) {
        words.push_back(key("pass2.nesting"));
    } else {
        // Starts as an array and goes under "or", so the page can join the alternatives with its
        // own word for it.
        json accepted = json::array();
        for (const std::int32_t c : note.accepted) accepted.push_back(expected(c));
        words.push_back(key("pass2.expect", {{"accepted", {{"or", accepted}}},
                                             {"found", note.found == LEX_END ? key("code.end")
                                                                            : symbol(note.found, mark)}}));
        if (!note.within.empty())
            words.push_back(key("pass2.reading", {{"reading", readings(note.within)}}));
        // For an error after a finished body, this also tells whose body ended and on which line.
        if (kind == Pass2Kind::program && note.endline > 0)
            words.push_back(key("pass2.ended", {{"owner", owned(Reading::body, note.ended)},
                                                {"line", note.endline}}));
    }
    // A bad character gives no lexeme: pass 2 met the one before it once more there.
    if (mark >= 0 && bad(mark + 1))
        words.push_back(key("pass2.still", {{"char", code(marktext(mark + 1))}}));
    return words;
}

}  // namespace

namespace {

// The sentence of message m, the k-th of pass 2's when it is one of them, with its note (null:
// none was made).
json wordsof(const Words& w, const Delivered& m, const ErrorNote* note, std::size_t limit) {
    // Sorts the messages: a sentence is made only for pass 1's errors and for those of pass 2 that
    // have one. Null for the rest, and the message's own text has to do.
    if (m.box) return nullptr;
    if (m.pass == 1) return m.text.compare(0, 5, "Error") == 0 ? w.pass1(limit) : nullptr;
    if (m.pass != 2) return nullptr;
    const Pass2Kind kind = pass2kind(m.text);
    if (kind == Pass2Kind::badchar || kind == Pass2Kind::other) return nullptr;
    if (note) return w.pass2(*note, kind);
    const bool alone = kind == Pass2Kind::call || kind == Pass2Kind::nesting;  // needs no note
    // A stand-alone note for the two fixed sentences. Found is set to the end so that pass2 looks
    // for no mark and adds nothing about a bad character.
    ErrorNote unnoted;
    unnoted.found = LEX_END;
    return alone ? w.pass2(unnoted, kind) : nullptr;
}

// The empty list is static because Words keeps a reference to what is returned; a temporary would
// be gone by then.
const std::vector<ScanMark>& scanof(const RunRecord& r) {
    static const std::vector<ScanMark> none;
    return r.scan ? *r.scan : none;
}

}  // namespace

json errorwords(const RunRecord& r, std::size_t message, std::size_t limit) {
    if (message >= r.messages.size()) return nullptr;
    std::size_t k = 0;  // its place among pass 2's messages, as the notes count
    // Notes are numbered among pass 2's messages alone. With messages of passes 1, 2, 2 the one at
    // place 2 is pass 2's number 1.
    for (std::size_t i = 0; i < message; ++i) k += r.messages[i].pass == 2 ? 1 : 0;
    const ErrorNote* note = nullptr;
    // If several notes belong to one message, the first is taken; allerrorwords keeps to the same
    // rule.
    for (const ErrorNote& n : r.translation.notes)
        if (n.message == k && !note) note = &n;
    return wordsof(Words{r, scanof(r)}, r.messages[message], note, limit);
}

// Gives the same sentences as errorwords for each message in turn, but sorts the notes by message
// beforehand, so they are not searched again for each one.
std::vector<json> allerrorwords(const RunRecord& r, std::size_t limit) {
    std::vector<const ErrorNote*> notes;  // by pass 2's message
    for (const ErrorNote& n : r.translation.notes) {
        // Grown as needed, with null for a message that has no note.
        if (notes.size() <= n.message) notes.resize(n.message + 1, nullptr);
        if (!notes[n.message]) notes[n.message] = &n;
    }
    const Words w{r, scanof(r)};
    std::vector<json> all;
    all.reserve(r.messages.size());
    std::size_t k = 0;
    for (const Delivered& m : r.messages) {
        const ErrorNote* note = m.pass == 2 && k < notes.size() ? notes[k] : nullptr;
        // Counted after the note is taken, so the first message of pass 2 gets number 0.
        if (m.pass == 2) ++k;
        // Null is kept in the list as well, so a sentence has the same place as its message.
        all.push_back(wordsof(w, m, note, limit));
    }
    return all;
}
