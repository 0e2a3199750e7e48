// The run goes into a memory store: a check writes no file of the run, into DIR or anywhere
// else; only the page and the summary asked for are written, and neither may be a hand-made
// file or the source.
#include "cli/check.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/failure.h"
#include "cli/personwords.h"
#include "cli/summary.h"
#include "cli/targets.h"
#include "cli/viewoutput.h"
#include "platform/filestore.h"
#include "platform/ioerror.h"
#include "platform/messagehost.h"
#include "run/run.h"
#include "views/check.h"
#include "views/checkreport.h"
#include "views/page.h"

namespace {

namespace fs = std::filesystem;

// Returns 2, the status for a usage or file error, so that a caller can print the sentence and
// leave with one return.
int complain(const std::string& sentence) {
    std::cerr << "ctrans: " << sentence << '\n';
    return 2;
}

// The options that go with --check (--lang names the help's language); any other is refused.
bool allowed(const std::string& name) {
    return name == "--check" || name == "--html" || name == "--html-limit" || name == "--summary" ||
           name == "--lang" || name == "SOURCE";
}

// The hand-made files DIR holds, read; one that cannot be read says why.
std::vector<HandText> readhand(const std::string& dir) {
    // Holds an entry only for names found in DIR, in the order of kHandFiles; an empty result
    // means there is nothing to check.
    std::vector<HandText> given;
    platform::DiskStore disk(".");
    for (const HandName& h : kHandFiles) {
        const fs::path path = fs::path(dir) / h.name;
        std::error_code ec;
        // The link itself is looked at, not its target: a link to a missing file counts as
        // present, so its failed read is reported instead of the file being passed over.
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        // The entry is added before the read, so a file that cannot be read stays in the list with
        // its kind and its error, and the other files are still read.
        HandText& t = given.emplace_back();
        t.kind = h.kind;
        try {
            t.text = *disk.read(path.string());
        } catch (const platform::IoError& e) {
            t.error = e.sentence();
        }
    }
    return given;
}

// The summary: a single run's (an array of the source's one outcome, as a batch's summary has
// one per source) with the check's counts beside it, the keys in the order a reader expects.
std::string summarytext(const std::string& source, const RunRecord& record,
                        const CheckResult& result) {
    using ordered = nlohmann::ordered_json;
    // A plain json object keeps its keys sorted by name, so the wanted keys are copied one by one
    // into an ordered object, each value passing through text to change type. A key that is absent
    // is skipped, not written as null.
    const auto inorder = [](const nlohmann::json& j, std::initializer_list<const char*> keys) {
        ordered out = ordered::object();
        for (const char* k : keys)
            if (j.contains(k)) out[k] = ordered::parse(j[k].dump());
        return out;
    };
    const nlohmann::json check = checkjson(result, false);
    ordered c = inorder(check, {"dir", "status", "exit", "differences"});
    c["files"] = ordered::array();
    for (const auto& f : check["files"])
        c["files"].push_back(inorder(f, {"file", "status", "error", "rows", "differences",
                                         "changed", "missing", "extra", "moved"}));
    // Parsed as ordered json, since a plain parse would sort the keys again; the check then goes
    // last into the array's single element.
    ordered summary = ordered::parse(singlesummary(source, &record, "", false));
    summary[0]["check"] = std::move(c);
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw here.
    return summary.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

// The failure is asked for last, so a failed open, write or finish gives 2 alike; after a failed
// open the callback is not called.
int writeto(const std::string& name, const std::function<void(ViewOutput&)>& write) {
    ViewOutput out(name);
    if (out.open()) {
        write(out);
        out.finish();
    }
    return out.failure() ? complain(out.failure()->sentence()) : 0;
}

}  // namespace

void addcheckoption(CLI::App& app, std::string& dir) {
    app.add_option("--check", dir,
                   "Compare the tables made by hand in DIR (any of tab.txt, mp.txt, tr.txt,\n"
                   "all.txt, tablex.txt and trace.txt in the --trace format) with those a run of\n"
                   "SOURCE makes, in memory: each difference (where, what was written, what is\n"
                   "right and why) to standard error; nothing else is written but --html (the\n"
                   "page with a Check section) and --summary (the counts as JSON). Exit 0 when\n"
                   "all agree, 1 when some differ, 2 when a file cannot be read")
        ->type_name("DIR");
}

int runcheck(const CLI::App& app, const CheckCommand& c, const std::vector<std::string>& sources) {
    // Only options given on the command line have a count above zero, so defaults are not refused.
    for (const CLI::Option* o : app.get_options())
        if (o->count() > 0 && !allowed(o->get_name()))
            return complain(
                "--check takes a single SOURCE and only --html, --html-limit and "
                "--summary besides; " +
                o->get_name() + " does not go with it");
    if (sources.size() != 1) return complain("--check takes a single SOURCE");
    const std::string& source = sources[0];
    std::error_code ec;
    if (!fs::is_directory(c.dir, ec))
        return complain("'" + c.dir + "' is no directory of hand-made files");
    std::vector<HandText> given = readhand(c.dir);
    if (given.empty())
        return complain("'" + c.dir +
                        "' holds none of tab.txt, mp.txt, tr.txt, all.txt, tablex.txt and "
                        "trace.txt: nothing to check");
    // The reports asked for may not write over a hand-made file or the source.
    TakenNames taken;
    // The source and all hand-file names are entered before the reports claim theirs, even names
    // DIR does not hold: --html DIR/tab.txt is refused though there is no tab.txt.
    taken.add(source, "the source being translated");
    for (const HandName& h : kHandFiles)
        taken.add((fs::path(c.dir) / h.name).string(), "a file being checked");
    for (const auto& [option, name] : {std::pair{"--html", &c.html}, {"--summary", &c.summary}})
        if (!name->empty())
            if (auto clash = taken.take(*name, std::string("also the file of ") + option))
                return complain(platform::IoError(*name, *clash).sentence());

    platform::MessageHost host(stderr);
    platform::MemoryStore store;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->store = &store;
    // The trace is asked of the run only when DIR has a trace.txt, readable or not.
    const bool trace = std::any_of(given.begin(), given.end(),
                                   [](const HandText& t) { return t.kind == HandKind::trace; });
    run->want = checkrequest(c.html.empty() ? RecordRequest{} : pagerequest(c.htmllimit), trace);
    try {
        // The source is read from disk into the memory store under the name opensource is then
        // given; inside the try, so that a failed read ends in the same complaint as a failed run.
        store.sources[source] = platform::DiskStore(".").read(source);
        opensource(*run, source);
        translaterun(*run);
    } catch (...) {
        // Flushed on both paths, so that the run's messages come before what is printed next.
        host.flush();
        return complain(failuresentence(source));
    }
    host.flush();
    CheckResult result = checkhand(run->record, given);
    // Set before the list, the page and the summary are made from the result.
    result.dir = c.dir;
    std::cerr << checklist(result, 12, personwords());
    // The highest status wins, and a failed page does not stop the summary: with differences (1),
    // a page that cannot be written (2) and a good summary (0), the exit is 2.
    int status = result.status();
    if (!c.html.empty())
        status = std::max(status, writeto(c.html, [&](ViewOutput& out) {
                              ViewSink sink(out);
                              writepage(run->record, checkjson(result, true), sink, c.htmllimit,
                                        viewworkers());
                          }));
    if (!c.summary.empty())
        status = std::max(status, writeto(c.summary, [&](ViewOutput& out) {
                              out.write(summarytext(source, run->record, result));
                          }));
    return status;
}
