// The batch: names each source's directory, refuses two alike before anything runs, runs the
// sources on a small pool of threads (each run on its own Run, its messages kept apart in its
// own messages.txt), and reports each outcome in the order given as soon as it is known.
#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/failure.h"
#include "cli/targets.h"
#include "cli/viewoutput.h"
#include "platform/cpus.h"
#include "platform/encoding.h"
#include "platform/messagehost.h"
#include "platform/textwriter.h"
#include "run/run.h"

namespace {

namespace fs = std::filesystem;

// What a run left for the report.
struct Outcome {
    std::string name, source;
    int exit = 0;                 // 0 ok, 1 errors, 2 file error
    std::vector<Message> errors;  // the log lines of both passes, in UTF-8
    std::string error;            // the file error's sentence
};

// The file name without ".cpp"; a name that would point at DIR or above it keeps its ending.
std::string dirnameof(const std::string& source) {
    fs::path p = fs::path(source).lexically_normal();
    std::string name =
        p.has_filename() ? p.filename().string() : p.parent_path().filename().string();
    const std::string ext = ".cpp";
    if (name.size() > ext.size() && name.ends_with(ext)) {
        std::string stem = name.substr(0, name.size() - ext.size());
        if (stem != "." && stem != "..") name = stem;
    }
    return name;
}

void makedirectory(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw platform::IoError(
            dir.string(), "cannot make the directory: " + (ec ? ec.message() : "not a directory"));
}

// One run. The source is read before its directory is made, so a source that cannot be read
// leaves nothing behind.
Outcome runone(const std::string& source, const fs::path& dir) {
    Outcome o;
    o.name = dirnameof(source);
    o.source = source;
    platform::MessageHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->outdir = dir / o.name;
    run->onethread = true;  // the batch runs sources side by side, each on one thread
    bool made = false;
    try {
        opensource(*run, source);
        makedirectory(run->outdir);
        made = true;
        translaterun(*run);
        platform::writefile(outpath(*run, "messages.txt"), host.text);
        o.exit = run->record.errflag() != 0 ? 1 : 0;
    } catch (...) {
        o.exit = 2;
        try {
            o.error = failuresentence(source);
        } catch (const std::exception& e) {
            o.error = e.what();
        }
    }
    if (o.exit == 2 && made) {
        // What the single-source mode would have printed, its last line the failure.
        host.put("ctrans: " + o.error);
        try {
            platform::writefile(outpath(*run, "messages.txt"), host.text);
        } catch (const platform::IoError&) {
            // The directory itself fails; the report says so already.
        }
    }
    for (const Delivered& m : run->record.messages)
        if (!m.box) o.errors.push_back({platform::cp1251_to_utf8(m.text), m.line, false});
    return o;
}

std::string reportline(const Outcome& o) {
    switch (o.exit) {
        case 0:
            return o.name + ": ok";
        case 1: {
            std::string line = o.name + ": " + std::to_string(o.errors.size()) + " errors";
            if (!o.errors.empty())
                line += " (first: " + o.errors[0].text + ", line " +
                        std::to_string(o.errors[0].line) + ")";
            return line;
        }
        default:
            return o.name + ": file error: " + o.error;
    }
}

// A line that would hold a line end, escaped as sha256sum escapes a file name: a '\' first, then
// '\\' for '\', '\n' for a line feed and '\r' for a carriage return.
std::string oneline(const std::string& line) {
    if (line.find_first_of("\r\n") == std::string::npos) return line;
    std::string out = "\\";
    for (char c : line) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string summaryof(const std::vector<Outcome>& outcomes) {
    using json = nlohmann::ordered_json;  // keys in the order a reader expects
    static const char* const kStatus[] = {"ok", "errors", "file error"};
    json all = json::array();
    for (const Outcome& o : outcomes) {
        json messages = json::array();
        for (const Message& m : o.errors) messages.push_back({{"text", m.text}, {"line", m.line}});
        json entry = {{"name", o.name},
                      {"source", o.source},
                      {"status", kStatus[o.exit]},
                      {"exit", o.exit},
                      {"messages", messages}};
        if (o.exit == 2) entry["error"] = o.error;
        all.push_back(std::move(entry));
    }
    // A path need not be UTF-8: its odd bytes are replaced rather than failing the summary.
    return all.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Two sources of one name would write into one directory.
bool namesdiffer(const std::vector<std::string>& sources) {
    std::map<std::string, const std::string*> seen;
    for (const std::string& s : sources) {
        auto [at, fresh] = seen.emplace(dirnameof(s), &s);
        if (!fresh) {
            std::cerr << "ctrans: '" << *at->second << "' and '" << s << "' would both write into '"
                      << at->first << "'; translate them in separate commands\n";
            return false;
        }
    }
    return true;
}

// The summary may not write over a source or a file of the batch.
bool summaryfree(const Batch& batch) {
    TakenNames taken;
    for (const std::string& s : batch.sources) {
        taken.add(s, "a source of the batch");
        const fs::path own = fs::path(batch.dir) / dirnameof(s);
        taken.add(own.string(), "a directory the batch writes");
        for (const char* f : kRunFiles) taken.add((own / f).string(), "a file the batch writes");
        taken.add((own / "messages.txt").string(), "a file the batch writes");
    }
    if (auto clash = taken.take(batch.summary, "--summary")) {
        std::cerr << "ctrans: " << platform::IoError(batch.summary, *clash).sentence() << '\n';
        return false;
    }
    return true;
}

int failed(const ViewOutput& out) {
    std::cerr << "ctrans: " << out.failure()->sentence() << '\n';
    return 2;
}

}  // namespace

int runbatch(const Batch& batch) {
    if (!namesdiffer(batch.sources)) return 2;
    if (!batch.summary.empty() && !summaryfree(batch)) return 2;
    const std::size_t n = batch.sources.size();
    std::vector<std::promise<Outcome>> promised(n);
    std::vector<std::future<Outcome>> outcomes;
    for (auto& p : promised) outcomes.push_back(p.get_future());

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < n;) {
            try {
                promised[i].set_value(runone(batch.sources[i], batch.dir));
            } catch (...) {  // what runone could not even report (memory): the command's failure
                promised[i].set_exception(std::current_exception());
            }
        }
    };
    unsigned jobs = batch.jobs ? batch.jobs : platform::usablecpus();
    std::vector<std::jthread> pool;
    for (unsigned k = 0; k < std::min<std::size_t>(jobs, n); ++k) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // memory is short: fewer at a time
        }
    }
    if (pool.empty()) work();

    // The lines go to standard error when standard output carries the summary.
    std::optional<ViewOutput> lines;
    if (!batch.summary.empty() && isstandardoutput(batch.summary))
        lines.emplace("standard error", stderr);
    else
        lines.emplace("-");
    lines->open();
    std::vector<Outcome> done;
    int status = 0;
    for (auto& f : outcomes) {
        done.push_back(f.get());
        lines->write(oneline(reportline(done.back())) + "\n");
        lines->push();  // each line as soon as it is known
        status = std::max(status, done.back().exit);
    }
    lines->finish();
    if (lines->failure()) status = failed(*lines);
    if (!batch.summary.empty()) {
        ViewOutput summary(batch.summary);
        if (summary.open()) {
            summary.write(summaryof(done));
            summary.finish();
        }
        if (summary.failure()) status = failed(summary);
    }
    return status;
}
