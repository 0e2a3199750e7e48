// The batch: names each source's directory, refuses two alike before anything runs, runs the
// sources on a small pool of threads (each run on its own Run, its messages kept apart in its
// own messages.txt), and reports each outcome in the order given as soon as it is known.
#include "cli/batch.h"

#include <sys/resource.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/batchschedule.h"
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
    int exit = 0;                   // 0 ok, 1 errors, 2 file error
    std::vector<Message> errors;    // the log lines of both passes, in UTF-8 (without a summary
                                    // only the first)
    std::size_t errorcount = 0;     // how many log lines there were
    std::string error;              // the file error's sentence
    std::vector<Warning> warnings;  // what makes the text no whole program
    bool outofmemory = false;       // the file error was memory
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

// The log lines of a run (`all`: every one, else the first and the count).
void keeperrors(Outcome& o, const std::vector<Delivered>& messages, bool all) {
    for (const Delivered& m : messages) {
        if (m.box) continue;
        if (all || o.errors.empty())
            o.errors.push_back({platform::cp1251_to_utf8(m.text), m.line, false});
        ++o.errorcount;
    }
}

// One run. The source is read before its directory is made, so a source that cannot be read
// leaves nothing behind. A failure is told once the run's memory is given back, so that even
// out of memory it can be said.
Outcome runone(const std::string& source, const fs::path& dir, bool allerrors) {
    Outcome o;
    o.name = dirnameof(source);
    o.source = source;
    const fs::path messagesfile = dir / o.name / "messages.txt";
    std::exception_ptr failure;
    std::string messages;  // what messages.txt holds before the failure, once its directory is made
    bool made = false;
    {
        platform::MessageHost host;
        auto run = std::make_unique<Run>();
        run->host = &host;
        run->outdir = dir / o.name;
        run->onethread = true;  // the batch runs sources side by side, each on one thread
        try {
            opensource(*run, source);
            makedirectory(run->outdir);
            made = true;
            translaterun(*run);
            platform::writefile(messagesfile, host.text);
            o.exit = run->record.errflag() != 0 ? 1 : 0;
            o.warnings = run->record.translation.warnings;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            keeperrors(o, run->record.messages, allerrors);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (failure && made) messages = std::move(host.text);
    }
    if (!failure) return o;
    o.exit = 2;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        o.outofmemory = true;
        o.error = failuresentence(source);
    } catch (...) {
        try {
            o.error = failuresentence(source);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            o.error = e.what();
        }
    }
    failure = nullptr;
    if (made) {
        // What the single-source mode would have printed, its last line the failure.
        try {
            messages += "ctrans: " + o.error + "\n";
            platform::writefile(messagesfile, messages);
        } catch (...) {
            // The directory itself fails, or memory: the report says so already.
        }
    }
    return o;
}

// A source whose run could not even keep its outcome: memory was short.
Outcome outofmemory(const std::string& source) {
    Outcome o;
    o.name = dirnameof(source);
    o.source = source;
    o.exit = 2;
    o.error = "'" + source + "': out of memory";
    o.outofmemory = true;
    return o;
}

// runone, which never throws: nothing when not even the outcome could be kept.
std::optional<Outcome> attempt(const std::string& source, const fs::path& dir,
                               bool allerrors) noexcept {
    try {
        return runone(source, dir, allerrors);
    } catch (...) {
        return std::nullopt;
    }
}

std::string reportline(const Outcome& o) {
    switch (o.exit) {
        case 0:
            return o.name + ": ok";
        case 1: {
            std::string line = o.name + ": " + std::to_string(o.errorcount) + " errors";
            if (!o.errors.empty())
                line += " (first: " + o.errors[0].text + ", line " +
                        std::to_string(o.errors[0].line) + ")";
            return line;
        }
        default:
            return o.name + ": file error: " + o.error;
    }
}

// A line that holds a '\', a line feed or a carriage return, escaped as sha256sum escapes a file
// name: a '\' first, then '\\' for '\', '\n' for a line feed and '\r' for a carriage return.
// So no two names print alike, and a line never breaks.
std::string oneline(const std::string& line) {
    if (line.find_first_of("\\\r\n") == std::string::npos) return line;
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

// One outcome as an element of the summary's array, indented as a dump of the whole array
// indents it, so that the outcomes need not be kept until the end.
std::string summaryentry(const Outcome& o) {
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
    json entry = {{"name", o.name},
                  {"source", o.source},
                  {"status", kStatus[o.exit]},
                  {"exit", o.exit},
                  {"messages", messages},
                  {"warnings", warnings}};
    if (o.exit == 2) entry["error"] = o.error;
    // A path need not be UTF-8: its odd bytes are replaced rather than failing the summary.
    const std::string text = entry.dump(2, ' ', false, json::error_handler_t::replace);
    std::string indented = "  ";
    for (char c : text) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    return indented;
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

// Why the summary may not be written, being one of a source's files ("not written: it is ..."),
// or nothing.
std::optional<std::string> sourceclash(const TargetName& summary, const std::string& source,
                                       const std::string& dir) {
    const auto is = [&summary](const fs::path& p) { return summary.is(p.string()); };
    const std::string written = "not written: it is ";
    if (summary.is(source)) return written + "a source of the batch";
    const fs::path own = fs::path(dir) / dirnameof(source);
    if (is(own)) return written + "a directory the batch writes";
    for (const char* f : kRunFiles)
        if (is(own / f)) return written + "a file the batch writes";
    if (is(own / "messages.txt")) return written + "a file the batch writes";
    return std::nullopt;
}

// The summary may not write over a source or a file of the batch.
bool summaryfree(const Batch& batch) {
    std::optional<std::string> clash = badlink(batch.summary);
    const TargetName summary(batch.summary);
    for (std::size_t i = 0; !clash && !summary.shared() && i < batch.sources.size(); ++i)
        clash = sourceclash(summary, batch.sources[i], batch.dir);
    if (clash) {
        std::cerr << "ctrans: " << platform::IoError(batch.summary, *clash).sentence() << '\n';
        return false;
    }
    return true;
}

// Under a limit of address space every worker's stack takes its whole size of it, used or not:
// the workers may take at most half, so that the runs keep the rest.
std::size_t workersunder(std::size_t wanted) {
    struct rlimit space {};
    struct rlimit stack {};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return wanted;
    rlim_t each = rlim_t{8} << 20;  // glibc's default when the stack has no limit
    if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
        each = stack.rlim_cur;
    return std::clamp<std::size_t>(space.rlim_cur / 2 / std::max<rlim_t>(each, 1), 1, wanted);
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
    const bool allerrors = !batch.summary.empty();
    const unsigned jobs = batch.jobs ? batch.jobs : platform::usablecpus();
    BatchSchedule<Outcome> schedule(n, 2 * std::size_t{jobs} + 64);
    const bool besideothers = std::min<std::size_t>(jobs, n) > 1;
    auto work = [&] {
        for (std::size_t i; (i = schedule.take()) < n;) {
            auto once = [&] { return attempt(batch.sources[i], batch.dir, allerrors); };
            std::optional<Outcome> o = once();
            // Memory was short while other runs went on beside it: once more, alone.
            if (besideothers && (!o || o->outofmemory)) o = schedule.alone(once);
            schedule.put(i, std::move(o));
        }
    };
    std::vector<std::jthread> pool;
    const std::size_t workers = workersunder(std::min<std::size_t>(jobs, n));
    pool.reserve(workers);
    for (std::size_t k = 0; k < workers && workers > 1; ++k) {  // one: the report's own thread
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // memory is short: fewer at a time
        }
    }
    // However the report ends, the workers start nothing more and are joined.
    struct Stop {
        BatchSchedule<Outcome>& schedule;
        ~Stop() { schedule.stop(); }
    } stop{schedule};

    // The lines go to standard error when standard output carries the summary.
    std::optional<ViewOutput> lines;
    if (!batch.summary.empty() && isstandardoutput(batch.summary))
        lines.emplace("standard error", stderr);
    else
        lines.emplace("-");
    lines->open();
    std::string summarytext = "[\n";
    int status = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // With no worker, the report runs each source itself.
        std::optional<Outcome> o =
            pool.empty() ? attempt(batch.sources[i], batch.dir, allerrors) : schedule.get(i);
        if (!o) o = outofmemory(batch.sources[i]);  // said once the run gave its memory back
        lines->write(oneline(reportline(*o)) + "\n");
        lines->push();  // each line as soon as it is known
        status = std::max(status, o->exit);
        if (allerrors) summarytext += summaryentry(*o) + (i + 1 < n ? ",\n" : "\n]\n");
    }
    lines->finish();
    if (lines->failure()) status = failed(*lines);
    if (!batch.summary.empty()) {
        ViewOutput summary(batch.summary);
        if (summary.open()) {
            summary.write(summarytext);
            summary.finish();
        }
        if (summary.failure()) status = failed(summary);
    }
    return status;
}
