// Each file is read into sections, rows and cells (views/handrows.h), both the hand-made one and
// the run's; the sections pair by their headings, the rows of a section are lined up
// (views/rowalign.h) and the cells of each pair compared. A row's number (all.txt's entry,
// tablex.txt's row, the trace's step) counts as right where it is the run's or where it follows
// on from the rows the file has: after a missing row the rest are not all wrong.
#include "views/check.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "precedence/recognizer.h"
#include "run/reports.h"
#include "views/checkwhy.h"
#include "views/handrows.h"
#include "views/names.h"
#include "views/rowalign.h"
#include "views/tracetext.h"

namespace {

using json = nlohmann::json;

constexpr std::size_t kCheckActions = 10'000'000;
constexpr std::size_t kRow = static_cast<std::size_t>(-1);  // a whole row, no cell of it

// What the kind's rows are: the column holding the row's own number (-1: none) and the number
// of the first row, and the fields' names.
struct Layout {
    int numbercol = -1;
    std::int64_t base = 0;
    std::vector<const char*> fields;
};

// The default serves tab and mp: no number column, base 0 and no field names. For mp, cells() then
// counts a column as a field when the run's row has it, while for the kinds with names the names
// set the limit.
Layout layoutof(HandKind k) {
    switch (k) {
        case HandKind::all:
            return {0, 1, {"number", "table", "index"}};
        case HandKind::tablex:
            return {0, 0, {"number", "value"}};
        case HandKind::trace:
            return {0, 1, {"step", "line", "stack", "input", "relation", "action"}};
        case HandKind::tr:
            return {-1, 0, {"first", "second", "third"}};
        default:
            return {};
    }
}

// The whole cell has to be a decimal integer that fits 64 bits: "-7" gives -7, while "", "+7",
// "7x" and an overflowing number give nothing, so such text simply matches no number.
std::optional<std::int64_t> number(const std::string& s) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A row as the file has it, its cells one blank (a trace's one tab) apart.
std::string joined(const HandRow& row) {
    std::string out;
    const char* between = row.written.empty() ? " " : "\t";
    for (std::size_t k = 0; k < row.cells.size(); ++k)
        out.append(k ? between : "").append(row.shown(k));
    return out;
}

Difference at(DiffKind kind, std::string section, std::int32_t row, std::int32_t column,
              std::int32_t line) {
    Difference d;
    d.kind = kind;
    d.section = std::move(section);
    d.row = row;
    d.column = column;
    d.line = line;
    return d;
}

// The pass-1 trace the run's actions give, as --trace writes it.
std::string righttrace(const RunRecord& r) {
    std::string text;
    TraceText trace([&text](std::string_view piece) { text += piece; });
    static const Pass1 idle{};  // the trace's lines read the actions alone
    if (r.actions)
        for (const TraceStep& t : r.actions->steps) trace.step(idle, t);
    trace.flush();
    return text;
}

// The run's own text for a kind, in the form of the file checked, so that checkhand can send both
// through handsections and compare like with like. The tab, mp and tr kinds read the grammar
// through r.grammar, so the record has to hold one.
std::string righttext(const RunRecord& r, HandKind k) {
    switch (k) {
        case HandKind::tab:
            return rendertab(*r.grammar);
        case HandKind::mp:
            return rendermp(*r.grammar);
        case HandKind::tr:
            return rendertr(*r.grammar);
        case HandKind::all:
            return renderall(r.translation);
        case HandKind::tablex:
            return rendertablex(r.translation);
        case HandKind::trace:
            return righttrace(r);
    }
    return {};
}

// The comparison of one file.
class FileCompare {
  public:
    FileCompare(const RunRecord& r, const Whys& whys, HandKind kind)
        : r_(r), whys_(whys), kind_(kind), layout_(layoutof(kind)) {}

    // Differences arise in two rounds: first the file's sections that match none of the run's,
    // then the run's sections in their own order, each missing or compared. `hand` is a copy
    // because its first section may be given an id here; byid points into it, so it must not
    // change after that. `right` needs at least one section, as its front is read.
    void run(FileCheck& out, const std::vector<HandSection>& right, std::vector<HandSection> hand) {
        out_ = &out;
        // Rows before any heading, where the first section's heading is missing, are that
        // section's.
        if (!hand.empty() && hand.front().id.empty() && !right.front().id.empty() &&
            std::none_of(hand.begin(), hand.end(),
                         [&](const HandSection& s) { return s.id == right.front().id; }))
            hand.front().id = right.front().id;
        std::map<std::string, const HandSection*> byid;
        // Only the first section with a given id is compared. A second one, or one whose id the
        // run does not have, gives an extra difference for each row and one for its heading, if it
        // has one. With LU written twice, the rows of the second are extra even where they equal
        // the run's.
        for (const HandSection& s : hand) {
            if (byid.contains(s.id) ||
                !std::any_of(right.begin(), right.end(), [&](auto& x) { return x.id == s.id; })) {
                for (const HandRow& row : s.rows) extrarow(s.id, row);
                if (!s.heading.empty()) extraheading(s);
                continue;
            }
            byid[s.id] = &s;
        }
        for (const HandSection& rs : right) {
            out.rows += rs.rows.size();
            auto at = byid.find(rs.id);
            if (at == byid.end()) {
                missingsection(rs);
                continue;
            }
            section(rs, *at->second);
        }
    }

  private:
    void add(Difference d) { out_->differences.push_back(std::move(d)); }

    // Builds the message key and its parameters for a place. `row` is in the kind's own terms: a
    // matrix index for mp, an offset from PROGRAM for tab, otherwise what rowid gives. A negative
    // `column` means the whole row and picks the key without a cell, member or field.
    Said where(const std::string& section, std::int64_t row, std::int64_t column,
               std::int64_t line) const {
        json p = {{"file", handname(kind_)}, {"line", line}};
        if (!section.empty()) p["section"] = section;
        switch (kind_) {
            case HandKind::mp: {
                const Grammar& g = *r_.grammar;
                p["row"] = symparam(idxsym(g, static_cast<std::int32_t>(row)));
                p["row"]["index"] = row;
                if (column >= 0) {
                    p["col"] = symparam(idxsym(g, static_cast<std::int32_t>(column)));
                    p["col"]["index"] = column;
                    return {"check.where.cell", p};
                }
                return {"check.where.matrixrow", p};
            }
            case HandKind::tab:
                p["set"] = section;
                p["nt"] = symparam(PROGRAM + static_cast<std::int32_t>(row));
                if (column >= 0) {
                    p["place"] = column;
                    return {"check.where.member", p};
                }
                return {"check.where.set", p};
            default:
                p["row"] = row;
                if (column >= 0) {
                    p["field"] = layout_.fields[static_cast<std::size_t>(column)];
                    p["column"] = column;
                }
                static const std::map<HandKind, std::string> kNames = {
                    {HandKind::tr, "triple"},
                    {HandKind::all, "entry"},
                    {HandKind::tablex, "tablerow"},
                    {HandKind::trace, "step"}};
                // A trace step gives check.where.step for the row and check.where.stepfield for
                // one field of it. The kinds without a name here, mp and tab, have returned above,
                // so at() finds the name.
                return {"check.where." + kNames.at(kind_) + (column >= 0 ? "field" : ""), p};
        }
    }

    Said whereline(std::int64_t line) const {
        return {"check.where.line", {{"file", handname(kind_)}, {"line", line}}};
    }

    // An extra row has no counterpart in the run, so its row and column stay -1, the file's line
    // alone tells its place, and it gets no reason.
    void extrarow(const std::string& section, const HandRow& row) {
        Difference d = at(DiffKind::extra, section, -1, -1, row.line);
        d.written = joined(row);
        d.where = whereline(row.line);
        add(std::move(d));
    }
    void extraheading(const HandSection& s) {
        Difference d = at(DiffKind::extra, s.id, -1, -1, s.line);
        d.written = s.heading;
        d.where = whereline(s.line);
        add(std::move(d));
    }
    // One difference stands for the whole section, not one for each row. Where the section has no
    // heading, the number of its rows serves as the right text.
    void missingsection(const HandSection& rs) {
        Difference d = at(DiffKind::missing, rs.id, -1, -1, 0);
        d.right = rs.heading.empty() ? std::to_string(rs.rows.size()) : rs.heading;
        d.where = {"check.where.section",
                   {{"file", handname(kind_)}, {"section", rs.id}, {"rows", rs.rows.size()}}};
        add(std::move(d));
    }

    // The id of row k of a right section in the file's terms (matrix index, entry, step, ...).
    std::int64_t rowid(std::size_t k) const {
        return kind_ == HandKind::tr || kind_ == HandKind::all || kind_ == HandKind::trace
                   ? static_cast<std::int64_t>(k) + 1
                   : static_cast<std::int64_t>(k);
    }

    void section(const HandSection& rs, const HandSection& hs) {
        if (!rs.heading.empty() && hs.heading != rs.heading) {
            Difference d = at(DiffKind::changed, rs.id, -1, -1, hs.line);
            d.written = hs.heading;
            d.right = rs.heading;
            d.where = {"check.where.heading",
                       {{"file", handname(kind_)}, {"section", rs.id}, {"line", hs.line}}};
            // These rows were taken as this section's without a heading, so the heading is missing
            // rather than wrong.
            if (hs.heading.empty()) d.kind = DiffKind::missing;
            add(std::move(d));
        }
        const auto& a = hs.rows;
        const auto& b = rs.rows;
        // The number column is left out of the matching, so an entry numbered 5 by hand can still
        // pair with the run's entry 4 when the other cells agree; cells() judges the number
        // afterwards. The min below keeps the start within a row that has no cells.
        const int from = layout_.numbercol == 0 ? 1 : 0;
        auto same = [&](std::size_t i, std::size_t j) {
            return a[i].cells.size() == b[j].cells.size() &&
                   std::equal(a[i].cells.begin() + std::min<std::size_t>(from, a[i].cells.size()),
                              a[i].cells.end(),
                              b[j].cells.begin() + std::min<std::size_t>(from, b[j].cells.size()));
        };
        // How alike two rows are, for alignrows. A set's members shift when one is left out, so
        // tab counts the longest common sequence; the other kinds have fixed columns and count
        // equal cells at the same place, again without the number.
        auto score = [&](std::size_t i, std::size_t j) {
            if (kind_ == HandKind::tab) return common(a[i].cells, b[j].cells);
            int n = 0;
            for (std::size_t c = from; c < a[i].cells.size() && c < b[j].cells.size(); ++c)
                n += a[i].cells[c] == b[j].cells[c] ? 1 : 0;
            return n;
        };
        // Rows of the file seen so far, extra ones included and missing ones not; base + ordinal
        // is the number that would follow on. If a trace lacks step 2 and numbers its rows 1, 2,
        // 3, the run's step 3 meets ordinal 1, so 1 + 1 = 2 is accepted there.
        std::size_t ordinal = 0;
        for (const RowPair& p : alignrows(a.size(), b.size(), same, score)) {
            if (p.b < 0) {
                extrarow(rs.id, a[static_cast<std::size_t>(p.a)]);
                ++ordinal;
                continue;
            }
            const auto k = static_cast<std::size_t>(p.b);
            if (p.a < 0) {
                Difference d =
                    at(DiffKind::missing, rs.id, static_cast<std::int32_t>(rowid(k)), -1, 0);
                d.right = joined(b[k]);
                d.where = where(rs.id, rowid(k), -1, 0);
                d.why = rowwhy(rs.id, k, kRow);
                add(std::move(d));
                continue;
            }
            const HandRow& hr = a[static_cast<std::size_t>(p.a)];
            if (kind_ == HandKind::tr)
                triplerow(rs.id, k, hr, b[k]);
            else if (kind_ == HandKind::tab)
                members(rs.id, k, hr, b[k]);
            else
                cells(rs.id, k, hr, b[k], layout_.base + static_cast<std::int64_t>(ordinal));
            ++ordinal;
        }
    }

    // A triple is right or wrong as a whole: what the written one is, and why the right one is.
    void triplerow(const std::string& section, std::size_t k, const HandRow& hr,
                   const HandRow& rr) {
        if (hr.cells == rr.cells) return;
        Difference d =
            at(DiffKind::changed, section, static_cast<std::int32_t>(k + 1), -1, hr.line);
        d.written = joined(hr);
        d.right = joined(rr);
        d.where = where(section, d.row, -1, hr.line);
        d.why = rowwhy(section, k, kRow);
        // The written triple is explained too, but only when it is exactly three integers that fit
        // 32 bits; otherwise `codes` goes false and only the right triple's reasons, which come
        // first in d.why, remain.
        std::array<std::int32_t, 3> t{};
        bool codes = hr.cells.size() == 3;
        for (std::size_t c = 0; codes && c < 3; ++c) {
            const auto v = number(hr.cells[c]);
            codes = v && *v >= INT32_MIN && *v <= INT32_MAX;
            if (codes) t[c] = static_cast<std::int32_t>(*v);
        }
        if (codes)
            for (Said& s : whys_.triple(section == "LTR", t)) d.why.push_back(std::move(s));
        add(std::move(d));
    }

    // The length of the longest common subsequence, from two rows of the table: 1 2 3 against 2 3
    // 4 gives 2. After each round the swap puts the finished row in prev, so the answer is read
    // from there, 0 when x or y is empty. Column 0 is never written and stays 0.
    static int common(const std::vector<std::string>& x, const std::vector<std::string>& y) {
        std::vector<int> prev(y.size() + 1, 0), cur(y.size() + 1, 0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            for (std::size_t j = 0; j < y.size(); ++j)
                cur[j + 1] = x[i] == y[j] ? prev[j] + 1 : std::max(prev[j + 1], cur[j]);
            std::swap(prev, cur);
        }
        return prev[y.size()];
    }

    // The cells of a row in place: the row's number checked as said above.
    void cells(const std::string& section, std::size_t k, const HandRow& hr, const HandRow& rr,
               std::int64_t ordinal) {
        const std::size_t n = std::max(hr.cells.size(), rr.cells.size());
        for (std::size_t c = 0; c < n; ++c) {
            const std::string* w = c < hr.cells.size() ? &hr.cells[c] : nullptr;
            const std::string* right = c < rr.cells.size() ? &rr.cells[c] : nullptr;
            // A field left empty is the same written or not (a push has no relation).
            if ((w ? *w : std::string()) == (right ? *right : std::string())) continue;
            // The run's own number has already passed as equal above; this accepts the number that
            // follows on from the file's rows.
            if (w && right && static_cast<int>(c) == layout_.numbercol && number(*w) == ordinal)
                continue;
            // A cell past the named fields is still compared, but gets column -1, so that where()
            // is not asked for a field name that does not exist.
            const bool field =
                !layout_.fields.empty() ? c < layout_.fields.size() : right != nullptr;
            Difference d = at(!right ? DiffKind::extra
                              : !w   ? DiffKind::missing
                                     : DiffKind::changed,
                              section, static_cast<std::int32_t>(rowid(k)),
                              field ? static_cast<std::int32_t>(c) : -1, hr.line);
            if (w) d.written = hr.shown(c);
            if (right) d.right = rr.shown(c);
            if (!right) {  // past the end of the run's row: no cell of the table, and no reason
                d.where = {"check.where.pastrow",
                           {{"file", handname(kind_)}, {"line", hr.line}, {"place", c + 1},
                            {"count", rr.cells.size()}}};
                add(std::move(d));
                continue;
            }
            d.where = field ? where(section, rowid(k), static_cast<std::int64_t>(c), hr.line)
                            : whereline(hr.line);
            d.why = static_cast<int>(c) == layout_.numbercol ? numberwhy() : rowwhy(section, k, c);
            add(std::move(d));
        }
    }

    // The members of a set, lined up as rows are; a member written at another place once.
    void members(const std::string& section, std::size_t k, const HandRow& hr, const HandRow& rr) {
        const auto& a = hr.cells;
        const auto& b = rr.cells;
        std::vector<Difference> found;
        const auto pairs = alignrows(
            a.size(), b.size(), [&](std::size_t i, std::size_t j) { return a[i] == b[j]; },
            [&](std::size_t i, std::size_t j) { return a[i] == b[j] ? 1 : 0; });
        for (const RowPair& p : pairs) {
            if (p.a >= 0 && p.b >= 0 && a[asindex(p.a)] == b[asindex(p.b)]) continue;
            // The place counts from 1: in the run's set where the member is there, else in the
            // written one. With 2 3 4 right, a missing 3 is at place 2.
            Difference d = at(p.a < 0   ? DiffKind::missing
                              : p.b < 0 ? DiffKind::extra
                                        : DiffKind::changed,
                              section, static_cast<std::int32_t>(k),
                              static_cast<std::int32_t>(p.b >= 0 ? p.b + 1 : p.a + 1), hr.line);
            if (p.a >= 0) d.written = a[asindex(p.a)];
            if (p.b >= 0) d.right = b[asindex(p.b)];
            found.push_back(std::move(d));
        }
        // A member both missing at one place and extra at another is one written elsewhere.
        for (Difference& m : found)
            if (m.kind == DiffKind::missing)
                for (Difference& e : found)
                    if (e.kind == DiffKind::extra && e.written == m.right) {
                        // m keeps its place in the run's set. e stops being extra, so a second
                        // missing member with the same text can't claim it, and with both its
                        // texts empty the loop below skips it.
                        m.kind = DiffKind::moved;
                        m.written = e.written;
                        e.kind = DiffKind::changed;
                        e.written.clear();  // taken into m
                        break;
                    }
        const bool left = section == "LU";
        for (Difference& d : found) {
            if (d.kind == DiffKind::changed && d.written.empty() && d.right.empty()) continue;
            d.where = where(section, d.row, d.column, d.line);
            const std::string& shown = d.right.empty() ? d.written : d.right;
            // A member that is no number is asked about as -1. A changed one gets the reasons for
            // the right member first and then those for the written one.
            d.why = whys_.member(left, d.row, number(shown).value_or(-1));
            if (d.kind == DiffKind::changed && !d.written.empty())
                for (Said& s : whys_.member(left, d.row, number(d.written).value_or(-1)))
                    d.why.push_back(std::move(s));
            if (d.kind == DiffKind::moved) d.why.push_back({"check.why.order", {}});
            add(std::move(d));
        }
    }

    std::vector<Said> numberwhy() const {
        return {{"check.why.numbered", {{"file", handname(kind_)}, {"base", layout_.base}}}};
    }

    // Why right row k (and cell c of it, where it is one) is right; `written` the cell written.
    std::vector<Said> rowwhy(const std::string& section, std::size_t k, std::size_t c) const {
        // Here k counts from 0, though the numbers shown for tr, all and trace start at 1. A
        // triple past the end of the grammar's list gets no reason, nor does a whole matrix row,
        // since the matrix is explained cell by cell.
        switch (kind_) {
            case HandKind::mp:
                if (c == kRow) return {};
                return whys_.cell(static_cast<std::int32_t>(k), static_cast<std::int32_t>(c));
            case HandKind::tr: {
                const bool left = section == "LTR";
                const auto& list = left ? r_.grammar->ltr : r_.grammar->rtr;
                if (k >= list.size()) return {};
                const triple& t = list[k];
                return whys_.triple(left, {t.first, t.second, t.third});
            }
            case HandKind::all:
                return whys_.entry(k);
            case HandKind::tablex:
                // The table's number is the first character of the section's id, so an id starting
                // with 3 gives 3; an empty id gives 0.
                return whys_.tablerow(section.empty() ? 0 : section[0] - '0', k);
            case HandKind::trace:
                return whys_.step(k);
            default:
                return {};
        }
    }

    const RunRecord& r_;
    const Whys& whys_;
    HandKind kind_;
    Layout layout_;
    FileCheck* out_ = nullptr;
};

}  // namespace

// The worst file decides: 2 for unreadable, 1 for differing, 0 otherwise or with no files. One
// differing and one unreadable file give 2.
int CheckResult::status() const {
    int s = 0;
    for (const FileCheck& f : files)
        s = std::max(s, f.status == FileCheck::Status::unreadable ? 2
                        : f.status == FileCheck::Status::differs  ? 1
                                                                  : 0);
    return s;
}

std::size_t CheckResult::differences() const {
    std::size_t n = 0;
    for (const FileCheck& f : files) n += f.differences.size();
    return n;
}

// Only widens the request: lines are asked for in each case, the scan and the actions for a trace.
// The max keeps a caller's larger number: 5 becomes 10,000,000, while 20,000,000 stays.
RecordRequest checkrequest(RecordRequest want, bool trace) {
    want.lines = true;
    if (trace) {
        want.scan = true;
        want.actions = std::max(want.actions, kCheckActions);
    }
    return want;
}

// The results come in the order of kHandFiles, whatever order the files are given in, and the
// break ending the inner loop leaves out a second file of the same kind. A file without text is
// marked unreadable, with its error passed on, and not compared. The reasons are built once and
// serve all the comparisons.
CheckResult checkhand(const RunRecord& record, const std::vector<HandText>& given) {
    CheckResult result;
    const Whys whys(record);
    for (const HandName& h : kHandFiles)
        for (const HandText& g : given) {
            if (g.kind != h.kind) continue;
            FileCheck& f = result.files.emplace_back();
            f.kind = h.kind;
            if (!g.text) {
                f.status = FileCheck::Status::unreadable;
                f.error = g.error;
                break;
            }
            FileCompare(record, whys, h.kind)
                .run(f, handsections(h.kind, righttext(record, h.kind)),
                     handsections(h.kind, *g.text));
            if (!f.differences.empty()) f.status = FileCheck::Status::differs;
            break;
        }
    return result;
}

const char* handname(HandKind k) {
    for (const HandName& h : kHandFiles)
        if (h.kind == k) return h.name;
    return "";
}

// The value is the index, so the names must stand in the order of DiffKind; statusname has the
// same rule for its enum.
const char* diffname(DiffKind k) {
    static constexpr const char* kNames[] = {"changed", "missing", "extra", "moved"};
    return kNames[static_cast<int>(k)];
}

const char* statusname(FileCheck::Status s) {
    static constexpr const char* kNames[] = {"agrees", "differs", "unreadable"};
    return kNames[static_cast<int>(s)];
}
