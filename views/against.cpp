// Two runs compared (see against.h). Every sequence is compared as a sequence of small numbers,
// one per distinct text, by the Wu-Manber-Myers O(NP) difference of the dtl library; within a
// run of deletions and additions the first ones pair up as changed, the rest stay removed or
// added.
#include "views/against.h"

#include <dtl/dtl.hpp>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/sourcelines.h"
#include "views/names.h"
#include "views/rowalign.h"
#include "views/textout.h"

namespace {

// The position here is the list number used throughout: entriesof fills e[0] to e[7] in this
// order, and kStageOf and Comparison::marks are indexed by it, so a change of order has to be made
// in all of them.
constexpr const char* kLists[kComparedLists] = {"stream",  "tab3",   "tab4", "trace",
                                                "postfix", "triads", "asm",  "messages"};
// Lists 1 and 2, the two tables, share stage 1, so their differences add up in one count.
constexpr std::size_t kStageOf[kComparedLists] = {0, 1, 1, 2, 3, 4, 5, 6};
constexpr const char* kStageNames[kStages] = {"lexemes", "tables", "steps",   "entries",
                                              "triads",  "asm",    "messages"};
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// One small number per distinct text.
class Interner {
  public:
    // The size is read before the insertion, so new texts get 0, 1, 2 and so on, while a known
    // text keeps the number it has.
    int id(std::string_view text) {
        return ids_.try_emplace(text, static_cast<int>(ids_.size())).first->second;
    }

  private:
    // The keys are views, not copies: a text given to id must stay in place, unchanged, for as
    // long as the interner is asked for numbers.
    std::unordered_map<std::string_view, int> ids_;
};

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Of a run of n deletions and m additions, the first ones pair up, one with one.
Pairs inorder(const std::vector<std::size_t>& gone, const std::vector<std::size_t>& come) {
    Pairs out;
    for (std::size_t k = 0; k < std::min(gone.size(), come.size()); ++k) out.emplace_back(k, k);
    return out;
}

// The alignment of a and b: f(change, i, j) for each entry of either, in order, i in a and j
// in b (kNoEntry where there is none); `pairup` says which of a run of deletions and additions
// are changes of one another (indices into the run's, increasing).
template <class F, class P = decltype(inorder)>
void align(const std::vector<int>& a, const std::vector<int>& b, F f, P pairup = inorder) {
    std::vector<std::size_t> gone, come;  // a run of deletions and additions
    // Reports the run gathered so far and empties it. Before each pair come the entries it skips,
    // removed ones first. With gone {4, 5, 6}, come {7, 8} and the one pair (1, 0) it reports 4
    // removed, 5 changed to 7, 6 removed, 8 added. Pairs that did not increase on both sides would
    // report entries twice or out of order.
    const auto settle = [&] {
        std::size_t k = 0, l = 0;
        for (const auto& [pk, pl] : pairup(gone, come)) {
            for (; k < pk; ++k) f(LineChange::removed, gone[k], kNoEntry);
            for (; l < pl; ++l) f(LineChange::added, kNoEntry, come[l]);
            f(LineChange::changed, gone[k++], come[l++]);
        }
        for (; k < gone.size(); ++k) f(LineChange::removed, gone[k], kNoEntry);
        for (; l < come.size(); ++l) f(LineChange::added, kNoEntry, come[l]);
        gone.clear();
        come.clear();
    };
    // With one side empty there is nothing to match, so the other side is a single run and the
    // library is not called.
    if (a.empty() || b.empty()) {
        for (std::size_t i = 0; i < a.size(); ++i) gone.push_back(i);
        for (std::size_t j = 0; j < b.size(); ++j) come.push_back(j);
        return settle();
    }
    dtl::Diff<int, std::vector<int>> diff(a, b);
    diff.compose();
    for (const auto& [elem, info] : diff.getSes().getSequence()) {
        (void)elem;
        // The library counts entries from 1. For a deletion only i is used and for an addition
        // only j, since the other side has no entry there.
        const auto i = static_cast<std::size_t>(info.beforeIdx - 1);
        const auto j = static_cast<std::size_t>(info.afterIdx - 1);
        if (info.type == dtl::SES_DELETE) {
            gone.push_back(i);
        } else if (info.type == dtl::SES_ADD) {
            come.push_back(j);
        } else {
            // An entry common to both closes the run before it is reported itself, so a changed
            // pair never reaches across an equal entry.
            settle();
            f(LineChange::same, i, j);
        }
    }
    // A run that reaches the end has no common entry after it to close it, and would be lost
    // without this call.
    settle();
}

struct Entry {
    std::int32_t line = 0;
    std::string text;
};
using Entries = std::array<std::vector<Entry>, kComparedLists>;

// Row i of table 3 by its name (a row is made when asked for).
std::string identname(const Translation& p, std::size_t i) {
    const idd row = p.tab3[i];
    return std::string(row.name.view());
}

// What a lexeme reference names, as the run's tables write it: a jump target as @N, a receiving
// variable as ->NAME.
std::string refname(const Translation& p, lexref r) {
    // A negative index turns into a huge number here, so i may be used only where `in` holds.
    const auto i = static_cast<std::size_t>(r.index);
    const bool in = r.index >= 0;
    switch (r.table) {
        case 0:
            return "@" + std::to_string(r.index);
        case 1:
            // From 300 on the index is itself the code handed to symbolname; below that it is a
            // position in tab1, whose value is handed over.
            if (r.index >= 300) return symbolname(r.index);
            return in && i < p.tab1.size() ? symbolname(p.tab1[i]) : "?";
        case 2:
            return in && i < p.tab2.size() ? p.tab2[i].name : "?";
        case 3:
            return in && i < p.tab3.size() ? identname(p, i) : "?";
        case 4:
            return in && i < p.tab4.size() ? std::to_string(p.tab4[i]) : "?";
        case 5:
            return "->" + (in && i < p.tab3.size() ? identname(p, i) : "?");
        default:
            return std::to_string(r.table) + ":" + std::to_string(r.index);
    }
}

// Entries without a recorded line get 0, which puts them in the group that belongs to no source
// line.
std::int32_t lineat(const std::vector<std::int32_t>& lines, std::size_t i) {
    return i < lines.size() ? lines[i] : 0;
}

// A lexeme of the stream by its position.
std::string lexemeat(const Translation& p, std::int32_t pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) < p.lexemes.size()
               ? refname(p, p.lexemes[static_cast<std::size_t>(pos)])
               : "?";
}

void translationentries(const RunRecord& r, Entries& e) {
    const Translation& p = r.translation;
    // A run translated without lines gets these empty records, so lineat answers 0 for all its
    // stream, postfix and triad entries.
    static const StreamLines none;
    const StreamLines& lines = p.lines ? *p.lines : none;
    // A table row stands on the line of the first lexeme that names it.
    std::vector<std::int32_t> row3(p.tab3.size(), -1), row4(p.tab4.size(), -1);
    for (std::size_t i = 0; i < p.lexemes.size(); ++i) {
        const lexref x = p.lexemes[i];
        const std::int32_t line = lineat(lines.lexemes, i);
        e[0].push_back({line, refname(p, x)});
        // Lexemes of tables other than 3 and 4 also bind row4 here; the condition below turns them
        // away before rows is touched. A row still at -1 has not been named yet, so only the first
        // lexeme sets its line.
        auto& rows = x.table == 3 ? row3 : row4;
        if ((x.table == 3 || x.table == 4) && x.index >= 0 &&
            static_cast<std::size_t>(x.index) < rows.size() &&
            rows[static_cast<std::size_t>(x.index)] < 0)
            rows[static_cast<std::size_t>(x.index)] = line;
    }
    for (std::size_t i = 0; i < p.tab3.size(); ++i) {
        const idd row = p.tab3[i];
        e[1].push_back({std::max(row3[i], 0), std::string(row.name.view()) + " " +
                                                  std::to_string(row.value) + " " +
                                                  std::to_string(row.isfunc)});
    }
    for (std::size_t i = 0; i < p.tab4.size(); ++i)
        e[2].push_back({std::max(row4[i], 0), std::to_string(p.tab4[i])});
    // Entries are compared by text alone, so a jump target differs once the code before it grows,
    // as @12 against @14, even on an unchanged source line.
    for (std::size_t i = 0; i < p.postfix.size(); ++i)
        e[4].push_back({lineat(lines.postfix, i), refname(p, p.postfix[i])});
    for (std::size_t i = 0; i < p.triads.size(); ++i) {
        const triad& t = p.triads[i];
        // The operands are stream positions, written as the names they lead to. A triad whose
        // lexemes merely moved along the stream therefore still compares equal.
        e[5].push_back({lineat(lines.triads, i), lexemeat(p, t.result) + " = " +
                                                     lexemeat(p, t.left) + " " + lexemeat(p, t.op) +
                                                     " " + lexemeat(p, t.right)});
    }
}

// A pass-1 action as its trace line gives it, without the step and the stack: the input, the
// relation and the action.
std::string steptext(const TraceStep& s) {
    std::string t = s.action == TraceAction::end ? "end" : symbolname(s.input);
    if (s.relation != kNoRelation) t.append(" ").append(std::to_string(s.relation));
    t.append(" ").append(actionname(s));
    if (s.action == TraceAction::reduce) t.append(" ").append(std::to_string(s.rule));
    return t;
}

// Brings a run into the eight lists. What a run does not have, such as a trace or an assembler
// text, leaves its list empty, so if only the other run has it, all of its entries there come out
// as added or removed.
Entries entriesof(const RunRecord& r) {
    Entries e;
    translationentries(r, e);
    if (r.actions)
        for (const TraceStep& s : r.actions->steps) e[3].push_back({s.line, steptext(s)});
    if (r.asmwritten && r.asmout) {
        const std::vector<std::string_view> lines = platform::sourcelines(r.asmout->text);
        for (std::size_t i = 0; i < lines.size(); ++i)
            e[6].push_back({lineat(r.asmout->lines, i), std::string(lines[i])});
    }
    for (const Delivered& m : r.messages) e[7].push_back({m.line, m.text});
    return e;
}

// Each list's entries by source line (0: none; a line past the text counts as its last).
using ByLine = std::vector<std::vector<std::size_t>>;
std::array<ByLine, kComparedLists> bylines(const Entries& e, std::size_t nlines) {
    std::array<ByLine, kComparedLists> out;
    for (std::size_t l = 0; l < kComparedLists; ++l) {
        out[l].resize(nlines + 1);
        for (std::size_t i = 0; i < e[l].size(); ++i) {
            const auto line = static_cast<std::size_t>(std::max(e[l][i].line, 0));
            // Positions are added in increasing order, so each group keeps the order of its list,
            // which align relies on.
            out[l][std::min(line, nlines)].push_back(i);
        }
    }
    return out;
}

// One run made ready for comparelines: `lines` holds positions into `entries`, so it is built
// after them and is valid only while they stay as they are.
struct Side {
    Entries entries;
    std::array<ByLine, kComparedLists> lines;
};

// One aligned pair of lines, list by list, into `c`.
void compareline(const AlignedLine& at, const Side& now, const Side& old, Interner& ids,
                 Comparison& c) {
    // Static because pick returns a reference, which has to outlive the call.
    static const std::vector<std::size_t> none;
    LineDifference d{at, {}};
    for (std::size_t l = 0; l < kComparedLists; ++l) {
        const auto pick = [l](const Side& s, std::int32_t line, bool there) -> const auto& {
            // A removed line has 0 as its new number and an added one 0 as its old number. Without
            // this test such a line would take group 0, the entries without a line, which are
            // compared once on their own.
            return there ? s.lines[l][static_cast<std::size_t>(line)] : none;
        };
        const auto& b = pick(now, at.now, at.change != LineChange::removed);
        const auto& a = pick(old, at.old, at.change != LineChange::added);
        // The old run goes first into align, so that what only it has comes out as removed.
        std::vector<int> ia, ib;
        for (std::size_t i : a) ia.push_back(ids.id(old.entries[l][i].text));
        for (std::size_t j : b) ib.push_back(ids.id(now.entries[l][j].text));
        align(ia, ib, [&](LineChange change, std::size_t i, std::size_t j) {
            if (change == LineChange::same) return;
            // A changed pair counts once, not as a removal and an addition. What was removed has
            // no entry in the new run to mark, so it goes to `gone` with its old line and text;
            // the others are marked at their position in the new list.
            ++d.counts[kStageOf[l]];
            if (change == LineChange::removed)
                c.gone.push_back({l, at.old, old.entries[l][a[i]].text});
            else
                c.marks[l].push_back(
                    {b[j], change == LineChange::changed,
                     change == LineChange::changed ? old.entries[l][a[i]].text : ""});
        });
    }
    // A line whose text is the same is listed only if some stage differs, while a changed, added
    // or removed line is listed even with all counts at zero.
    bool any = at.change != LineChange::same;
    for (std::int64_t n : d.counts) any = any || n != 0;
    if (any) c.differences.push_back(d);
}

// How many words (blank-separated) two lines share, in order.
std::size_t sharedwords(std::string_view x, std::string_view y, Interner& ids) {
    const auto words = [&ids](std::string_view t) {
        std::vector<int> out;
        for (std::size_t at = 0; at < t.size();) {
            const std::size_t b = t.find_first_not_of(" \t", at);
            if (b == std::string_view::npos) break;
            // The last word has no blank after it: the search then gives npos, which the minimum
            // cuts to the end of the text.
            const std::size_t e = std::min(t.find_first_of(" \t", b), t.size());
            out.push_back(ids.id(t.substr(b, e - b)));
            at = e;
        }
        return out;
    };
    const std::vector<int> a = words(x), b = words(y);
    if (a.empty() || b.empty()) return 0;
    dtl::Diff<int, std::vector<int>> diff(a, b);
    // Only the length of the difference is needed here, so the library is spared building the edit
    // script.
    diff.onOnlyEditDistance();
    diff.compose();
    // The distance counts insertions and deletions, so a shared word is in both lengths and in no
    // edit. For "x = a + b" and "x = a + c + b" it is (5 + 7 - 2) / 2 = 5 words.
    return static_cast<std::size_t>(
        (static_cast<long long>(a.size() + b.size()) - diff.getEditDistance()) / 2);
}

// Of a run of removed and added lines, the pairs that share the most words in all (each pair
// sharing some), in order; a long run pairs in order.
Pairs likelines(const std::vector<std::size_t>& gone, const std::vector<std::size_t>& come,
                const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
                Interner& ids) {
    // Each pair weighed costs a difference of words, so the product of the run lengths is bounded:
    // 128 by 128 lines are still weighed, 128 by 129 are paired in order.
    constexpr std::size_t kMostCells = 1 << 14;
    const std::size_t n = gone.size(), m = come.size();
    if (n == 0 || m == 0 || n * m > kMostCells) return inorder(gone, come);
    return bestpairs(n, m, [&](std::size_t k, std::size_t l) {
        // k and l count within the run; gone[k] and come[l] turn them into positions in the texts.
        return static_cast<int>(sharedwords(a[gone[k]], b[come[l]], ids));
    });
}

// Both sides of a comparison must be numbered by the same interner, or equal texts would get
// different numbers.
std::vector<int> idsof(const std::vector<std::string_view>& texts, Interner& ids) {
    std::vector<int> out;
    out.reserve(texts.size());
    for (std::string_view t : texts) out.push_back(ids.id(t));
    return out;
}

// The outputs line by line, when both runs ran the program.
void compareoutputs(const RunRecord& now, const RunRecord& old, Comparison& c) {
    // If either run has no execution, `outputs` keeps its initial value and no line is compared;
    // with both, it is set even when the outputs agree.
    if (!now.execution || !old.execution) return;
    c.outputs = true;
    const auto b = platform::sourcelines(now.execution->output);
    const auto a = platform::sourcelines(old.execution->output);
    Interner ids;
    const std::vector<int> ia = idsof(a, ids), ib = idsof(b, ids);
    align(ia, ib, [&](LineChange change, std::size_t i, std::size_t j) {
        if (change != LineChange::same) ++c.outputdiffer;
        // A removed line has no j to read, so its text comes from the old output; in the other
        // cases the new output has it.
        const std::string text(change == LineChange::removed ? a[i] : b[j]);
        c.output.push_back({change, text, change == LineChange::changed ? std::string(a[i]) : ""});
    });
}

}  // namespace

const char* linechangename(LineChange c) {
    // Indexed by the value of the enumerator, so the names must stay in the order of LineChange.
    static constexpr const char* kNames[] = {"same", "changed", "added", "removed"};
    return kNames[static_cast<int>(c)];
}
// The number is not checked here or in the two functions below: a list must be under
// kComparedLists, a stage under kStages.
const char* comparedlist(std::size_t list) {
    return kLists[list];
}
std::size_t stageof(std::size_t list) {
    return kStageOf[list];
}
const char* stagename(std::size_t stage) {
    return kStageNames[stage];
}

// Aligns the source lines first, then compares what each aligned pair of lines produced. An entry
// is thus matched only against entries of the corresponding old line, and a line inserted above
// does not disturb those below it.
Comparison comparerecords(const RunRecord& now, const RunRecord& old) {
    Comparison c;
    c.oldname = std::filesystem::path(old.srcname).filename().string();
    c.oldtranslated = old.translated();
    const std::vector<std::string_view> b = platform::sourcelines(now.source());
    const std::vector<std::string_view> a = platform::sourcelines(old.source());
    c.oldlines.assign(a.begin(), a.end());
    // One interner serves lines, words and entries alike. Only the equality of numbers matters, so
    // it makes no difference which side is numbered first.
    Interner ids;
    align(
        idsof(a, ids), idsof(b, ids),
        [&](LineChange change, std::size_t i, std::size_t j) {
            // Positions from 0 become line numbers from 1, which leaves 0 free to say that this
            // side has no such line.
            c.lines.push_back({j == kNoEntry ? 0 : static_cast<std::int32_t>(j + 1),
                               i == kNoEntry ? 0 : static_cast<std::int32_t>(i + 1), change});
        },
        [&](const std::vector<std::size_t>& gone, const std::vector<std::size_t>& come) {
            return likelines(gone, come, a, b, ids);
        });
    Side sn{entriesof(now), {}}, so{entriesof(old), {}};
    // Each side is grouped by the line count of its own text, so the line numbers in c.lines
    // always find a group.
    sn.lines = bylines(sn.entries, b.size());
    so.lines = bylines(so.entries, a.size());
    for (const AlignedLine& at : c.lines) compareline(at, sn, so, ids, c);
    // No aligned pair asks for group 0, so the entries without a line get this comparison of their
    // own.
    compareline({0, 0, LineChange::same}, sn, so, ids, c);
    compareoutputs(now, old, c);
    return c;
}

void putcomparison(TextOut& o, const Comparison& c) {
    // Source texts and entries are written with cp1251, fixed names and the program's output with
    // str. The braces are written by hand, so each one opened here needs its close further down.
    o.raw("{").key("old").raw("{").key("name").cp1251(c.oldname).raw(",").key("lines");
    o.list(c.oldlines.size(), [&](std::size_t i) { o.cp1251(c.oldlines[i]); });
    o.raw(",\"translated\":").boolean(c.oldtranslated).raw("},").key("lines");
    o.list(c.lines.size(), [&](std::size_t i) {
        o.ch('[').num(c.lines[i].now).ch(',').num(c.lines[i].old).ch(',');
        o.str(linechangename(c.lines[i].change)).ch(']');
    });
    o.raw(",").key("differences");
    o.list(c.differences.size(), [&](std::size_t i) {
        const LineDifference& d = c.differences[i];
        o.raw("{").key("now").num(d.line.now).raw(",").key("old").num(d.line.old);
        o.raw(",").key("change").str(linechangename(d.line.change)).raw(",").key("counts").ch('{');
        for (std::size_t s = 0; s < kStages; ++s) {
            if (s) o.ch(',');
            o.key(kStageNames[s]).num(d.counts[s]);
        }
        o.raw("}}");
    });
    o.raw(",").key("marks").ch('{');
    for (std::size_t l = 0; l < kComparedLists; ++l) {
        if (l) o.ch(',');
        o.key(kLists[l]);
        o.list(c.marks[l].size(), [&](std::size_t i) {
            const EntryMark& m = c.marks[l][i];
            // A changed entry is written with three elements, the last being its old text, and an
            // added one with two.
            o.ch('[').num(static_cast<std::int64_t>(m.index)).ch(',');
            if (m.changed)
                o.str("changed").ch(',').cp1251(m.was);
            else
                o.str("added");
            o.ch(']');
        });
    }
    o.raw("},").key("gone");
    o.list(c.gone.size(), [&](std::size_t i) {
        o.ch('[').str(kLists[c.gone[i].list]).ch(',').num(c.gone[i].oldline).ch(',');
        o.cp1251(c.gone[i].text).ch(']');
    });
    o.raw(",").key("output");
    if (!c.outputs) {
        // The brace closes the outer object, so the early return still leaves complete JSON.
        o.raw("null}");
        return;
    }
    o.raw("{\"differ\":").num(c.outputdiffer).raw(",").key("lines");
    o.list(c.output.size(), [&](std::size_t i) {
        const OutputLine& l = c.output[i];
        o.ch('[').str(linechangename(l.change)).ch(',').str(l.text);
        // Only a changed line has a third element, the old text; for a removed line the second
        // element is already the old one.
        if (l.change == LineChange::changed) o.ch(',').str(l.was);
        o.ch(']');
    });
    o.raw("}}");
}
