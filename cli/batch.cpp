// The batch: names each source's directory, refuses two alike before anything runs, runs the
// sources on a small pool of threads (each run on its own Run, its messages kept apart in its
// own messages.txt), and reports each outcome in the order given as soon as it is known.
#include "cli/batch.h"

#include <sys/resource.h>
#include <sys/stat.h>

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
#include <utility>

#include "cli/batchschedule.h"
#include "cli/batchviews.h"
#include "cli/failure.h"
#include "cli/personwords.h"
#include "cli/summary.h"
#include "cli/targets.h"
#include "cli/testfiles.h"
#include "cli/testreport.h"
#include "cli/viewoutput.h"
#include "platform/cpus.h"
#include "platform/encoding.h"
#include "platform/filestore.h"
#include "platform/messagehost.h"
#include "platform/textwriter.h"
#include "platform/version.h"
#include "run/run.h"
#include "views/overview.h"
#include "views/overviewrow.h"

namespace {

namespace fs = std::filesystem;

void makedirectory(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw platform::IoError(
            dir.string(), "cannot make the directory: " + (ec ? ec.message() : "not a directory"));
}

// What every run of the batch shares.
struct Shared {
    fs::path dir;
    bool allerrors = false;  // every log line kept, for the summary
    bool overview = false;   // each row of the overview made
    BatchViews views;
};

// One run. The source is read before its directory is made, so a source that cannot be read
// leaves nothing behind. A failure is told once the run's memory is given back, so that even
// out of memory it can be said.
SourceOutcome runone(const std::string& source, const Shared& shared) {
    const fs::path& dir = shared.dir;
    SourceOutcome o;
    o.name = outcomename(source);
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
        askviews(*run, shared.views);
        if (shared.overview) overviewrequest(run->want, kPageEntries);
        // What pass 1 learned of the grammar in this thread's last run goes on to the next, so
        // that the sources do not each learn it again.
        thread_local Automaton learned;
        run->pass1.automaton = std::exchange(learned, Automaton{});
        try {
            opensource(*run, source);
            makedirectory(run->outdir);
            made = true;
            translaterun(*run);
            learned = std::move(run->pass1.automaton);
            o.exit = run->record.errflag() != 0 ? 1 : 0;
            const std::string said = writeviews(run->record, shared.views, run->outdir, o);
            platform::writefile(messagesfile, host.text + said);
            keepoutcome(o, run->record);
            if (shared.overview) o.row = overviewrow(run->record);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            keeperrors(o, run->record.messages, shared.allerrors);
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
SourceOutcome outofmemory(const std::string& source) {
    SourceOutcome o;
    o.name = outcomename(source);
    o.source = source;
    o.exit = 2;
    o.error = "'" + source + "': out of memory";
    o.outofmemory = true;
    return o;
}

// runone, which never throws: nothing when not even the outcome could be kept.
std::optional<SourceOutcome> attempt(const std::string& source, const Shared& shared) noexcept {
    try {
        return runone(source, shared);
    } catch (...) {
        return std::nullopt;
    }
}

std::string reportline(const SourceOutcome& o) {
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

// Two sources of one name would write into one directory.
bool namesdiffer(const std::vector<std::string>& sources) {
    std::map<std::string, const std::string*> seen;
    for (const std::string& s : sources) {
        auto [at, fresh] = seen.emplace(outcomename(s), &s);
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
    const fs::path own = fs::path(dir) / outcomename(source);
    if (is(own)) return written + "a directory the batch writes";
    for (const char* f : kRunFiles)
        if (is(own / f)) return written + "a file the batch writes";
    if (is(own / "messages.txt") || is(own / kOutputFile)) return written + "a file the batch writes";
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

// The pages and the overview may not write over a source, a file the batch writes or reads, the
// summary or one another.
bool pagesfree(const Batch& batch, const std::vector<std::string>& testfiles) {
    if (batch.htmldir.empty() && batch.report.empty()) return true;
    TakenNames taken;
    for (const std::string& source : batch.sources) {
        taken.add(source, "a source of the batch");
        const fs::path own = fs::path(batch.dir) / outcomename(source);
        taken.add(own.string(), "a directory the batch writes");
        for (const char* f : kRunFiles) taken.add((own / f).string(), "a file the batch writes");
        for (const char* f : {"messages.txt", kOutputFile})
            taken.add((own / f).string(), "a file the batch writes");
    }
    if (!batch.input.empty()) taken.add(batch.input, "the --input file");
    for (const std::string& f : testfiles) taken.add(f, "a file of the --tests");
    if (!batch.summary.empty()) taken.add(batch.summary, "the --summary file");
    std::vector<std::string> pages;
    if (!batch.report.empty()) pages.push_back(batch.report);
    if (!batch.htmldir.empty())
        for (const std::string& source : batch.sources)
            pages.push_back((fs::path(batch.htmldir) / (outcomename(source) + ".html")).string());
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const bool report = k == 0 && !batch.report.empty();
        if (auto clash = taken.take(pages[k], report ? "the --report page" : "a page of --html-dir")) {
            std::cerr << "ctrans: " << platform::IoError(pages[k], *clash).sentence() << '\n';
            return false;
        }
    }
    return true;
}

// The batch's input, read once: a regular file, so that every program reads it from its start.
std::shared_ptr<const std::string> readinput(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw platform::IoError(name, "not a regular file: every program of a batch reads it whole");
    return platform::DiskStore(".").read(name);
}

// Where the overview links a source's page: relative to the overview's own directory.
std::string pagelink(const Batch& batch, const std::string& name) {
    if (batch.htmldir.empty()) return "";
    std::error_code ec;
    const fs::path page = fs::absolute(fs::path(batch.htmldir) / (name + ".html"), ec);
    const fs::path from = fs::absolute(batch.report, ec).parent_path();
    return page.lexically_normal().lexically_relative(from.lexically_normal()).generic_string();
}

// The overview's data: the batch as a whole, then a row per source.
nlohmann::ordered_json overviewentry(const SourceOutcome& o) {
    static const char* const kStatus[] = {"ok", "errors", "file error"};
    // A run that did not complete has no record to tell of.
    nlohmann::ordered_json row = o.row;
    if (row.is_null())
        row = {{"translated", false}, {"warnings", nlohmann::ordered_json::array()},
               {"firstlexeme", ""}, {"first", nullptr}, {"tests", nullptr}};
    return {{"name", o.name},       {"source", o.source},       {"status", kStatus[o.exit]},
            {"error", o.error},     {"messages", o.errorcount}, {"page", o.page},
            {"row", std::move(row)}};
}

int failed(const ViewOutput& out) {
    std::cerr << "ctrans: " << out.failure()->sentence() << '\n';
    return 2;
}

}  // namespace

int runbatch(const Batch& batch) {
    if (!namesdiffer(batch.sources)) return 2;
    Shared shared;
    shared.dir = batch.dir;
    shared.allerrors = !batch.summary.empty();
    BatchViews& views = shared.views;
    views.htmldir = batch.htmldir;
    views.htmllimit = batch.htmllimit;
    views.exec = batch.exec;
    std::vector<std::string> testfiles;
    try {
        if (!batch.input.empty()) views.input = readinput(batch.input);
        if (!batch.tests.empty()) {
            views.tests = {readtests(batch.tests), batch.steplimit,
                           batch.htmldir.empty() ? 0 : batch.htmllimit};
            testfiles = testpaths(batch.tests, *views.tests.cases);
        }
    } catch (const platform::IoError& e) {
        std::cerr << "ctrans: " << e.sentence() << '\n';
        return 2;
    }
    if (!batch.summary.empty() && !summaryfree(batch)) return 2;
    if (!pagesfree(batch, testfiles)) return 2;
    shared.overview = !batch.report.empty();
    nlohmann::ordered_json overview = {{"tool", std::string("ctrans ") + kVersion},
                                       {"pages", !batch.htmldir.empty()},
                                       {"sources", nlohmann::ordered_json::array()}};
    const std::size_t n = batch.sources.size();
    const bool allerrors = shared.allerrors;
    const unsigned jobs = batch.jobs ? batch.jobs : platform::usablecpus();
    BatchSchedule<SourceOutcome> schedule(n, 2 * std::size_t{jobs} + 64);
    const bool besideothers = std::min<std::size_t>(jobs, n) > 1;
    auto work = [&] {
        for (std::size_t i; (i = schedule.take()) < n;) {
            auto once = [&] { return attempt(batch.sources[i], shared); };
            std::optional<SourceOutcome> o = once();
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
        BatchSchedule<SourceOutcome>& schedule;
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
        std::optional<SourceOutcome> o =
            pool.empty() ? attempt(batch.sources[i], shared) : schedule.get(i);
        if (!o) o = outofmemory(batch.sources[i]);  // said once the run gave its memory back
        if (shared.overview) {
            o->page = pagelink(batch, o->name);
            overview["sources"].push_back(overviewentry(*o));
        }
        lines->write(oneline(reportline(*o)) + "\n");
        lines->push();  // each line as soon as it is known
        status = std::max({status, o->exit, o->program ? o->program->status : 0,
                           o->failing() ? 1 : 0});
        if (views.tests.cases && o->tests)
            std::cerr << testlines(*o->tests, oneline(o->name) + ": ", personwords());
        if (!o->viewfailure.empty()) {
            std::cerr << "ctrans: " << o->viewfailure << '\n';
            status = std::max(status, 2);
        }
        if (allerrors)
            summarytext += summaryentry(*o, views.tests.cases != nullptr) + (i + 1 < n ? ",\n" : "\n]\n");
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
    if (shared.overview) {
        ViewOutput report(batch.report);
        if (report.open()) {
            report.write(renderoverview(overview));
            report.finish();
        }
        if (report.failure()) status = failed(report);
    }
    return status;
}
