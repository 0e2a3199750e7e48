// The stage page's data from the record of a run, as JSON (see report/DATA.md), and
// the page itself: page.html with page.css, the data and the script (report/js/) put in at its
// markers.
#include "views/page.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "grammar/why.h"
#include "platform/encoding.h"
#include "platform/sourcelines.h"
#include "platform/version.h"
#include "views/listing.h"
#include "views/names.h"

extern const std::string_view kPageAssets[];  // page.html, page.css, the script

namespace {

using nlohmann::json;

// A count or position that may be negative, as an index: 0 then.
std::size_t nonneg(std::int32_t i) {
    return static_cast<std::size_t>(std::max(i, 0));
}

std::int32_t lineof(const std::vector<std::int32_t>& v, std::size_t pos) {
    return pos < v.size() ? v[pos] : 0;
}

// The messages in the order they were delivered.
template <class O>
void messages(O& o, const RunRecord& r) {
    o.list(r.messages.size(), [&](std::size_t i) {
        const Delivered& m = r.messages[i];
        o.num("{{\"box\":{},\"line\":{},\"pass\":{},\"text\":", m.box, m.line, m.pass);
        o.str(m.text, true).raw("}");
    });
}

json grammar(const Grammar& g) {
    json rules = json::array(), sets = json::array(), ltr = json::array(), rtr = json::array();
    for (std::int32_t r = 0; r <= g.lastrule; ++r) {
        json rhs = json::array();
        for (std::int32_t j = 1; j <= g.rulelen[nonneg(r)]; ++j)
            rhs.push_back(g.rules[nonneg(r)][nonneg(j)]);
        rules.push_back({{"number", r}, {"lhs", g.rules[nonneg(r)][0]}, {"rhs", rhs}});
    }
    for (std::int32_t k = 0; k <= g.lastnt; ++k) {
        const nterm& n = g.nterms[nonneg(k)];
        const auto lu = lrset(g, k, true), ru = lrset(g, k, false);
        sets.push_back({{"nt", n.sym},
                        {"lu", std::vector<std::int32_t>(lu.begin(), lu.end())},
                        {"ru", std::vector<std::int32_t>(ru.begin(), ru.end())}});
    }
    for (std::int32_t t = 0; t < g.nltr; ++t)
        ltr.push_back({g.ltr[nonneg(t)].first, g.ltr[nonneg(t)].second, g.ltr[nonneg(t)].third});
    for (std::int32_t t = 0; t < g.nrtr; ++t)
        rtr.push_back({g.rtr[nonneg(t)].first, g.rtr[nonneg(t)].second, g.rtr[nonneg(t)].third});
    return {{"rules", rules}, {"sets", sets}, {"ltr", ltr}, {"rtr", rtr}};
}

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
                json e = {{"kind", kKinds[c.kind]}};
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

// The large lists are written entry by entry straight into the text, so that a page costs
// about its own size in memory: numbers by fmt, every text through the JSON library.
class Out {
  public:
    std::string text;
    Out& raw(std::string_view t) {
        text.append(t);
        return *this;
    }
    // A '<' only stands inside a JSON string, where \u003c means the same and cannot end the
    // script element that holds the data.
    Out& value(const json& v) {
        const std::string dumped = v.dump(-1, ' ', false, json::error_handler_t::replace);
        for (std::size_t from = 0;;) {
            const std::size_t lt = dumped.find('<', from);
            text.append(dumped, from, lt - from);
            if (lt == std::string::npos) return *this;
            text.append("\\u003c");
            from = lt + 1;
        }
    }
    // A text as a JSON string: written as it is when it needs no escape (most do), through the
    // JSON library otherwise. `cp1251`: the text is Windows-1251 bytes.
    Out& str(std::string_view t, bool cp1251 = false) {
        if (std::all_of(t.begin(), t.end(), [](char c) {
                return c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<';
            }))
            return raw("\"").raw(t).raw("\"");
        return value(cp1251 ? platform::cp1251_to_utf8(t) : std::string(t));
    }
    Out& key(std::string_view k) { return raw("\"").raw(k).raw("\":"); }
    template <class... Args>
    Out& num(fmt::format_string<Args...> f, Args&&... args) {
        fmt::format_to(std::back_inserter(text), f, std::forward<Args>(args)...);
        return *this;
    }
    // A JSON array of n entries, each written by put(i).
    template <class Put>
    Out& list(std::size_t n, Put put) {
        raw("[");
        for (std::size_t i = 0; i < n; ++i) {
            if (i) raw(",");
            put(i);
        }
        return raw("]");
    }
};

json ops() {
    return {{"$Pri", "="},   {"$Plu", "+"},   {"$Min", "-"}, {"$Mul", "*"},  {"$Dlv", "/"},
            {"$Lpr", "("},   {"$Rpr", ")"},   {"$Men", "<"}, {"$Bol", ">"},  {"$Equ", "=="},
            {"$MR", "<="},   {"$BR", ">="},   {"$Zpt", ","}, {"$Tzp", ";"},  {"!", "jump if false"},
            {"S", "scan"},   {"R", "return"}, {"F", "if"},   {"P", "print"}, {"Fun", "function"},
            {"Per", "call"}, {"main", "main"}};
}

// What a table-2 row of the lexeme stream was read as: the operators and delimiters as the
// postfix stream names them, and "{", "}" and "#", whose rows mean something else there or are
// past the table.
json streamtext(const Pass2& p) {
    const json meaning = ops();
    json text = json::object();
    for (std::int32_t row = 0; row <= ROW_TZP && nonneg(row) < p.tab2.size(); ++row)
        text[std::to_string(row)] = meaning.at(p.tab2[nonneg(row)].name);
    text[std::to_string(ROW_LBRACE)] = "{";
    text[std::to_string(ROW_RBRACE)] = "}";
    text[std::to_string(ROW_HASH)] = "#";
    return text;
}

void lexemes(Out& o, const Pass2& p, const LineTable& lines, std::size_t limit) {
    json keywords = json::array(), delims = json::array();
    for (std::int32_t i = 0; i <= p.lasttab1 && nonneg(i) < p.tab1.size(); ++i)
        keywords.push_back(symbolname(p.tab1[nonneg(i)]));
    for (std::int32_t i = 0; i <= p.lasttab2 && nonneg(i) < p.tab2.size(); ++i)
        delims.push_back(
            {{"name", p.tab2[nonneg(i)].name}, {"code", std::string(1, p.tab2[nonneg(i)].code)}});
    o.raw("{").key("keywords").value(keywords).raw(",").key("delimiters").value(delims);
    o.raw(",").key("streamtext").value(streamtext(p));
    o.raw(",").key("identifiers").list(existing(p.tab3, p.ntab3), [&](std::size_t i) {
        o.raw("{").key("name").str(p.tab3[i].name);
        o.num(",\"value\":{},\"isfunc\":{}}}", p.tab3[i].value, p.tab3[i].isfunc);
    });
    o.raw(",").key("numbers").list(existing(p.tab4, p.ntab4),
                                   [&](std::size_t i) { o.num("{}", p.tab4[i]); });
    const std::size_t n = existing(p.lexemes, p.nlex);
    o.num(",\"total\":{},\"cut\":{}", n, n > limit);
    o.raw(",").key("stream").list(std::min(n, limit), [&](std::size_t i) {
        o.num("[{},{},{}]", p.lexemes[i].table, p.lexemes[i].index, lineof(lines.lexemes, i));
    });
    o.raw("}");
}

// Every lexeme the scanner read in the whole text, with its column (from 1, in bytes of its line)
// and length, and the number pass 2 gave it in its stream (-1: none; pass 2 records no bad
// character, no joined "=" and nothing past where it stopped).
void scanmarks(Out& o, const RunRecord& r, std::span<const std::string_view> source,
               std::size_t limit) {
    const std::string_view text = r.source();
    const Pass2& p = r.pass2;
    const std::size_t read = existing(p.lexemes, p.nlex);
    // A temporary's entry stands in the stream behind the lexeme its operation was done at; no
    // lexeme of the text is behind it.
    std::vector<bool> temporary(read, false);
    for (const triad& t : std::span(p.triads.data(), existing(p.triads, p.ntriads)))
        if (t.result >= 0 && static_cast<std::size_t>(t.result) < read)
            temporary[static_cast<std::size_t>(t.result)] = true;
    const std::size_t n = r.scan.size();
    std::size_t next = 0, stop = n;
    std::vector<std::int64_t> number(std::min(n, limit), -1);
    for (std::size_t i = 0; i < n && stop == n; ++i) {
        const ScanMark& m = r.scan[i];
        if (m.code == 0 || m.joined) continue;
        while (next < read && temporary[next]) ++next;
        if (next == read) {
            stop = i;
            break;
        }
        if (i < number.size()) number[i] = static_cast<std::int64_t>(next);
        ++next;
    }
    o.num("{{\"total\":{},\"cut\":{},\"stop\":{},\"marks\":", n, n > limit, stop);
    o.list(number.size(), [&](std::size_t i) {
        const ScanMark& m = r.scan[i];
        const std::size_t line = at(m.line);
        std::int64_t column = 0;
        if (line >= 1 && line <= source.size()) {
            const auto start = static_cast<std::size_t>(source[line - 1].data() - text.data());
            if (m.begin >= start) column = static_cast<std::int64_t>(m.begin - start) + 1;
        }
        const std::int64_t lexeme = i < stop ? number[i] : -1;
        o.num("[{},{},{},{},{}]", m.code, m.line, column, m.end - m.begin, lexeme);
    });
    o.raw("}");
}

void nullable(Out& o, bool present, std::int32_t v) {
    if (present)
        o.num("{}", v);
    else
        o.raw("null");
}

void trace(Out& o, const RunRecord& t) {
    const std::size_t n = t.actions.size();
    const std::int64_t total = t.totalactions;
    o.num("{{\"total\":{},\"cut\":{},\"actions\":", total, total > static_cast<std::int64_t>(n));
    o.list(n, [&](std::size_t i) {
        const TraceStep& s = t.actions[i];
        const char* action = actionname(s);
        o.num("[{},", s.line);
        nullable(o, s.action != TraceAction::end, s.input);
        o.raw(",");
        nullable(o, s.relation != kNoRelation, s.relation);
        o.raw(",").str(action).num(",{},{},[", s.action == TraceAction::reduce ? s.rule : 0,
                                   s.keep);
        bool first = true;
        for (std::int32_t c : s.pushed)
            if (c != 0) {
                if (!first) o.raw(",");
                o.num("{}", c);
                first = false;
            }
        o.raw("]]");
    });
    o.raw("}");
}

void postfix(Out& o, const Pass2& p, const LineTable& lines, std::size_t limit) {
    const std::size_t n = existing(p.postfix, p.npostfix);
    o.num("{{\"total\":{},\"cut\":{},\"entries\":", n, n > limit);
    o.list(std::min(n, limit), [&](std::size_t i) {
        o.num("[{},{},{}]", p.postfix[i].table, p.postfix[i].index, lineof(lines.postfix, i));
    });
    o.raw("}");
}

void triads(Out& o, const Pass2& p, const LineTable& lines) {
    o.list(existing(p.triads, p.ntriads), [&](std::size_t i) {
        const triad& t = p.triads[i];
        o.num("[{},{},{},{},{}]", t.result, t.left, t.op, t.right, lineof(lines.triads, i));
    });
}

// The temporaries: the table-3 entries that a triad makes, in table order.
json temps(const Pass2& p) {
    const std::size_t n3 = existing(p.tab3, p.ntab3), nlex = existing(p.lexemes, p.nlex);
    std::vector<bool> made(n3, false);
    for (const triad& t : std::span(p.triads.data(), existing(p.triads, p.ntriads))) {
        if (t.result < 0 || static_cast<std::size_t>(t.result) >= nlex) continue;
        const lexref r = p.lexemes[static_cast<std::size_t>(t.result)];
        if (r.table == 3 && r.index >= 0 && static_cast<std::size_t>(r.index) < n3)
            made[static_cast<std::size_t>(r.index)] = true;
    }
    json out = json::array();
    for (std::size_t i = 0; i < n3; ++i)
        if (made[i]) out.push_back(p.tab3[i].name);
    return out;
}

// asm.asm's lines as the run wrote them (none when it wrote no asm.asm); gives their number.
std::size_t assembly(Out& o, const RunRecord& r, std::size_t limit) {
    const std::string_view text = r.asmwritten ? std::string_view(r.asmtext) : std::string_view();
    const std::size_t total = eachasmline(text, [](std::size_t, std::string_view) {});
    o.num("{{\"total\":{},\"cut\":{},\"lines\":[", total, total > limit);
    eachasmline(text, [&](std::size_t i, std::string_view line) {
        if (i >= limit) return;
        if (i) o.raw(",");
        o.raw("[").str(line).num(",{}]", lineof(r.lines.asmlines, i));
    });
    // The listing's comment lines, each with the asm line it stands before.
    o.raw("],").key("comments").raw("[");
    bool first = true;
    eachlisting(
        text, r.lines.asmlines, r.source(),
        [&](std::size_t k, const std::string& comment) {
            if (k >= limit) return;
            o.raw(first ? "[" : ",[").num("{},", k).value(comment).raw("]");
            first = false;
        },
        [](std::size_t, std::string_view) {});
    o.raw("]");
    o.raw("}");
    return total;
}

// The codes the page tells symbols apart by, so that the script repeats none of them.
json codes() {
    return {{"nonterminals", {PROGRAM, IDENT}},
            {"keywords", {LEX_INT, LEX_NUMBER - 1}},
            {"number", LEX_NUMBER},
            {"identifier", LEX_IDENT},
            {"end", LEX_END},
            {"hash", '#'}};
}

// The relation weights, and every sum of them a matrix cell can hold, by name.
json relationnames() {
    return {
        {"weights", {{"none", kNone}, {"equal", kEqual}, {"less", kLess}, {"greater", kGreater}}},
        {"values",
         {{{"value", kNone}, {"name", "none"}},
          {{"value", kEqual}, {"name", "equal"}},
          {{"value", kLess}, {"name", "less"}},
          {{"value", kGreater}, {"name", "greater"}},
          {{"value", kEqualLess}, {"name", "equal and less"}},
          {{"value", kEqualGreater}, {"name", "equal and greater"}},
          {{"value", kEqual + kLess + kGreater}, {"name", "equal, less and greater"}}}}};
}

// What a reference's table number means: in the lexeme stream (1..4) and the postfix stream.
json tablekinds() {
    return {
        {"stream", {{"1", "keyword"}, {"2", "delimiter"}, {"3", "identifier"}, {"4", "number"}}},
        {"postfix",
         {{"0", "jump"},
          {"1", "keyword"},
          {"2", "operation"},
          {"3", "operand"},
          {"4", "number"},
          {"5", "target"}}}};
}

// The data of the grammar alone: its symbols, rules and sets, the matrix and why each cell holds
// what it holds, as the text that follows "source".
std::string grammardata(const Grammar& g) {
    json symbols = json::array();
    for (std::int32_t i = 0; i <= g.lastsym; ++i)
        symbols.push_back({{"code", idxsym(g, i)}, {"name", symbolname(idxsym(g, i))}});
    json why;
    const json matrix = relations(g, why);
    Out o;
    o.raw(",").key("symbols").value(symbols);
    o.raw(",").key("codes").value(codes());
    o.raw(",").key("relations").value(relationnames());
    o.raw(",").key("tables").value(tablekinds());
    o.raw(",").key("grammar").value(grammar(g));
    o.raw(",").key("matrix").value(matrix);
    o.raw(",").key("why").value(why);
    return std::move(o.text);
}

// Every run reads the one built-in grammar, so its data is made once.
void putgrammar(Out& o, const std::shared_ptr<const Grammar>& g) {
    static const std::shared_ptr<const Grammar> builtin = builtingrammar();
    static const std::string builtindata = grammardata(*builtin);
    o.raw(g == builtin ? builtindata : grammardata(*g));
}

// The program's run in the interpreter, when the record has one (else null): its input, how it
// ended, all it printed, and its recorded steps.
void execution(Out& o, const RunRecord& r) {
    if (!r.execution) {
        o.raw("null");
        return;
    }
    static constexpr const char* kEndings[] = {"finished", "runtime error", "step bound",
                                               "refused"};
    const Execution& x = *r.execution;
    const exec::Record& rec = x.record;
    o.raw("{").key("input").value(platform::cp1251_to_utf8(*r.asked.input));
    o.raw(",").key("ending").value(kEndings[static_cast<int>(x.outcome.ending)]);
    o.raw(",").key("message").value(x.outcome.message);
    o.num(",\"status\":{},\"line\":{},\"entry\":{},\"total\":{},\"cut\":{}", x.outcome.status,
          x.outcome.line, x.outcome.entry, rec.total, rec.cut());
    o.raw(",").key("output").value(x.output);
    o.raw(",").key("steps").list(rec.steps.size(), [&](std::size_t i) {
        const exec::StepRecord& t = rec.steps[i];
        o.num("[{},{},{},{},{},{},{},{}]", t.entry, t.line, t.depth, t.variable, t.oldvalue,
              t.newvalue, t.outbegin, t.outlength);
    });
    o.raw("}");
}

void writedata(Out& o, const RunRecord& r, std::size_t limit) {
    const Pass2& p = r.pass2;
    const std::vector<std::string_view> source = platform::sourcelines(r.source());
    const bool translated = r.translated();

    o.raw("{").key("tool").value(std::string("ctrans ") + kVersion);
    o.raw(",").key("source").raw("{").key("name").value(
        std::filesystem::path(r.srcname).filename().string());
    o.raw(",").key("lines").list(source.size(), [&](std::size_t i) { o.str(source[i], true); });
    o.raw("}");
    putgrammar(o, r.grammar);
    o.raw(",").key("lexemes");
    lexemes(o, p, r.lines, limit);
    o.raw(",").key("scan");
    scanmarks(o, r, source, limit);
    o.raw(",").key("trace");
    trace(o, r);
    o.raw(",").key("postfix");
    postfix(o, p, r.lines, limit);
    o.raw(",").key("ops").value(ops());
    o.raw(",").key("triads");
    triads(o, p, r.lines);
    o.raw(",").key("temps").value(temps(p));
    o.raw(",").key("asm");
    const std::size_t asmlines = assembly(o, r, limit);
    const std::size_t npostfix = existing(p.postfix, p.npostfix);
    const std::int64_t actions = r.totalactions;
    const bool cut =
        actions > static_cast<std::int64_t>(limit) || npostfix > limit || asmlines > limit;
    const std::string note = cut ? "The trace, the postfix stream and the assembly are cut at " +
                                       std::to_string(limit) +
                                       " entries each; the rest is left out."
                                 : "";
    o.raw(",").key("limits").value(json{{"entries", limit}, {"note", note}});
    const json sizes = {
        {"lines", source.size()}, {"lexemes", existing(p.lexemes, p.nlex)},  {"actions", actions},
        {"postfix", npostfix},    {"triads", existing(p.triads, p.ntriads)}, {"asm", asmlines}};
    // An object's keys in their sorted order, as the JSON library writes them.
    o.raw(",").key("outcome").num("{{\"completed\":{},", r.completed());
    o.key("failure").str(r.failure).raw(",").key("messages");
    messages(o, r);
    o.raw(",").key("sizes").value(sizes).num(",\"translated\":{}}}", translated);
    o.raw(",").key("execution");
    execution(o, r);
    o.raw("}");
}

}  // namespace

RecordRequest pagerequest(std::size_t limit) {
    RecordRequest want;
    want.lines = want.asmtext = want.scan = true;
    want.actions = limit;
    return want;
}

std::string renderpage(const RunRecord& record, std::size_t limit) {
    // The markers are found in the template alone, so nothing in the data can pass for one.
    const std::string_view html = kPageAssets[0];
    const std::string_view markers[] = {"/*@CSS@*/", "@DATA@", "/*@JS@*/"};
    Out o;
    o.text.reserve(html.size() + kPageAssets[1].size() + kPageAssets[2].size() + (1 << 16));
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(markers); ++k) {
        const std::size_t pos = html.find(markers[k], from);
        if (pos == std::string_view::npos) continue;
        o.raw(html.substr(from, pos - from));
        if (k == 1)
            writedata(o, record, limit);
        else
            o.raw(kPageAssets[k == 0 ? 1 : 2]);
        from = pos + markers[k].size();
    }
    o.raw(html.substr(from));
    return std::move(o.text);
}
