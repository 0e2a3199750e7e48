// The stage page's data from the run and its stage record, as JSON (see report/DATA.md), and
// the page itself: page.html with page.css, the data and page.js put in at its markers.
#include "stage/page.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "grammar/why.h"
#include "platform/encoding.h"
#include "platform/textreader.h"
#include "shell/version.h"
#include "stage/listing.h"
#include "stage/names.h"

// Builds one HTML page from a finished run. pagedata gathers the sections, mostly one helper each,
// into a single JSON object, and renderpage puts that text, the CSS and the JavaScript into the
// template. The run is only read, but the assembly comes back from asm.asm on disk, so the page
// must be made while that file is still the one this run wrote. Source lines come from the
// LineTable, whose vectors run parallel to the tables of pass 2: entry i of a table has its line
// at position i.
extern const std::string_view kPageAssets[];  // page.html, page.css, page.js

namespace {

using nlohmann::json;

// A negative index becomes 0, since the cast alone would make it a huge one; the upper end is left
// to the caller.
std::size_t at(std::int32_t i) {
    return static_cast<std::size_t>(std::max(i, 0));
}

// A position for which no line was noted gives 0.
std::int32_t lineof(const std::vector<std::int32_t>& v, std::size_t pos) {
    return pos < v.size() ? v[pos] : 0;
}

json messages(const Run& r) {
    json out = json::array();
    auto add = [&out](const std::vector<Message>& list, int pass) {
        // The text is converted because JSON strings must be UTF-8.
        for (const Message& m : list)
            out.push_back({{"text", platform::cp1251_to_utf8(m.text)},
                           {"line", m.line},
                           {"pass", pass},
                           {"box", m.box}});
    };
    add(r.pass1.messages, 1);
    // translaterun shows this box itself, so it is not among pass 1's messages; it goes in between
    // the two passes, with pass 0 for the run.
    if (r.pass1.errflag != 0)
        out.push_back({{"text", "Sintaksis Error!"}, {"line", 0}, {"pass", 0}, {"box", true}});
    add(r.pass2.messages, 2);
    out.push_back({{"text", "Finich!"}, {"line", 0}, {"pass", 0}, {"box", true}});
    return out;
}

json grammar(const Grammar& g) {
    json rules = json::array(), sets = json::array(), ltr = json::array(), rtr = json::array();
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        json rhs = json::array();
        // Cell 0 of a rule holds its left-hand side, so the right-hand side is cells 1 to rulelen.
        for (std::int32_t j = 1; j <= g.rulelen[at(r)]; ++j) rhs.push_back(g.rules[at(r)][at(j)]);
        rules.push_back({{"number", r}, {"lhs", g.rules[at(r)][0]}, {"rhs", rhs}});
    }
    for (std::int32_t k = 0; k <= g.lastnt; ++k) {
        const nterm& n = g.nterms[at(k)];
        // The count is clamped before it serves as an iterator offset: -1 gives an empty list and
        // 150 gives 101 symbols.
        std::vector<std::int32_t> lu(n.lu.begin(),
                                     n.lu.begin() + std::clamp(g.lrcount[at(k)].nlu, 0, 101));
        std::vector<std::int32_t> ru(n.ru.begin(),
                                     n.ru.begin() + std::clamp(g.lrcount[at(k)].nru, 0, 101));
        sets.push_back({{"nt", n.sym}, {"lu", lu}, {"ru", ru}});
    }
    // nltr and nrtr are counts, while lastrule and lastnt are last indices, hence < here and <=
    // above.
    for (std::int32_t t = 0; t < g.nltr; ++t)
        ltr.push_back({g.ltr[at(t)].first, g.ltr[at(t)].second, g.ltr[at(t)].third});
    for (std::int32_t t = 0; t < g.nrtr; ++t)
        rtr.push_back({g.rtr[at(t)].first, g.rtr[at(t)].second, g.rtr[at(t)].third});
    return {{"rules", rules}, {"sets", sets}, {"ltr", ltr}, {"rtr", rtr}};
}

// Returns the matrix and fills `why` in the same walk. The matrix has a cell for every pair, but
// `why` is sparse: it has an entry [i, j, reasons] just for the cells that whycell explains.
json relations(const Grammar& g, json& why) {
    static constexpr const char* kKinds[] = {"equal", "less", "greater", "ltr", "rtr"};
    json matrix = json::array();
    why = json::array();
    for (std::int32_t i = 0; i <= g.lastsym; ++i) {
        json row = json::array();
        for (std::int32_t j = 0; j <= g.lastsym; ++j) {
            row.push_back(relation(g, i, j));
            const std::vector<CellReason> reasons = whycell(g, i, j);
            if (reasons.empty()) continue;
            json list = json::array();
            for (const CellReason& c : reasons) {
                // c.kind indexes kKinds, so the names must stay in the order of CellReason's
                // kinds.
                json e = {{"kind", kKinds[c.kind]}};
                // Rule 0 is a real rule, so a negative number marks "no rule"; for the
                // nonterminal, 0 marks "none". Absent values get no key.
                if (c.rule >= 0) e["rule"] = c.rule;
                if (c.nt != 0) e["nt"] = c.nt;
                if (c.kind == CellReason::ltr || c.kind == CellReason::rtr)
                    e["triple"] = {c.settles.first, c.settles.second, c.settles.third};
                list.push_back(e);
            }
            why.push_back({i, j, list});
        }
        matrix.push_back(row);
    }
    return matrix;
}

json lexemes(const Pass2& p, const LineTable& lines) {
    json keywords = json::array(), delims = json::array(), idents = json::array(),
         numbers = json::array(), stream = json::array();
    // lasttab1 and lasttab2 are last indices, so -1 means an empty table; the size test stops the
    // walk if the index runs past the vector.
    for (std::int32_t i = 0; i <= p.lasttab1 && at(i) < p.tab1.size(); ++i)
        keywords.push_back(symbolname(p.tab1[at(i)]));
    for (std::int32_t i = 0; i <= p.lasttab2 && at(i) < p.tab2.size(); ++i)
        delims.push_back(
            {{"name", p.tab2[at(i)].name}, {"code", std::string(1, p.tab2[at(i)].code)}});
    for (std::size_t i = 0; i < existing(p.tab3, p.ntab3); ++i)
        idents.push_back(
            {{"name", p.tab3[i].name}, {"value", p.tab3[i].value}, {"isfunc", p.tab3[i].isfunc}});
    for (std::size_t i = 0; i < existing(p.tab4, p.ntab4); ++i) numbers.push_back(p.tab4[i]);
    // Each lexeme is [table, index, source line].
    for (std::size_t i = 0; i < existing(p.lexemes, p.nlex); ++i)
        stream.push_back({p.lexemes[i].table, p.lexemes[i].index, lineof(lines.lexemes, i)});
    return {{"keywords", keywords},
            {"delimiters", delims},
            {"identifiers", idents},
            {"numbers", numbers},
            {"stream", stream}};
}

json trace(const TraceRecord* t) {
    static constexpr const char* kActions[] = {"push",    "shift", "reduce",
                                               "restore", "error", "end"};
    json actions = json::array();
    // Without a record the section keeps the same keys, so pagedata can still read its "cut".
    if (!t) return {{"total", 0}, {"cut", false}, {"actions", actions}};
    for (const TraceStep& s : t->steps()) {
        json pushed = json::array();
        // `pushed` has two fixed cells with 0 for none, so the list holds zero to two symbols.
        for (std::int32_t c : s.pushed)
            if (c != 0) pushed.push_back(c);
        // A named error such as "Error2" replaces the plain word. Otherwise the enum value is the
        // index, so kActions must follow the order of TraceAction.
        const char* action = s.action == TraceAction::error && s.error
                                 ? s.error
                                 : kActions[static_cast<int>(s.action)];
        // An end step has no input symbol and some steps had no relation to decide them; both
        // become null, which no code or relation can be mistaken for. The rule is 0 for anything
        // but a reduce.
        actions.push_back({s.line, s.action == TraceAction::end ? json() : json(s.input),
                           s.relation == kNoRelation ? json() : json(s.relation), action,
                           s.action == TraceAction::reduce ? s.rule : 0, s.keep, pushed});
    }
    // The record counts steps beyond its limit without keeping them: 5 steps with a limit of 2
    // give a total of 5, 2 kept, and a cut.
    const bool cut = t->total() > static_cast<std::int64_t>(t->steps().size());
    return {{"total", t->total()}, {"cut", cut}, {"actions", actions}};
}

json postfix(const Pass2& p, const LineTable& lines, std::size_t limit) {
    json entries = json::array();
    const std::size_t n = existing(p.postfix, p.npostfix);
    for (std::size_t i = 0; i < std::min(n, limit); ++i)
        entries.push_back({p.postfix[i].table, p.postfix[i].index, lineof(lines.postfix, i)});
    // The total is the full count even when entries are left out; exactly `limit` entries are not
    // a cut.
    return {{"total", n}, {"cut", n > limit}, {"entries", entries}};
}

json triads(const Pass2& p, const LineTable& lines) {
    json out = json::array();
    for (std::size_t i = 0; i < existing(p.triads, p.ntriads); ++i) {
        const triad& t = p.triads[i];
        out.push_back({t.result, t.left, t.op, t.right, lineof(lines.triads, i)});
    }
    return out;
}

json temps(const Pass2& p) {
    json out = json::array();
    for (std::size_t i = 0; i < existing(p.tab3, p.ntab3); ++i)
        if (!p.tab3[i].name.empty() && p.tab3[i].name[0] == 'T') out.push_back(p.tab3[i].name);
    return out;
}

json assembly(const Run& r, const LineTable& lines, std::size_t limit) {
    json out = json::array();
    std::size_t total = 0;
    // After an error the run puts no asm.asm in place, so one found in the directory would be from
    // an earlier run.
    if (r.errflag == 0) {
        platform::TextReader file;
        file.assign(outpath(r, "asm.asm").string());
        file.reset();
        const std::string_view text = *file.text();
        // `total` is both the line's position in asmlines and the count, so the loop goes on past
        // the limit to count the rest.
        for (std::size_t from = 0; from < text.size(); ++total) {
            std::size_t end = text.find("\r\n", from);
            // The last line may lack its line end. "a\r\nb" gives "a" from 0 to 1, then "b" from 3
            // to 4; `from` becomes 6 and the loop stops at two lines. A text ending in "\r\n" adds
            // no empty line.
            if (end == std::string_view::npos) end = text.size();
            if (total < limit)
                out.push_back({text.substr(from, end - from), lineof(lines.asmlines, total)});
            from = end + 2;
        }
    }
    return {{"total", total}, {"cut", total > limit}, {"lines", out}};
}

json ops() {
    // Every inner pair starts with a string, so the braces make one object keyed by the operator's
    // name, not an array of pairs.
    return {{"$Pri", "="},   {"$Plu", "+"},   {"$Min", "-"}, {"$Mul", "*"},  {"$Dlv", "/"},
            {"$Lpr", "("},   {"$Rpr", ")"},   {"$Men", "<"}, {"$Bol", ">"},  {"$Equ", "=="},
            {"$MR", "<="},   {"$BR", ">="},   {"$Zpt", ","}, {"$Tzp", ";"},  {"!", "jump if false"},
            {"S", "scan"},   {"R", "return"}, {"F", "if"},   {"P", "print"}, {"Fun", "function"},
            {"Per", "call"}, {"main", "main"}};
}

}  // namespace

std::string pagedata(const PageInput& in) {
    const Run& r = in.run;
    const Grammar& g = r.grammar;
    json lines = json::array();
    // The text is null when the run ended before it took up a source; the list of lines is then
    // empty.
    if (r.text)
        for (std::string_view l : sourcelines(*r.text))
            lines.push_back(platform::cp1251_to_utf8(l));
    json symbols = json::array();
    // A symbol's position in this list is its row and column in the matrix and its index in `why`.
    for (std::int32_t i = 0; i <= g.lastsym; ++i)
        symbols.push_back({{"code", idxsym(g, i)}, {"name", symbolname(idxsym(g, i))}});
    json why;
    json d;
    d["tool"] = std::string("ctrans ") + kVersion;
    // Just the last part of the path goes into the page, not the directories.
    d["source"] = {{"name", std::filesystem::path(r.srcname).filename().string()},
                   {"lines", lines}};
    d["symbols"] = symbols;
    d["grammar"] = grammar(g);
    // This call also fills `why`, so it must come before the line that stores it.
    d["matrix"] = relations(g, why);
    d["why"] = why;
    d["lexemes"] = lexemes(r.pass2, in.lines);
    d["trace"] = trace(in.trace);
    d["postfix"] = postfix(r.pass2, in.lines, in.limit);
    d["ops"] = ops();
    d["triads"] = triads(r.pass2, in.lines);
    d["temps"] = temps(r.pass2);
    // A failure can end the run while r.errflag is still 0 and asm.asm is absent or old, so
    // errflag alone can't decide whether to read the file.
    d["asm"] = in.failure.empty() ? assembly(r, in.lines, in.limit)
                                  : json{{"total", 0}, {"cut", false}, {"lines", json::array()}};
    const bool cut = d["trace"]["cut"] || d["postfix"]["cut"] || d["asm"]["cut"];
    d["limits"] = {
        {"entries", in.limit},
        {"note", cut ? "The trace, the postfix stream and the assembly are cut at " +
                           std::to_string(in.limit) + " entries each; the rest is left out."
                     : ""}};
    // "completed" means that no file failure ended the run; "translated" also needs both passes to
    // be free of errors.
    d["outcome"] = {{"completed", in.failure.empty()},
                    {"failure", in.failure},
                    {"translated", in.failure.empty() && r.errflag == 0},
                    {"messages", messages(r)},
                    {"sizes",
                     {{"lines", lines.size()},
                      {"lexemes", existing(r.pass2.lexemes, r.pass2.nlex)},
                      {"actions", in.trace ? in.trace->total() : 0},
                      {"postfix", existing(r.pass2.postfix, r.pass2.npostfix)},
                      {"triads", existing(r.pass2.triads, r.pass2.ntriads)},
                      {"asm", d["asm"]["total"]}}}};
    // Compact output with UTF-8 left as it is. Some strings, such as identifier names, go in
    // unconverted; bytes that are not UTF-8 become the replacement character, where the default
    // handler would throw.
    std::string text = d.dump(-1, ' ', false, json::error_handler_t::replace);
    // No text in the data may end the script element that holds it.
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            safe.append("\\u003c");
        else
            safe.push_back(c);
    }
    return safe;
}

std::string renderpage(const PageInput& in) {
    // The markers are found in the template alone, so nothing in the data can pass for one.
    const std::string_view html = kPageAssets[0];
    // `parts` holds views, so the data needs a named string that lives until the page is built.
    const std::string data = pagedata(in);
    const std::string_view parts[] = {kPageAssets[1], data, kPageAssets[2]};
    const std::string_view markers[] = {"/*@CSS@*/", "@DATA@", "/*@JS@*/"};
    std::string page;
    page.reserve(html.size() + parts[0].size() + data.size() + parts[2].size());
    std::size_t from = 0;
    // Part k replaces marker k, and each search starts after the previous marker, so the template
    // must have the markers in this order.
    for (std::size_t k = 0; k < std::size(markers); ++k) {
        const std::size_t at = html.find(markers[k], from);
        // A marker that is not found drops its part and leaves `from` alone, so the next one is
        // searched from the same place.
        if (at == std::string_view::npos) continue;
        page.append(html.substr(from, at - from));
        page.append(parts[k]);
        from = at + markers[k].size();
    }
    // The template's tail after the last marker found, or the whole template if none was.
    page.append(html.substr(from));
    return page;
}
