/*
 * Gathers what one source's run left into a SourceOutcome and renders it as one JSON object.
 * keeperrors and keepoutcome copy from the run's messages and record; summaryentry then reads the
 * filled outcome and leaves the tests' keys to addtests. singlesummary takes this whole path for
 * one source and wraps the entry in an array. Message texts and warning names are converted from
 * CP1251 to UTF-8 on the way, since JSON needs it.
 */
#include "cli/summary.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/testreport.h"
#include "platform/encoding.h"

// Boxed messages are neither kept nor counted. With `all` false and an empty outcome, three other
// messages leave one entry in errors and an errorcount of 3.
void keeperrors(SourceOutcome& o, const std::vector<Delivered>& messages, bool all) {
    for (const Delivered& m : messages) {
        if (m.box) continue;
        if (all || o.errors.empty())
            o.errors.push_back({platform::cp1251_to_utf8(m.text), m.line, false});
        ++o.errorcount;
    }
}

void keepoutcome(SourceOutcome& o, const RunRecord& record) {
    o.warnings = record.translation.warnings;
    if (!record.tests) return;
    o.tests = *record.tests;
    // The outcome holds its own copy, so dropping steps and output here leaves the record intact;
    // what addtests reads remains.
    for (exec::TestResult& r : o.tests->results) {
        r.record.reset();
        r.output.clear();
    }
}

std::string summaryentry(const SourceOutcome& o, bool tests) {
    using json = nlohmann::ordered_json;  // keys in the order a reader expects
    static const char* const kStatus[] = {"ok", "errors", "file error"};
    json messages = json::array();
    for (const Message& m : o.errors) messages.push_back({{"text", m.text}, {"line", m.line}});
    json warnings = json::array();
    for (const Warning& w : o.warnings) {
        json one = {{"kind", warningname(w.kind)}, {"line", w.line}};
        if (!w.name.empty()) one["name"] = platform::cp1251_to_utf8(w.name);
        if (w.kind == WarningKind::definedtwice) one["firstline"] = w.firstline;
        warnings.push_back(std::move(one));
    }
    // exit indexes kStatus here, so it must be 0, 1 or 2.
    json entry = {{"name", o.name},
                  {"source", o.source},
                  {"status", kStatus[o.exit]},
                  {"exit", o.exit},
                  {"messages", messages},
                  {"warnings", warnings}};
    if (o.exit == 2) entry["error"] = o.error;
    if (tests) addtests(entry, o.tests ? &*o.tests : nullptr);
    if (!o.row.is_null()) {
        entry["firsterror"] = o.row["first"];
        entry["page"] = o.page;
    }
    if (o.program) {
        static const char* const kEndings[] = {"finished", "runtime error", "step bound",
                                               "refused"};
        entry["execution"] = {{"ending", kEndings[static_cast<int>(o.program->ending)]},
                              {"status", o.program->status},
                              {"message", o.program->message}};
    }
    // A path need not be UTF-8: its odd bytes are replaced rather than failing the summary.
    const std::string text = entry.dump(2, ' ', false, json::error_handler_t::replace);
    // dump() neither indents its first line nor ends in a newline, so the indent goes in front and
    // after each line break; the caller adds the final newline.
    std::string indented = "  ";
    for (char c : text) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    return indented;
}

std::string outcomename(const std::string& source) {
    const std::filesystem::path p = std::filesystem::path(source).lexically_normal();
    // A path ending in a slash has no file name, so "src/" yields "src".
    std::string name =
        p.has_filename() ? p.filename().string() : p.parent_path().filename().string();
    const std::string ext = ".cpp";
    // "a/b.cpp" gives "b"; ".cpp" is no longer than the ending and stays whole, and "...cpp" stays
    // because its stem would be "..".
    if (name.size() > ext.size() && name.ends_with(ext)) {
        std::string stem = name.substr(0, name.size() - ext.size());
        if (stem != "." && stem != "..") name = stem;
    }
    return name;
}

std::string singlesummary(const std::string& source, const RunRecord* record,
                          const std::string& failure, bool tests) {
    SourceOutcome o;
    o.name = outcomename(source);
    o.source = source;
    if (record) {
        o.exit = record->errflag() != 0 ? 1 : 0;
        keeperrors(o, record->messages, true);
        keepoutcome(o, *record);
    } else {
        o.exit = 2;
        o.error = failure;
    }
    return "[\n" + summaryentry(o, tests) + "\n]\n";
}
