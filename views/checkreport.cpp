// Standard error's words are the short form of the page's sentences: where, what was written,
// what is right, and the reasons in a few words each.
#include "views/checkreport.h"

#include <array>

#include "views/wording.h"

namespace {

using json = nlohmann::json;

// Pairs a sentence's key with its short English text. The braces name entries of the sentence's
// parameters, and a dotted name goes one level down: {rule.number} is the "number" inside "rule".
// A text here and the code that builds the parameters must therefore agree on names. shortsaid
// looks sentences up in this table; differenceline and checklist then put the results together
// into lines.
struct Short {
    const char* key;
    const char* text;
};

// The keys are distinct, so the order of the rows has no effect on what is found. The six
// "check.why.settled." keys are put together from a prefix and a word in Whys::step, so a search
// for the whole key finds no maker of it; rename both sides together.
constexpr std::array kShort = {
    Short{"check.where.cell", "row {row} ({row.index}), column {col} ({col.index})"},
    Short{"check.where.matrixrow", "row {row} ({row.index})"},
    Short{"check.where.member", "{set}({nt}), member {place}"},
    Short{"check.where.set", "the line of {set}({nt})"},
    Short{"check.where.triple", "{section} triple {row}"},
    Short{"check.where.entry", "entry {row}"},
    Short{"check.where.entryfield", "entry {row}, {field}"},
    Short{"check.where.tablerow", "table {section}, row {row}"},
    Short{"check.where.tablerowfield", "table {section}, row {row}, {field}"},
    Short{"check.where.step", "step {row}"},
    Short{"check.where.stepfield", "step {row}, {field}"},
    Short{"check.where.line", "a line of its own"},
    Short{"check.where.pastrow", "cell {place}, past the row's {count} cells"},
    Short{"check.where.heading", "the heading of {section}"},
    Short{"check.where.section", "the section {section}"},
    Short{"check.why.nocell", "no rule relates {row} and {col}"},
    Short{"check.why.equal", "equal: side by side in rule {rule.number} ({rule.text})"},
    Short{"check.why.less", "less: {row} before {nt} in rule {rule.number}, LU({nt}) holds {col}"},
    Short{"check.why.greater",
          "greater: {nt} before {col} in rule {rule.number}, RU({nt}) holds {row}"},
    Short{"check.why.ltr", "the LTR triple {triple} settles it"},
    Short{"check.why.rtr", "the RTR triple {triple} settles it"},
    Short{"check.why.notlu", "{sym} is not in LU({nt})"},
    Short{"check.why.notru", "{sym} is not in RU({nt})"},
    Short{"check.why.seedlu", "rule {rule.number} ({rule.text}) begins with {sym}"},
    Short{"check.why.seedru", "rule {rule.number} ({rule.text}) ends with {sym}"},
    Short{"check.why.through", "{sym} comes through {via}: {set}({nt}) holds {via}"},
    Short{"check.why.order", "a set's members stand in the order they were added"},
    Short{"check.why.nosymbol", "not three symbols of the grammar"},
    Short{"check.why.triplecell", "cell ({a}, {b}) holds {value}, not {need}"},
    Short{"check.why.nobegins", "no rule begins with {b} {c}"},
    Short{"check.why.noends", "no rule ends with {c} {a}"},
    Short{"check.why.ltrholds",
          "({a}, {b}) holds 130 and rule {rule.number} ({rule.text}) begins with {b} {c}"},
    Short{"check.why.rtrholds",
          "({a}, {b}) holds 90 and rule {rule.number} ({rule.text}) ends with {c} {a}"},
    Short{"check.why.entry0", "the jump target of the if on line {line}"},
    Short{"check.why.entry2", "the operation {name}, line {line}"},
    Short{"check.why.entry3", "the operand {name}, line {line}"},
    Short{"check.why.entry4", "the number {value}, line {line}"},
    Short{"check.why.entry5", "{name} receives a value, line {line}"},
    Short{"check.why.tab1", "table 1 holds the word codes in order: row {row} is {code}"},
    Short{"check.why.tab2", "table 2 is fixed: row {row} is {name}"},
    Short{"check.why.tab3ident", "{name}, an identifier first read on line {line}"},
    Short{"check.why.tab3temp", "{name}, a temporary made on line {line}"},
    Short{"check.why.tab3func", "{name}, a function first read on line {line}"},
    Short{"check.why.tab4", "the number {value} read on line {line}"},
    Short{"check.why.numbered", "the rows are numbered from {base}"},
    Short{"check.why.push", "one of the two first lexemes, pushed untested"},
    Short{"check.why.shift", "{top} and the input {input} stand in {value}: shift"},
    Short{"check.why.reduce", "reduce by rule {rule.number} ({rule.text})"},
    Short{"check.why.restore", "the BLOCK the parameter part took is put back"},
    Short{"check.why.end", "the source ended without an error"},
    Short{"check.why.error", "{error} at the input {input}"},
    Short{"check.why.settled.either", "equal and less both say shift"},
    Short{"check.why.settled.rtr", "the RTR triple {triple} holds: greater"},
    Short{"check.why.settled.nortr", "no RTR triple {triple}: equal"},
    Short{"check.why.settled.assign", "an assignment begins: equal"},
    Short{"check.why.settled.operand", "an operand ends: greater"},
    Short{"check.why.settled.all", "less and greater both: no way on"},
};

// In another language a field is named by the page's own word for it ("check.field.NAME").
std::string shortsaid(const Said& s, const Catalog* words) {
    // A plain walk through the table, stopping at the first row whose key is the same.
    for (const Short& t : kShort) {
        if (s.key != t.key) continue;
        // English needs no change to the parameters, so they are filled in without a copy.
        if (!words) return fillsaid(t.text, s.params);
        // A copy, because the difference stays as it is: checkjson writes the same parameters out
        // for the page, where "field" must still be the untranslated name.
        json params = s.params;
        if (params.contains("field") && params["field"].is_string()) {
            // Taken out as a string of its own before the assignment below replaces the value it
            // came from.
            const std::string field = params["field"];
            params["field"] = words->say("check.field." + field, field);
        }
        // The short form has its own catalog key, "cli." before the page's: "check.where.step" is
        // looked up as "cli.check.where.step", so the two wordings can differ.
        return fillsaid(words->say("cli." + s.key, t.text), params);
    }
    // A key without a short form is shown as it is, so the line still tells which sentence was
    // meant.
    return s.key;
}

// Words the difference itself, without its place or reasons. Both values are handed over for each
// kind, and the text picks what it needs: a missing row has only a right value to show, an extra
// one only a written value.
std::string what(const Difference& d, const Catalog* words) {
    const json p = {{"written", d.written}, {"right", d.right}};
    switch (d.kind) {
        case DiffKind::changed:
            return fillsaid(sayin(words, "cli.check.changed", "written {written}, right {right}"),
                            p);
        case DiffKind::missing:
            return fillsaid(sayin(words, "cli.check.missing", "missing, right {right}"), p);
        case DiffKind::extra:
            return fillsaid(sayin(words, "cli.check.extra", "not in the run's file: {written}"), p);
        case DiffKind::moved:
            return fillsaid(sayin(words, "cli.check.moved", "{written} written at another place"),
                            p);
    }
    // Reached only by a value outside the four kinds. The switch has no default, so a compiler
    // that checks switches can point here when a kind is added.
    return {};
}

// "N difference(s)": English counts in the program; another language words it as its catalog
// does, with no plural form needed.
std::string counted(std::size_t n, const Catalog* words) {
    // One is the sole singular: 1 gives "1 difference", while 0 and 2 give "0 differences" and "2
    // differences".
    if (!words) return std::to_string(n) + (n == 1 ? " difference" : " differences");
    return fillsaid(words->say("cli.check.differences", "{n} differences"), {{"n", n}});
}

}  // namespace

// Builds "place: what (reason; reason)". With one reason the bracket holds just that; with four it
// reads "(r1; r2; r3; ...)", as at most three are worded.
std::string differenceline(const Difference& d, const Catalog* words) {
    std::string line = shortsaid(d.where, words) + ": " + what(d, words);
    // The first reason opens the bracket and the line after the loop closes it. Both depend on
    // there being a reason, so a difference without any gets no bracket at all.
    for (std::size_t k = 0; k < d.why.size() && k < 3; ++k)
        line.append(k == 0 ? " (" : "; ").append(shortsaid(d.why[k], words));
    if (!d.why.empty()) line += d.why.size() > 3 ? "; ...)" : ")";
    // Done last, so that tabs brought in by the values are replaced too, not just those of the
    // wording.
    for (char& c : line)
        if (c == '\t') c = ' ';
    return line;
}

// Gives each file either one line (unreadable, or agreeing) or a count followed by its
// differences, up to the limit.
std::string checklist(const CheckResult& c, std::size_t most, const Catalog* words) {
    std::string out;
    for (const FileCheck& f : c.files) {
        const std::string name = handname(f.kind);
        const json p = {{"file", name}, {"error", f.error}};
        // Tested before the list of differences: a file that could not be read may have an empty
        // list, and would otherwise be reported as agreeing.
        if (f.status == FileCheck::Status::unreadable) {
            out += fillsaid(sayin(words, "cli.check.unreadable", "{file}: cannot be read: {error}"),
                            p) +
                   "\n";
            continue;
        }
        if (f.differences.empty()) {
            out += fillsaid(sayin(words, "cli.check.agrees", "{file}: agrees"), p) + "\n";
            continue;
        }
        const std::size_t n = f.differences.size();
        out += name + ": " + counted(n, words) + "\n";
        for (std::size_t k = 0; k < n && k < most; ++k) {
            const Difference& d = f.differences[k];
            out.append("  ").append(name);
            if (d.line > 0) out.append(":").append(std::to_string(d.line));
            out.append(": ").append(differenceline(d, words)).append("\n");
        }
        // With 15 differences and a limit of 12, twelve lines are followed by "... and 3 more".
        // The test also keeps the unsigned subtraction from wrapping round.
        if (n > most)
            out +=
                fillsaid(sayin(words, "cli.check.more", "  ... and {n} more"), {{"n", n - most}}) +
                "\n";
    }
    return out;
}

// Puts the counts of each file beside its status, and adds the whole list of differences on
// request.
json checkjson(const CheckResult& c, bool lists) {
    // Indexed by the result's status number, so the order is that of 0, 1 and 2. These words are
    // for the whole check; a single file's status is worded by statusname.
    static constexpr const char* kStatus[] = {"agrees", "differs", "file error"};
    json files = json::array();
    for (const FileCheck& f : c.files) {
        // One counter for each DiffKind, indexed by the kind's value. The reads of counts[0] to
        // counts[3] below rely on the enum's order, and a fifth kind would need a wider array as
        // well as a name.
        std::array<std::size_t, 4> counts{};
        for (const Difference& d : f.differences) ++counts[static_cast<std::size_t>(d.kind)];
        json one = {{"file", handname(f.kind)}, {"status", statusname(f.status)},
                    {"rows", f.rows},           {"differences", f.differences.size()},
                    {"changed", counts[0]},     {"missing", counts[1]},
                    {"extra", counts[2]},       {"moved", counts[3]}};
        // The key is present only for an unreadable file, so a reader can test for it.
        if (f.status == FileCheck::Status::unreadable) one["error"] = f.error;
        if (lists) {
            // Made an array from the start, so a file without differences gives [] and not null.
            json list = json::array();
            for (const Difference& d : f.differences)
                list.push_back({{"kind", diffname(d.kind)},
                                {"section", d.section},
                                {"row", d.row},
                                {"column", d.column},
                                {"line", d.line},
                                {"written", d.written},
                                {"right", d.right},
                                {"where", {{"key", d.where.key}, {"params", d.where.params}}},
                                {"why", [&d] {
                                     // A function called on the spot, so that the loop can stand
                                     // inside the braces. Starting from an array gives [] for a
                                     // difference without reasons.
                                     json w = json::array();
                                     for (const Said& s : d.why)
                                         w.push_back({{"key", s.key}, {"params", s.params}});
                                     return w;
                                 }()}});
            one["list"] = std::move(list);
        }
        files.push_back(std::move(one));
    }
    // "status" and "exit" are the same outcome, once as a word and once as the number.
    return {{"dir", c.dir},
            {"status", kStatus[c.status()]},
            {"exit", c.status()},
            {"differences", c.differences()},
            {"files", std::move(files)}};
}
