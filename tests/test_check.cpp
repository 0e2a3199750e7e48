// Hand-made tables checked: one kind of mistake per case, each said once with where it is, what
// was written, what is right and why; what the formats leave free never counts; the command
// writes nothing but the reports asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "run/run.h"
#include "tests/support.h"
#include "views/check.h"
#include "views/checkreport.h"
#include "views/checkwhy.h"
#include "views/handrows.h"
#include "views/tracetext.h"

using namespace testing_support;

namespace {

// The worked example's run as the check makes it, and its six texts (the trace as --trace
// writes it).
struct Reference {
    // The store serves the source and receives the files of the run. run keeps pointers to store
    // and host, so a Reference must stay where it was built: a copy's run would still point into
    // the first object.
    platform::MemoryStore store;
    platform::RecordingHost host;
    Run run;
    // Filled piece by piece by the TraceText made in the constructor.
    std::string trace;
    std::map<HandKind, std::string> texts;

    explicit Reference(const std::string& source = workedsource()) {
        TraceText text([this](std::string_view piece) { trace += piece; });
        store.sources["source.cpp"] = std::make_shared<const std::string>(source);
        run.host = &host;
        run.store = &store;
        run.onethread = true;
        run.want = checkrequest({});
        run.trace = &text;
        opensource(run, "source.cpp");
        translaterun(run);
        // Has to come before the copy below: text the writer still holds would otherwise be
        // missing from the end of the trace.
        text.flush();
        // The trace comes from the member above, the other texts from the store by file name; at()
        // throws if the run left one of them unwritten.
        for (const HandName& h : kHandFiles)
            texts[h.kind] = h.kind == HandKind::trace ? trace : store.files.at(h.name);
    }
};

// Built at the first call and shared from then on, so the tests that compare against the worked
// example pay for one run. It is const: a case changes copies of the texts, not the texts
// themselves.
const Reference& reference() {
    static const Reference r;
    return r;
}

// Splits at line feeds and drops one carriage return before each, so CRLF and LF files give the
// same lines. A final line end opens no further line: "a\r\nb\n" gives a and b, and an empty text
// gives nothing. A last line without an end is kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

// Puts end after every line, the last one included. lines followed by unlines therefore gives a
// text with CRLF throughout, whatever the ends were before, which the cases can afford because
// line ends do not count in the check.
std::string unlines(const std::vector<std::string>& ls, const char* end = "\r\n") {
    std::string out;
    for (const std::string& l : ls) out += l + end;
    return out;
}

// Line `n` (from 1) of `text` changed by `f`, or removed when f gives nothing.
std::string online(const std::string& text, std::size_t n,
                   const std::function<std::optional<std::string>(std::string)>& f) {
    // The change works on a line without its end. at() throws for a line that does not exist, and
    // f may return text with "\r\n" inside to insert a line, as the case with an entry too many
    // does.
    auto ls = lines(text);
    auto v = f(ls.at(n - 1));
    if (v)
        ls[n - 1] = *v;
    else
        ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(n - 1));
    return unlines(ls);
}

// Changes the first occurrence alone. If from is not found the test fails here, since an unchanged
// text would make the case check nothing.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Compares one hand-made text with the shared record. The empty third field is the reason a file
// could not be read, used when there is no text.
CheckResult check(HandKind kind, const std::string& text) {
    return checkhand(reference().run.record, {HandText{kind, text, ""}});
}

// Whether both catalogs of the page have a sentence of the check (and each field a name).
void expectincatalogs(const Said& s) {
    // Both catalogs are parsed at the first call and kept, because one test calls this for every
    // reason of every matrix cell.
    static const nlohmann::json en =
        nlohmann::json::parse(readfile(sourcetree("report/lang/en.json")));
    static const nlohmann::json ru =
        nlohmann::json::parse(readfile(sourcetree("report/lang/ru.json")));
    // A matrix cell's reasons are worded by the Relations section's sentences.
    static const std::regex cell("check\\.why\\.(equal|less|greater|ltr|rtr)");
    std::smatch m;
    // For example check.why.ltr is looked up as reason.ltr; a key the pattern does not match is
    // looked up as it stands.
    const std::string key = std::regex_match(s.key, m, cell) ? "reason." + m[1].str() : s.key;
    EXPECT_TRUE(en.contains(key)) << key;
    EXPECT_TRUE(ru.contains(key)) << key;
    if (s.params.contains("field")) {
        const std::string field = "check.field." + s.params["field"].get<std::string>();
        EXPECT_TRUE(en.contains(field) && ru.contains(field)) << field;
    }
}

bool hasreason(const Difference& d, const std::string& key) {
    for (const Said& s : d.why)
        if (s.key == key) return true;
    return false;
}

}  // namespace

// The files a run writes (and the trace --trace writes) agree with the check's run of the same
// source: with functions, an if, errors of either pass, a bad character, no "#".
TEST(Check, TheRunsOwnFilesAgree) {
    const std::string sources[] = {
        workedsource(),
        readfile(sourcetree("examples/factorial.cpp")),
        readfile(sourcetree("examples/awkward_names.cpp")),
        "#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n",
        "#\nvoid main ( ) {\na = b @ c ;\n5 ;\nif ( a <= b ) a = b + c ;\n}\n",
        "void main ( ) {\na = b ;\n}\n}\n",
        "",
    };
    // Texts and record come from the same run, so a difference would mean that the reading of a
    // format disagrees with its writing. The empty source is among them because it, too, has to
    // yield every file of the check.
    for (const std::string& source : sources) {
        const Reference ref(source);
        for (const HandName& h : kHandFiles) {
            const CheckResult c =
                checkhand(ref.run.record, {HandText{h.kind, ref.texts.at(h.kind), ""}});
            ASSERT_EQ(c.files.size(), 1u);
            EXPECT_EQ(c.files[0].status, FileCheck::Status::agrees)
                << h.name << ": " << checklist(c);
        }
    }
}

// What the formats leave free: line ends, blanks and tabs at a line's end, empty lines at the
// end, a byte-order mark, the spacing between numbers, NAME×N written out in the trace's stack.
TEST(Check, WhatTheFormatsLeaveFreeNeverCounts) {
    const auto& t = reference().texts;
    const auto lf = [](const std::string& s) { return unlines(lines(s), "\n"); };
    const auto trailing = [](const std::string& s) {
        auto ls = lines(s);
        for (auto& l : ls) l += " \t ";
        return unlines(ls) + "\r\n\r\n";
    };
    // Turns a run of blanks and tabs into one blank, so "  100\t   90" becomes " 100 90". The
    // cases use it for mp.txt and tab.txt, where blanks alone can tell the numbers apart; in the
    // trace a tab separates fields that may be empty, so there the spacing varies inside the
    // fields instead.
    const auto spaced = [](const std::string& s) {
        std::string out;
        bool blank = false;
        for (char c : s) {
            const bool b = c == ' ' || c == '\t';
            if (b && !blank) out += ' ';
            if (!b) out += c;
            blank = b;
        }
        return out;
    };
    struct Case {
        HandKind kind;
        std::string text;
    };
    const Case cases[] = {
        {HandKind::mp, lf(t.at(HandKind::mp))},
        {HandKind::mp, spaced(t.at(HandKind::mp))},
        {HandKind::tab, trailing(t.at(HandKind::tab))},
        {HandKind::tab, lf(spaced(t.at(HandKind::tab)))},
        {HandKind::tr, "\xEF\xBB\xBF" + trailing(t.at(HandKind::tr))},
        {HandKind::all, lf(t.at(HandKind::all)) + "\n\n"},
        {HandKind::tablex, trailing(lf(t.at(HandKind::tablex)))},
        {HandKind::trace, unlines(lines(t.at(HandKind::trace)))},
        {HandKind::trace, replaced(t.at(HandKind::trace), "\t# int IDENT ( DECLLIST ,\t,\t100",
                                   "\t#  int IDENT (  DECLLIST , \t , \t100")},
    };
    for (const Case& c : cases) {
        const CheckResult r = check(c.kind, c.text);
        EXPECT_EQ(r.status(), 0) << handname(c.kind) << ": " << checklist(r);
    }
}

// The trace's stack: three equal cells or more are the same written out or as NAME×N.
TEST(Check, AStackReadsTheSameWrittenOutOrCounted) {
    // C3 97 is the sign × in UTF-8. The literal is split after it because a hex escape takes in
    // every hex digit that follows, and \x973 would be one value too large for a char.
    const std::string counted =
        "step\tline\n1\t2\t# EXPR\xC3\x97"
        "3 ;\t;\t\tshift\n";
    const std::string plain = "step\tline\n1\t2\t# EXPR EXPR  EXPR ;\t;\t\tshift\n";
    const auto a = handsections(HandKind::trace, counted), b = handsections(HandKind::trace, plain);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].rows.size(), 1u);
    // The cells hold the stack written out and with single blanks, which makes the two forms
    // equal, while shown keeps the text as written, for the messages.
    EXPECT_EQ(a[0].rows[0].cells, b[0].rows[0].cells);
    EXPECT_EQ(a[0].rows[0].cells.at(2), "# EXPR EXPR EXPR ;");
    EXPECT_EQ(a[0].rows[0].shown(2),
              "# EXPR\xC3\x97"
              "3 ;");  // said as written
    EXPECT_EQ(a[0].id, "trace");
}

// One mistake each: one difference, where it is, what was written, what is right, and why.
TEST(Check, EachMistakeIsSaidOnceWithWhereWhatAndWhy) {
    const auto& t = reference().texts;
    struct Case {
        const char* what;
        HandKind kind;
        std::string text;
        DiffKind diff;
        const char* where;  // the key of the place
        std::string section;
        // Row and column are -1 where the place has none. line is the line of the hand-made file,
        // and 0 when a whole row is missing, as no line can be pointed at; a set that lacks one
        // member still has its line, 3 in the case below.
        std::int32_t row, column, line;
        const char* written;
        // Null where the right text is not compared, as for a whole row of the matrix.
        const char* right;
        std::vector<const char*> why;  // keys among the reasons
    };
    // mp.txt row 14 (IDENT) holds 90 in column 29 ("="): line 15, field 30.
    auto cell = [](std::string line, std::size_t col, const char* v) {
        // Splits the line at tabs, puts v into field col, counted from 0, and joins the fields
        // again. At the last field find gives npos, so the length reaches past the end and substr
        // takes the rest.
        std::vector<std::string> f;
        std::size_t at = 0;
        while (at <= line.size()) {
            const std::size_t tab = line.find('\t', at);
            f.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        f[col] = v;
        std::string out;
        for (std::size_t k = 0; k < f.size(); ++k) out += (k ? "\t" : "") + f[k];
        return std::optional(out);
    };
    auto drop = [](std::string) { return std::optional<std::string>(); };
    // clang-format off
    const Case cases[] = {
        {"a wrong matrix cell", HandKind::mp,
         online(t.at(HandKind::mp), 15, [&](std::string l) { return cell(l, 29, "  100"); }),
         DiffKind::changed, "check.where.cell", "", 14, 29, 15, "100", "90",
         {"check.why.equal", "check.why.greater", "check.why.rtr"}},
        {"a cell too many at a row's end", HandKind::mp,
         online(t.at(HandKind::mp), 15, [](std::string l) { return std::optional(l + "\t    0"); }),
         DiffKind::extra, "check.where.pastrow", "", 14, -1, 15, "0", "", {}},
        {"a cell that holds nothing", HandKind::mp,
         online(t.at(HandKind::mp), 1, [&](std::string l) { return cell(l, 3, "30"); }),
         DiffKind::changed, "check.where.cell", "", 0, 3, 1, "30", "0", {"check.why.nocell"}},
        {"a missing matrix row", HandKind::mp, online(t.at(HandKind::mp), 10, drop),
         DiffKind::missing, "check.where.matrixrow", "", 9, -1, 0, "", nullptr, {}},
        {"a set lacks a member", HandKind::tab,
         replaced(t.at(HandKind::tab), "402\t401\t300\t", "402\t401\t"),
         DiffKind::missing, "check.where.member", "LU", 1, 3, 3, "", "300", {"check.why.through"}},
        {"a set holds a member too many", HandKind::tab,
         replaced(t.at(HandKind::tab), "-------LU----------\r\n35\t", "-------LU----------\r\n35\t308\t"),
         DiffKind::extra, "check.where.member", "LU", 0, 2, 2, "308", "", {"check.why.notlu"}},
        {"a set's members in another order", HandKind::tab,
         replaced(t.at(HandKind::tab), "402\t401\t300\t", "402\t300\t401\t"),
         DiffKind::moved, "check.where.member", "LU", 1, 3, 3, "300", "300", {"check.why.order"}},
        {"a heading written otherwise", HandKind::tab,
         replaced(t.at(HandKind::tab), "-------RU----------", "---RU---"),
         DiffKind::changed, "check.where.heading", "RU", -1, -1, 17, "---RU---", "-------RU----------", {}},
        {"a wrong triple", HandKind::tr, replaced(t.at(HandKind::tr), "414\t 40\t409", "414\t 40\t410"),
         DiffKind::changed, "check.where.triple", "LTR", 2, -1, 3, "414 40 410", "414 40 409",
         {"check.why.ltrholds", "check.why.nobegins"}},
        {"a missing triple", HandKind::tr, replaced(t.at(HandKind::tr), "300\t414\t 61\r\n", ""),
         DiffKind::missing, "check.where.triple", "RTR", 5, -1, 0, "", "300 414 61", {"check.why.rtrholds"}},
        {"a wrong entry in all.txt", HandKind::all,
         online(t.at(HandKind::all), 6, [](std::string) { return std::optional<std::string>("6\t5\t4"); }),
         DiffKind::changed, "check.where.entryfield", "", 6, 2, 6, "4", "3", {"check.why.entry5"}},
        {"a missing entry, the rest numbered on", HandKind::all,
         [&] {
             // Removes entry 5 and numbers the rest on: the line that began with 6 now begins with
             // 5, and so on. The later entries then carry other numbers than in the right file,
             // yet the check has to find the one missing entry, 5 2 19, instead of a change on
             // every later line.
             auto ls = lines(t.at(HandKind::all));
             ls.erase(ls.begin() + 4);
             for (std::size_t k = 4; k < ls.size(); ++k)
                 ls[k] = std::to_string(k + 1) + ls[k].substr(ls[k].find('\t'));
             return unlines(ls);
         }(),
         DiffKind::missing, "check.where.entry", "", 5, -1, 0, "", "5 2 19", {"check.why.entry2"}},
        {"an entry too many", HandKind::all,
         online(t.at(HandKind::all), 3, [](std::string l) { return std::optional(l + "\r\n3\t2\t1"); }),
         DiffKind::extra, "check.where.line", "", -1, -1, 4, "3 2 1", "", {}},
        {"an entry numbered wrong", HandKind::all,
         online(t.at(HandKind::all), 2, [](std::string l) { return std::optional("7" + l.substr(1)); }),
         DiffKind::changed, "check.where.entryfield", "", 2, 0, 2, "7", "2", {"check.why.numbered"}},
        {"a wrong name in table 3", HandKind::tablex, replaced(t.at(HandKind::tablex), "4\tT0", "4\tT1"),
         DiffKind::changed, "check.where.tablerowfield", "3", 4, 1, 44, "T1", "T0", {"check.why.tab3temp"}},
        {"a wrong step in the trace", HandKind::trace,
         replaced(t.at(HandKind::trace), "\t=\t90\tshift", "\t=\t90\treduce 15"),
         DiffKind::changed, "check.where.stepfield", "trace", 24, 5, 25, "reduce 15", "shift",
         {"check.why.shift", "check.why.settled.assign"}},
        {"a step left out", HandKind::trace, online(t.at(HandKind::trace), 4, drop),
         DiffKind::missing, "check.where.step", "trace", 3, -1, 0, "", nullptr, {"check.why.shift"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckResult r = check(c.kind, c.text);
        EXPECT_EQ(r.status(), 1);
        // One mistake must give one difference, and the ASSERT guards the access to the first one
        // below.
        ASSERT_EQ(r.differences(), 1u) << checklist(r);
        const Difference& d = r.files[0].differences[0];
        // Compared by name, so a failure prints words instead of numbers.
        EXPECT_EQ(diffname(d.kind), std::string(diffname(c.diff)));
        EXPECT_EQ(d.where.key, c.where);
        EXPECT_EQ(d.section, c.section);
        EXPECT_EQ(d.row, c.row);
        EXPECT_EQ(d.column, c.column);
        EXPECT_EQ(d.line, c.line);
        EXPECT_EQ(d.written, c.written);
        if (c.right) {
            EXPECT_EQ(d.right, c.right);
        }
        // The listed keys have to be among the reasons; further reasons are allowed.
        for (const char* key : c.why) EXPECT_TRUE(hasreason(d, key)) << key << ": " << checklist(r);
        expectincatalogs(d.where);
        for (const Said& s : d.why) expectincatalogs(s);
    }
}

// The reasons name what the record holds: the rule and the nonterminal behind a cell, the
// line an entry was made on, the rule a step reduced by.
TEST(Check, TheReasonsComeFromTheRecord) {
    const auto& t = reference().texts;
    // The first -10 in the matrix becomes 0, the value of a cell that holds nothing. Both texts
    // are five characters wide, so the columns stay in place.
    CheckResult r = check(HandKind::mp, replaced(t.at(HandKind::mp), "  -10", "    0"));
    ASSERT_GE(r.differences(), 1u);
    const Difference& d = r.files[0].differences[0];
    ASSERT_FALSE(d.why.empty());
    EXPECT_EQ(d.why[0].key, "check.why.greater");
    EXPECT_TRUE(d.why[0].params.contains("nt")) << d.why[0].params.dump();
    r = check(HandKind::all, online(t.at(HandKind::all), 1, [](std::string) {
                  return std::optional<std::string>("1\t2\t18");
              }));
    ASSERT_EQ(r.differences(), 1u);
    EXPECT_EQ(r.files[0].differences[0].why[0].params["name"], "Fun");
    // The line in the reason is the source line the entry was made on, 2, and not the line of
    // all.txt, which is 1 here.
    EXPECT_EQ(r.files[0].differences[0].why[0].params["line"], 2);
    r = check(HandKind::trace,
              replaced(t.at(HandKind::trace), "\t-10\treduce 38\n", "\t-10\treduce 28\n"));
    ASSERT_EQ(r.differences(), 1u);
    EXPECT_EQ(r.files[0].differences[0].why[0].params["rule"]["text"], "IDENT -> identifier");
    EXPECT_EQ(r.files[0].differences[0].why[0].key, "check.why.reduce");
    // The whole sentence for one difference: the place, what was written, what is right, and the
    // reason in brackets.
    EXPECT_EQ(differenceline(r.files[0].differences[0]),
              "step 4, action: written reduce 28, right reduce 38 (reduce by rule 38 (IDENT -> "
              "identifier))");
}

// Whatever a file holds, it is read and compared: a difference at most per row of either side
// and per cell of a row, and a field left empty is the same written or not.
TEST(Check, AnyTextIsCompared) {
    std::string noise;
    // 7919 is odd, so k * 7919 runs through all 256 byte values in every 256 steps. The noise
    // holds control bytes, line ends and invalid UTF-8, and is the same on every run.
    for (int k = 0; k < 3000; ++k) noise += static_cast<char>((k * 7919) % 256);
    // The length 7 is given because the text starts with a zero byte, where a plain literal would
    // end. The line of 100,000 digits is far longer than any integer type can hold.
    const std::string odd[] = {"",
                               std::string("\0\x01\xff\r\r\n\t", 7),
                               "-------LU----------\n",
                               "LTR\nRTR\nTablica 3\nstep\n",
                               noise,
                               std::string(100'000, '1') + "\n",
                               "1\t2\t3\t4\t5\t6\t7\t8\n"};
    for (const HandName& h : kHandFiles)
        for (const std::string& text : odd) {
            const CheckResult r = check(h.kind, text);
            // 2 is the status for a file that could not be read, so odd content may give 0 or 1
            // but not that.
            EXPECT_LE(r.status(), 1);
            // The count must stay in proportion to the rows of both sides; the + 1 leaves room for
            // a text without lines.
            const std::size_t right = r.files[0].rows, written = lines(text).size() + 1;
            EXPECT_LE(r.differences(), (right + written) * 40) << h.name;
        }
    // The trace's first steps have no relation: a line without that field still agrees.
    std::string trace = reference().texts.at(HandKind::trace);
    // Takes off the empty relation field and the action after it. One difference is expected, the
    // action in column 5; the relation in column 4 is empty on both sides and does not count.
    trace = replaced(trace, "1\t1\t#\t#\t\tpush\n", "1\t1\t#\t#\n");
    const CheckResult r = check(HandKind::trace, trace);
    ASSERT_EQ(r.differences(), 1u) << checklist(r);
    EXPECT_EQ(r.files[0].differences[0].column, 5);
    EXPECT_EQ(r.files[0].differences[0].right, "push");
}

// The reasons agree with the record they come from, on a table of sources (with functions, an if,
// errors of either pass, a bad character): every matrix cell's reasons are relations the cell
// holds, an entry's and a table row's are what the translation has there, a step's are its action.
TEST(Check, EveryReasonAgreesWithTheRecord) {
    const std::string sources[] = {
        workedsource(),
        readfile(sourcetree("examples/factorial.cpp")),
        readfile(sourcetree("examples/gcd.cpp")),
        "#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n",
        "#\nvoid main ( ) {\na = b @ c ;\n5 ;\nif ( a <= b ) a = b + c ;\n}\n",
    };
    for (const std::string& text : sources) {
        // r and g refer into the object held by run, which lives to the end of the loop body; whys
        // is built on the same record.
        const auto run = runinmemory(text, checkrequest({}));
        const RunRecord& r = run->run.record;
        const Whys whys(r);
        const Grammar& g = *r.grammar;
        for (std::int32_t i = 0; i <= g.lastsym; ++i)
            for (std::int32_t j = 0; j <= g.lastsym; ++j) {
                // The checks below go one way: a reason that is present must fit the value. 100 is
                // equal, 30 less and -10 greater; 130 is less and equal together and is the value
                // that may cite ltr, 90 is equal and greater together and is the value that may
                // cite rtr.
                const std::int32_t v = relation(g, i, j);
                for (const Said& s : whys.cell(i, j)) {
                    expectincatalogs(s);
                    if (s.key == "check.why.nocell") {
                        EXPECT_EQ(v, kNone);
                    }
                    if (s.key == "check.why.equal") {
                        EXPECT_TRUE(v == 100 || v == 130 || v == 90);
                    }
                    if (s.key == "check.why.less") {
                        EXPECT_TRUE(v == 30 || v == 130);
                    }
                    if (s.key == "check.why.greater") {
                        EXPECT_TRUE(v == -10 || v == 90);
                    }
                    if (s.key == "check.why.ltr") {
                        EXPECT_EQ(v, 130);
                    }
                    if (s.key == "check.why.rtr") {
                        EXPECT_EQ(v, 90);
                    }
                }
            }
        const Translation& t = r.translation;
        for (std::size_t k = 0; k < t.postfix.size(); ++k) {
            const auto w = whys.entry(k);
            ASSERT_EQ(w.size(), 1u);
            expectincatalogs(w[0]);
            // The key ends in the number of the table the entry points into: the entry 5 2 19,
            // which is number, table and index, is explained by check.why.entry2.
            EXPECT_EQ(w[0].key, "check.why.entry" + std::to_string(t.postfix[k].table));
            EXPECT_EQ(w[0].params["index"], t.postfix[k].index);
            EXPECT_EQ(w[0].params["line"], t.lines->postfix[k]);
        }
        // For tables 1, 2 and 4, where one named value shows that the reason speaks of row k.
        // Table 3 is handled apart, as its reason is also checked for a line.
        const auto fixedrow = [&](int table, std::size_t k, const char* key,
                                  const nlohmann::json& v) {
            const auto w = whys.tablerow(table, k);
            ASSERT_EQ(w.size(), 1u);
            expectincatalogs(w[0]);
            EXPECT_EQ(w[0].params[key], v) << table << " " << k;
        };
        for (std::size_t k = 0; k < t.tab1.size(); ++k) fixedrow(1, k, "code", t.tab1[k]);
        for (std::size_t k = 0; k < t.tab2.size(); ++k) fixedrow(2, k, "name", t.tab2[k].name);
        for (std::size_t k = 0; k < t.tab4.size(); ++k) fixedrow(4, k, "value", t.tab4[k]);
        for (std::size_t k = 0; k < t.tab3.size(); ++k) {
            const auto w = whys.tablerow(3, k);
            ASSERT_EQ(w.size(), 1u);
            expectincatalogs(w[0]);
            const idd e = t.tab3[k];
            EXPECT_EQ(w[0].params["name"], std::string(e.name.view()));
            // The expected line is that of the first lexeme that points at row k of table 3. The
            // search goes on while first is 0; lexemes and lines->lexemes run in parallel, so x
            // indexes both.
            std::int32_t first = 0;
            for (std::size_t x = 0; x < t.lexemes.size() && first == 0; ++x)
                if (t.lexemes[x].table == 3 && asindex(t.lexemes[x].index) == k)
                    first = t.lines->lexemes[x];
            EXPECT_EQ(w[0].params["line"], first);
        }
        for (std::size_t k = 0; k < r.actions->steps.size(); ++k) {
            const TraceStep& a = r.actions->steps[k];
            // The first reason explains the action; those after it may say how a conflict was
            // settled.
            const auto w = whys.step(k);
            ASSERT_GE(w.size(), 1u);
            for (const Said& s : w) expectincatalogs(s);
            // A conflict's settlement agrees with the action it led to.
            for (const Said& s : w) {
                // either settles a 130 and nortr a 90, and both have to end in a shift; assign
                // ends in a shift too, while rtr and operand end in a reduce.
                const bool shift = a.action == TraceAction::shift;
                if (s.key == "check.why.settled.either") {
                    EXPECT_TRUE(shift && a.relation == 130);
                }
                if (s.key == "check.why.settled.nortr") {
                    EXPECT_TRUE(shift && a.relation == 90);
                }
                if (s.key == "check.why.settled.assign") {
                    EXPECT_TRUE(shift);
                }
                if (s.key == "check.why.settled.rtr" || s.key == "check.why.settled.operand") {
                    EXPECT_EQ(a.action, TraceAction::reduce);
                }
            }
            EXPECT_EQ(w[0].params["line"], a.line);
            if (a.action == TraceAction::reduce) {
                EXPECT_EQ(w[0].params["rule"]["number"], a.rule);
            }
            // A shift made without a relation carries kNoRelation and has no value to compare.
            if (a.action == TraceAction::shift && a.relation != kNoRelation) {
                EXPECT_EQ(w[0].params["value"], a.relation);
            }
        }
    }
}

TEST(Check, AFileThatCannotBeReadIsSaidAndGivesTwo) {
    const CheckResult r =
        checkhand(reference().run.record,
                  {HandText{HandKind::mp, std::nullopt, "'hand/mp.txt': Is a directory"},
                   HandText{HandKind::tab, reference().texts.at(HandKind::tab), ""}});
    EXPECT_EQ(r.status(), 2);
    ASSERT_EQ(r.files.size(), 2u);
    // tab.txt comes first although mp.txt was handed in first; the command's list has the two in
    // the same order.
    EXPECT_EQ(r.files[0].kind, HandKind::tab);
    EXPECT_EQ(r.files[0].status, FileCheck::Status::agrees);
    EXPECT_EQ(r.files[1].status, FileCheck::Status::unreadable);
    EXPECT_EQ(checklist(r),
              "tab.txt: agrees\nmp.txt: cannot be read: 'hand/mp.txt': Is a directory\n");
}

namespace {

// A snapshot of one directory. With the time of change beside the bytes, a file written again with
// the same content still makes two listings differ.
struct Listing {
    std::map<std::string, std::pair<std::string, std::int64_t>> files;  // bytes, mtime (ns)
    bool operator==(const Listing&) const = default;
};

Listing listing(const std::filesystem::path& dir) {
    Listing l;
    // Goes one level deep: a subdirectory counts with its name and time, not its contents.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        // The LL factor keeps the product in 64 bits; nanoseconds since 1970 fit there until the
        // year 2262.
        const std::int64_t ns = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
        l.files[e.path().filename().string()] = {
            e.is_regular_file() ? readfile(e.path()) : std::string("<dir>"), ns};
    }
    return l;
}

}  // namespace

// The command: exit status by what it found, standard error's list, the summary's counts, and
// nothing written into DIR, the current directory or anywhere but the reports asked for.
TEST(Check, TheCommandWritesOnlyWhatIsAskedFor) {
    ScratchDir dir;
    const auto hand = dir / "hand";
    std::filesystem::create_directory(hand);
    writebytes(dir / "p.cpp", workedsource());
    for (const HandName& h : kHandFiles)
        if (h.kind != HandKind::trace) writebytes(hand / h.name, reference().texts.at(h.kind));
    writebytes(hand / "trace.txt", reference().texts.at(HandKind::trace));
    // Taken after the last preparing write, so that a change found later is the command's.
    const Listing before = listing(hand), top = listing(dir.path());
    CliOutcome ok = runcli(dir, {"--check", hand.string(), (dir / "p.cpp").string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err,
              "tab.txt: agrees\nmp.txt: agrees\ntr.txt: agrees\nall.txt: agrees\n"
              "tablex.txt: agrees\ntrace.txt: agrees\n");
    EXPECT_TRUE(listing(hand) == before);
    EXPECT_TRUE(listing(dir.path()) == top);

    writebytes(hand / "tablex.txt",
               replaced(reference().texts.at(HandKind::tablex), "4\tT0", "4\tT1"));
    // A new snapshot, because the test itself has just changed tablex.txt.
    const Listing wrong = listing(hand);
    CliOutcome differs =
        runcli(dir, {"--check", hand.string(), "--summary", "-", (dir / "p.cpp").string()});
    EXPECT_EQ(differs.status, 1) << differs.err;
    EXPECT_NE(differs.err.find("tablex.txt: 1 difference\n  tablex.txt:44: table 3, row 4, "
                               "value: written T1, right T0 (T0, a temporary made on line 5)\n"),
              std::string::npos)
        << differs.err;
    const auto summary = nlohmann::json::parse(differs.out);
    ASSERT_TRUE(summary.is_array() && summary.size() == 1) << differs.out;
    EXPECT_EQ(summary[0]["status"], "ok");  // the run's own, beside the check's
    EXPECT_EQ(summary[0]["check"]["exit"], 1);
    EXPECT_EQ(summary[0]["check"]["differences"], 1);
    // Index 4 is the fifth file in the order of the list above: tab, mp, tr, all, tablex.
    EXPECT_EQ(summary[0]["check"]["files"][4]["file"], "tablex.txt");
    EXPECT_EQ(summary[0]["check"]["files"][4]["changed"], 1);
    EXPECT_TRUE(listing(hand) == wrong);

    // The page asked for is written, and nothing else.
    CliOutcome page = runcli(dir, {"--check", hand.string(), "--html", (dir / "c.html").string(),
                                   (dir / "p.cpp").string()});
    EXPECT_EQ(page.status, 1) << page.err;
    EXPECT_NE(readfile(dir / "c.html").find("\"check\":{"), std::string::npos);
    EXPECT_TRUE(listing(hand) == wrong);
    // The page goes away again so that the number of entries can be compared with the first
    // listing.
    std::filesystem::remove(dir / "c.html");
    EXPECT_TRUE(listing(dir.path()).files.size() == top.files.size());

    // A report may not write over a hand-made file; nothing is run then.
    CliOutcome clash = runcli(dir, {"--check", hand.string(), "--html", (hand / "mp.txt").string(),
                                    (dir / "p.cpp").string()});
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("a file being checked"), std::string::npos) << clash.err;
    EXPECT_TRUE(listing(hand) == wrong);

    // A file that cannot be read: the others are still checked, and the status is 2.
    std::filesystem::remove(hand / "mp.txt");
    // A directory under the name of the file can be found but not read as one.
    std::filesystem::create_directory(hand / "mp.txt");
    CliOutcome unreadable = runcli(dir, {"--check", hand.string(), (dir / "p.cpp").string()});
    // tablex.txt still holds its mistake, worth 1 on its own; the unreadable file raises the
    // status to 2.
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("mp.txt: cannot be read:"), std::string::npos) << unreadable.err;
    EXPECT_NE(unreadable.err.find("tab.txt: agrees"), std::string::npos) << unreadable.err;
    EXPECT_TRUE(listing(dir.path()).files.size() == top.files.size());
}

// Standard error's list, exactly: four hand-made files with a mistake each (tests/golden).
TEST(Check, TheListIsTheGoldenOne) {
    ScratchDir dir;
    const auto hand = dir / "hand";
    std::filesystem::create_directory(hand);
    writebytes(dir / "worked_example.cpp", workedsource());
    const auto& t = reference().texts;
    // Four of the six files are made; leaving out tr.txt and tablex.txt does not raise the status
    // above 1.
    writebytes(hand / "tab.txt",
               replaced(t.at(HandKind::tab), "402\t401\t300\t", "402\t300\t401\t"));
    auto mp = lines(t.at(HandKind::mp));
    mp[14].replace(mp[14].find("   90\t"), 6, "  100\t");
    writebytes(hand / "mp.txt", unlines(mp, "\n"));
    auto all = lines(t.at(HandKind::all));
    // Entry 5 is taken out and the rest numbered on, as in the case of the missing entry above.
    all.erase(all.begin() + 4);
    for (std::size_t k = 4; k < all.size(); ++k)
        all[k] = std::to_string(k + 1) + all[k].substr(all[k].find('\t'));
    writebytes(hand / "all.txt", unlines(all));
    writebytes(hand / "trace.txt",
               replaced(t.at(HandKind::trace), "\t=\t90\tshift", "\t=\t90\treduce 15"));
    // Run in DIR, so that the names are the short ones a student types.
    CliOutcome o = shell(dir, std::string("'") + CTRANS_CLI + "' --check hand worked_example.cpp");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, readfile(sourcetree("tests/golden/check_worked_example.txt")));
}

TEST(Check, TheCommandRefusesWhatDoesNotGoWithIt) {
    ScratchDir dir;
    writebytes(dir / "p.cpp", workedsource());
    std::filesystem::create_directory(dir / "empty");
    std::filesystem::create_directory(dir / "hand");
    // One file is enough for hand to count as something to check, so the cases that use it are
    // refused for their own mistake.
    writebytes(dir / "hand" / "mp.txt", reference().texts.at(HandKind::mp));
    const std::string p = (dir / "p.cpp").string(), hand = (dir / "hand").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--check", (dir / "empty").string(), p}, "nothing to check"},
        {{"--check", (dir / "none").string(), p}, "is no directory"},
        {{"--check", hand, "--trace", "t.txt", p}, "--trace does not go with it"},
        {{"--check", hand, "-C", dir.path().string(), p}, "does not go with it"},
        {{"--check", hand, p, p}, "a single SOURCE"},
        {{"--check", hand, (dir / "missing.cpp").string()}, "missing.cpp"},
    };
    for (const Case& c : cases) {
        CliOutcome o = runcli(dir, c.args);
        EXPECT_EQ(o.status, 2) << c.says << ": " << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
    // The refusals add nothing to the directory, neither files of a run nor a report.
    EXPECT_EQ(filesin(dir.path()), (std::set<std::string>{"empty", "hand", "p.cpp"}));
}
