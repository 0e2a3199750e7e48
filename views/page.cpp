// The stage page's data from the record of a run, as JSON (see report/DATA.md), and
// the page itself: page.html with page.css, the data and the script (report/js/) put in at its
// markers. The large lists are written entry by entry straight into the output, so that a page
// costs little memory beyond the record; the small parts go through the JSON library.
#include "views/page.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "platform/sourcelines.h"
#include "platform/version.h"
#include "views/linenotes.h"
#include "views/against.h"
#include "views/asmgroups.h"
#include "views/listing.h"
#include "views/names.h"
#include "views/pageexecution.h"
#include "views/messagereading.h"
#include "views/pagefacts.h"
#include "views/pageforest.h"
#include "views/pagegrammar.h"
#include "views/pagetests.h"
#include "views/piecelist.h"
#include "views/textout.h"

extern const std::string_view kPageAssets[];  // page.html, page.css, the script

namespace {

using nlohmann::json;

// A count or position that may be negative, as an index: 0 then.
std::size_t nonneg(std::int32_t i) {
    return static_cast<std::size_t>(std::max(i, 0));
}

// The translation's lines, or none.
const StreamLines& linesof(const RunRecord& r) {
    static const StreamLines none;
    return r.translation.lines ? *r.translation.lines : none;
}

// The messages in the order they were delivered.
void messages(TextOut& o, const RunRecord& r) {
    o.list(r.messages.size(), [&](std::size_t i) {
        const Delivered& m = r.messages[i];
        o.raw("{\"box\":").boolean(m.box).raw(",\"line\":").num(m.line);
        o.raw(",\"pass\":").num(m.pass).raw(",\"text\":").cp1251(m.text);
        writereading(o, m.text);
        o.ch('}');
    });
}

// The program-level warnings: a kind, its line (0: the text as a whole), the name concerned
// and, for a function defined twice, where it was defined first.
void warnings(TextOut& o, const std::vector<Warning>& ws) {
    o.list(ws.size(), [&](std::size_t i) {
        const Warning& w = ws[i];
        o.raw("{\"firstline\":").num(w.firstline).raw(",\"kind\":").str(warningname(w.kind));
        o.raw(",\"line\":").num(w.line).raw(",\"name\":").cp1251(w.name).ch('}');
    });
}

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
json streamtext(const Translation& p) {
    const json meaning = ops();
    json text = json::object();
    for (std::int32_t row = 0; row <= ROW_TZP && nonneg(row) < p.tab2.size(); ++row)
        text[std::to_string(row)] = meaning.at(p.tab2[nonneg(row)].name);
    text[std::to_string(LEXROW_LBRACE)] = "{";
    text[std::to_string(LEXROW_RBRACE)] = "}";
    text[std::to_string(LEXROW_HASH)] = "#";
    return text;
}

// What the pieces of a page read beyond the record, made before them.
struct PageState {
    PageState(const RunRecord& record, std::size_t limit_)
        : r(record), limit(limit_), source(platform::sourcelines(record.source())) {}
    const RunRecord& r;
    std::size_t limit;
    std::vector<std::string_view> source;  // the source's lines
    // The scan: the number pass 2 gave each mark shown (-1: none), and where it stopped.
    std::vector<std::int64_t> number;
    std::size_t stop = 0;
    // asm.asm: its lines in chunks, their number, and the comment lines before those shown.
    std::vector<AsmChunk> chunks;
    std::size_t asmlines = 0;
    std::vector<std::pair<std::size_t, std::int32_t>> comments;  // asm line, source line
    PageFacts facts;
    const nlohmann::json* check = nullptr;  // a check of hand-made files, its data
    LineNotes notes{r};
    bool exercise = false;  // the page opens as an exercise
    const Comparison* against = nullptr;
};

void lexemes(PieceList& ps, const PageState& st) {
    const Translation& p = st.r.translation;
    const StreamLines& lines = linesof(st.r);
    const std::size_t n = p.lexemes.size();
    ps.add([&p](TextOut& o) {
        json keywords = json::array(), delims = json::array();
        for (std::int32_t code : p.tab1) keywords.push_back(symbolname(code));
        for (const tabo& row : p.tab2)
            delims.push_back({{"name", row.name}, {"code", std::string(1, row.code)}});
        o.raw("{").key("keywords").value(keywords).raw(",").key("delimiters").value(delims);
        o.raw(",").key("streamtext").value(streamtext(p));
        o.raw(",").key("identifiers");
    });
    ps.list(p.tab3.size(), [&p](TextOut& o, std::size_t i) {
        o.raw("{").key("name").str(p.tab3[i].name);
        o.raw(",\"value\":").num(p.tab3[i].value).raw(",\"isfunc\":").num(p.tab3[i].isfunc);
        o.ch('}');
    });
    ps.add([](TextOut& o) { o.raw(",").key("numbers"); });
    ps.list(p.tab4.size(), [&p](TextOut& o, std::size_t i) { o.num(p.tab4[i]); });
    ps.add([n, limit = st.limit](TextOut& o) {
        o.raw(",\"total\":").num(static_cast<std::int64_t>(n)).raw(",\"cut\":").boolean(n > limit);
        o.raw(",").key("stream");
    });
    ps.list(std::min(n, st.limit), [&p, &lines](TextOut& o, std::size_t i) {
        o.tuple(p.lexemes[i].table, p.lexemes[i].index, lineof(lines.lexemes, i));
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}

// {"total":N,"cut":B,
void counted(TextOut& o, std::int64_t total, bool cut) {
    o.raw("{\"total\":").num(total).raw(",\"cut\":").boolean(cut).ch(',');
}

// The number pass 2 gave each mark of the scan in its stream (-1: none; pass 2 records no bad
// character, no joined "=" and nothing past where it stopped), and where it stopped.
void numberscan(PageState& st) {
    const RunRecord& r = st.r;
    const Translation& p = r.translation;
    const std::size_t read = p.lexemes.size();
    // A temporary's entry stands in the stream behind the lexeme its operation was done at; no
    // lexeme of the text is behind it.
    std::vector<bool> temporary(read, false);
    for (const triad& t : p.triads)
        if (t.result >= 0 && static_cast<std::size_t>(t.result) < read)
            temporary[static_cast<std::size_t>(t.result)] = true;
    static const std::vector<ScanMark> none;
    const std::vector<ScanMark>& scan = r.scan ? *r.scan : none;
    const std::size_t n = scan.size();
    std::size_t next = 0;
    st.stop = n;
    st.number.assign(std::min(n, st.limit), -1);
    for (std::size_t i = 0; i < n && st.stop == n; ++i) {
        const ScanMark& m = scan[i];
        if (m.code == 0 || m.joined) continue;
        while (next < read && temporary[next]) ++next;
        if (next == read) {
            st.stop = i;
            break;
        }
        if (i < st.number.size()) st.number[i] = static_cast<std::int64_t>(next);
        ++next;
    }
}

// Every lexeme the scanner read in the whole text, with its column (from 1, in bytes of its line)
// and length, and the number pass 2 gave it in its stream.
void scanmarks(PieceList& ps, const PageState& st) {
    const std::size_t n = st.r.scan ? st.r.scan->size() : 0;
    ps.add([&st, n](TextOut& o) {
        counted(o, static_cast<std::int64_t>(n), n > st.limit);
        o.raw("\"stop\":").num(static_cast<std::int64_t>(st.stop)).raw(",\"marks\":");
    });
    ps.list(st.number.size(), [&st](TextOut& o, std::size_t i) {
        const std::string_view text = st.r.source();
        const ScanMark& m = (*st.r.scan)[i];
        const std::size_t line = nonneg(m.line);
        std::int64_t column = 0;
        if (line >= 1 && line <= st.source.size()) {
            const auto start = static_cast<std::size_t>(st.source[line - 1].data() - text.data());
            if (m.begin >= start) column = static_cast<std::int64_t>(m.begin - start) + 1;
        }
        const std::int64_t lexeme = i < st.stop ? st.number[i] : -1;
        o.tuple(m.code, m.line, column, m.end - m.begin, lexeme);
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}

// A number, or null where there is none, at p; gives the end.
char* nullable(char* p, bool present, std::int32_t v) {
    return present ? decimal(p, v) : copyshort(p, "null");
}

// The actions a page holds: as many as were kept (a tree asked for beside it keeps all), at most
// `limit`.
std::size_t shownactions(const RunRecord& r, std::size_t limit) {
    return r.actions ? std::min(r.actions->steps.size(), limit) : 0;
}

void trace(PieceList& ps, const RunRecord& t, std::size_t limit) {
    static const Actions none;
    const Actions& actions = t.actions ? *t.actions : none;
    const std::size_t n = shownactions(t, limit);
    const std::int64_t total = actions.total;
    ps.add([n, total](TextOut& o) {
        counted(o, total, total > static_cast<std::int64_t>(n));
        o.raw("\"actions\":");
    });
    ps.list(n, [&actions](TextOut& o, std::size_t i) {
        const TraceStep& s = actions.steps[i];
        o.inplace(4 * (kDigits + 1), [&s](char* p) {
            *p++ = '[';
            p = decimal(p, s.line);
            *p++ = ',';
            p = nullable(p, s.action != TraceAction::end, s.input);
            *p++ = ',';
            p = nullable(p, s.relation != kNoRelation, s.relation);
            *p++ = ',';
            return p;
        });
        o.str(actionname(s)).inplace(5 * (kDigits + 1), [&s](char* p) {
            *p++ = ',';
            p = decimal(p, s.action == TraceAction::reduce ? s.rule : 0);
            *p++ = ',';
            p = copyshort(decimal(p, s.keep), ",[");
            for (std::int32_t c : s.pushed)
                if (c != 0) {
                    p = decimal(p, c);
                    *p++ = ',';
                }
            if (p[-1] == ',') --p;
            return copyshort(p, "]]");
        });
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}

void postfix(PieceList& ps, const PageState& st) {
    const Translation& p = st.r.translation;
    const StreamLines& lines = linesof(st.r);
    const std::size_t n = p.postfix.size();
    ps.add([n, limit = st.limit](TextOut& o) {
        counted(o, static_cast<std::int64_t>(n), n > limit);
        o.raw("\"entries\":");
    });
    ps.list(std::min(n, st.limit), [&p, &lines](TextOut& o, std::size_t i) {
        o.tuple(p.postfix[i].table, p.postfix[i].index, lineof(lines.postfix, i));
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}

void triads(PieceList& ps, const PageState& st) {
    const Translation& p = st.r.translation;
    const StreamLines& lines = linesof(st.r);
    ps.list(p.triads.size(), [&p, &lines](TextOut& o, std::size_t i) {
        const triad& t = p.triads[i];
        o.tuple(t.result, t.left, t.op, t.right, lineof(lines.triads, i));
    });
}

// The temporaries: the table-3 entries that a triad makes, in table order.
void temps(TextOut& o, const Translation& p) {
    const std::size_t n3 = p.tab3.size(), nlex = p.lexemes.size();
    std::vector<bool> made(n3, false);
    for (const triad& t : p.triads) {
        if (t.result < 0 || static_cast<std::size_t>(t.result) >= nlex) continue;
        const lexref r = p.lexemes[static_cast<std::size_t>(t.result)];
        if (r.table == 3 && r.index >= 0 && static_cast<std::size_t>(r.index) < n3)
            made[static_cast<std::size_t>(r.index)] = true;
    }
    o.ch('[');
    bool first = true;
    for (std::size_t i = 0; i < n3; ++i)
        if (made[i]) {
            if (!first) o.ch(',');
            o.str(p.tab3[i].name);
            first = false;
        }
    o.ch(']');
}

// asm.asm's lines in chunks and their number (none when the run wrote no asm.asm), and the
// listing's comment lines among the first `limit`, each with the asm line it stands before.
void cutasm(PageState& st) {
    const RunRecord& r = st.r;
    static const AsmOutput none;
    const AsmOutput& out = r.asmwritten && r.asmout ? *r.asmout : none;
    st.chunks = asmchunks(out.text, out.lines, kAsmChunk);
    st.asmlines =
        st.chunks.empty() ? 0 : st.chunks.back().first + asmlinecount(st.chunks.back().text);
    const std::vector<std::int32_t>& lines = out.lines;
    std::int32_t last = 0;
    for (std::size_t k = 0; k < std::min({st.asmlines, lines.size(), st.limit}); ++k)
        if (lines[k] > 0 && lines[k] != last) {
            st.comments.emplace_back(k, lines[k]);
            last = lines[k];
        }
}

void assembly(PieceList& ps, const PageState& st) {
    ps.add([&st](TextOut& o) {
        counted(o, static_cast<std::int64_t>(st.asmlines), st.asmlines > st.limit);
        o.raw("\"lines\":[");
    });
    for (const AsmChunk& chunk : st.chunks) {
        if (chunk.first >= st.limit) break;
        ps.add([&st, chunk](TextOut& o) {
            const std::vector<std::int32_t>& lines = st.r.asmout->lines;
            eachasmline(chunk.text, [&](std::size_t j, std::string_view line) {
                const std::size_t i = chunk.first + j;
                if (i >= st.limit) return;
                if (i) o.ch(',');
                o.ch('[').str(line).ch(',').num(lineof(lines, i)).ch(']');
            });
        });
    }
    ps.add([](TextOut& o) { o.raw("],").key("comments").raw("["); });
    ps.ranges(st.comments.size(), PieceList::kEntries,
              [&st](TextOut& o, std::size_t from, std::size_t to) {
                  std::string comment;
                  for (std::size_t c = from; c < to; ++c) {
                      const auto [k, n] = st.comments[c];
                      const auto at = static_cast<std::size_t>(n);
                      comment.assign("; ").append(std::to_string(n)).append(": ");
                      if (at <= st.source.size()) comment.append(st.source[at - 1]);
                      o.raw(c ? ",[" : "[").num(static_cast<std::int64_t>(k)).ch(',');
                      o.cp1251(comment).ch(']');
                  }
              });
    ps.add([](TextOut& o) { o.raw("]"); });
    asmgrouppieces(ps, st.r, std::min(st.asmlines, st.limit));
    ps.add([](TextOut& o) { o.raw("}"); });
}

// The program's run in the interpreter, when the record has one (else null).
void execution(PieceList& ps, const RunRecord& r) {
    if (!r.execution) return ps.add([](TextOut& o) { o.raw("null"); });
    const Execution& x = *r.execution;
    executionpieces(ps, x.input ? std::string_view(*x.input) : std::string_view(), x.record,
                    x.outcome, x.output);
}

// The limits, the outcome and the sizes.
void outcome(TextOut& o, const PageState& st) {
    const RunRecord& r = st.r;
    const Translation& p = r.translation;
    const std::size_t limit = st.limit, npostfix = p.postfix.size();
    const std::int64_t actions = r.actions ? r.actions->total : 0;
    const bool cut =
        actions > static_cast<std::int64_t>(limit) || npostfix > limit || st.asmlines > limit;
    const std::string note = cut ? "The trace, the postfix stream and the assembly are cut at " +
                                       std::to_string(limit) +
                                       " entries each; the rest is left out."
                                 : "";
    o.raw(",").key("limits").value(json{{"entries", limit}, {"note", note}});
    const json sizes = {{"lines", st.source.size()}, {"lexemes", p.lexemes.size()},
                        {"actions", actions},        {"postfix", npostfix},
                        {"triads", p.triads.size()}, {"asm", st.asmlines}};
    // An object's keys in their sorted order, as the JSON library writes them.
    o.raw(",").key("outcome").raw("{\"completed\":").boolean(r.completed()).ch(',');
    o.key("failure").str(r.failure).raw(",").key("messages");
    messages(o, r);
    o.raw(",").key("sizes").value(sizes).raw(",\"translated\":").boolean(r.translated());
    o.raw(",").key("warnings");
    warnings(o, r.translation.warnings);
    o.raw("}");
}

// The data as pieces, in their order.
void datapieces(PieceList& ps, const PageState& st) {
    const RunRecord& r = st.r;
    ps.add([&r, &st](TextOut& o) {
        o.raw("{").key("tool").str(std::string("ctrans ") + kVersion);
        o.raw(",").key("exercise").boolean(st.exercise);
        o.raw(",").key("source").raw("{").key("name").str(
            std::filesystem::path(r.srcname).filename().string());
        o.raw(",").key("lines");
    });
    ps.list(st.source.size(), [&st](TextOut& o, std::size_t i) { o.cp1251(st.source[i]); });
    ps.add([&r](TextOut& o) {
        o.raw("}");
        putgrammar(o, r.grammar);
        o.raw(",").key("lexemes");
    });
    lexemes(ps, st);
    ps.add([](TextOut& o) { o.raw(",").key("scan"); });
    scanmarks(ps, st);
    ps.add([](TextOut& o) { o.raw(",").key("trace"); });
    trace(ps, r, st.limit);
    ps.add([](TextOut& o) { o.raw(",").key("postfix"); });
    postfix(ps, st);
    ps.add([](TextOut& o) { o.raw(",").key("ops").value(ops()).raw(",").key("triads"); });
    triads(ps, st);
    ps.add([&r](TextOut& o) {
        o.raw(",").key("temps");
        temps(o, r.translation);
        o.raw(",").key("asm");
    });
    assembly(ps, st);
    ps.add([&st](TextOut& o) {
        outcome(o, st);
        o.raw(",").key("execution");
    });
    execution(ps, r);
    ps.add([](TextOut& o) { o.raw(",").key("tests"); });
    testpieces(ps, r);
    ps.add([](TextOut& o) { o.raw(",").key("facts"); });
    factpieces(ps, st.facts, r, st.number.size());
    forestpieces(ps, r, shownactions(r, st.limit), st.number.size());
    if (st.check)
        ps.add([&st](TextOut& o) { o.raw(",").key("check").value(*st.check); });
    ps.add([](TextOut& o) { o.raw(",").key("notes"); });
    notepieces(ps, st.notes, std::min(r.translation.postfix.size(), st.limit),
               std::min(st.asmlines, st.limit));
    if (st.against)
        ps.add([&st](TextOut& o) { putcomparison(o.raw(",").key("against"), *st.against); });
    ps.add([](TextOut& o) { o.raw("}"); });
}

}  // namespace

RecordRequest pagerequest(std::size_t limit) {
    RecordRequest want;
    want.lines = want.asmtext = want.scan = want.asmorigins = true;
    want.actions = limit;
    return want;
}

void writepage(const RunRecord& record, platform::TextSink& out, std::size_t limit,
               unsigned workers, bool exercise, const Comparison* against,
               const nlohmann::json* check) {
    PageState st(record, limit);
    st.check = check;
    st.exercise = exercise;
    st.against = against;
    numberscan(st);
    cutasm(st);
    st.facts = pagefacts(record, limit);
    // The markers are found in the template alone, so nothing in the data can pass for one.
    const std::string_view html = kPageAssets[0];
    const std::string_view markers[] = {"/*@CSS@*/", "@DATA@", "/*@JS@*/"};
    PieceList ps;
    std::size_t from = 0;
    for (std::size_t k = 0; k < std::size(markers); ++k) {
        const std::size_t pos = html.find(markers[k], from);
        if (pos == std::string_view::npos) continue;
        const std::string_view before = html.substr(from, pos - from);
        ps.add([before](TextOut& o) { o.raw(before); });
        if (k == 1)
            datapieces(ps, st);
        else
            ps.add([asset = kPageAssets[k == 0 ? 1 : 2]](TextOut& o) { o.raw(asset); });
        from = pos + markers[k].size();
    }
    ps.add([rest = html.substr(from)](TextOut& o) { o.raw(rest); });
    ps.write(out, workers);
}

void writepage(const RunRecord& record, const nlohmann::json& check, platform::TextSink& out,
               std::size_t limit, unsigned workers) {
    writepage(record, out, limit, workers, false, nullptr, &check);
}

std::string renderpage(const RunRecord& record, std::size_t limit) {
    platform::StringSink out;
    writepage(record, out, limit);
    return std::move(out.take());
}
