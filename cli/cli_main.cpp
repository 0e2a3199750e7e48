// ctrans [-C DIR] [--trace FILE] [--listing FILE] [--html FILE [--html-limit N]]
//        [--native | --run] SOURCE: one translation run of SOURCE, as if the window had opened it
// and Work had been pressed, and the views asked for. Boxes and log lines go to standard error
// in UTF-8, in their order. Several SOURCEs (with -j N, --summary FILE): a batch.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/batch.h"
#include "cli/interpret.h"
#include "cli/messagehost.h"
#include "cli/nativebuild.h"
#include "cli/viewoutput.h"
#include "platform/encoding.h"
#include "platform/filestore.h"
#include "platform/host.h"
#include "platform/version.h"
#include "run/run.h"
#include "views/listing.h"
#include "views/page.h"
#include "views/tracetext.h"

#ifdef CTRANS_PLAYGROUND
extern const std::string_view kPlayground[];  // playground.html, put in at build time
#endif

namespace {

int complain(const std::string& sentence) {
    std::cerr << "ctrans: " << sentence << '\n';
    return 2;
}

// What the options ask of a run, besides the six files.
struct Views {
    std::string trace, listing, html, exectrace;
    std::string input;  // scan's input for --exec and --run, else standard input
    bool exec = false;
    std::size_t htmllimit = kPageEntries;
};

// The file a name stands for, to compare names; empty for standard output and for targets that
// are written as they are (devices, pipes), which any number of outputs may share.
std::filesystem::path identity(const std::string& name) {
    std::error_code ec;
    if (name == "-") return {};
    const auto st = std::filesystem::status(name, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st) &&
        !std::filesystem::is_directory(st))
        return {};
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
}

// A view may not write over another output of the same command or over the source: of two views
// naming one file the later is refused, and so is a view naming one of the run's own files.
void refuseclashes(const std::vector<std::pair<std::string, ViewOutput*>>& named,
                   const std::string& dir, const std::string& source, bool native) {
    std::vector<std::string> own(kRunFiles.begin(), kRunFiles.end());
    if (native) own.insert(own.end(), {"prog", "prog.s"});
    std::vector<std::pair<std::filesystem::path, std::string>> taken;
    for (const std::string& f : own)
        taken.emplace_back(identity((std::filesystem::path(dir) / f).string()),
                           "a file the run writes");
    taken.emplace_back(identity(source), "the source being translated");
    for (const auto& [option, out] : named) {
        const std::filesystem::path id = identity(out->name());
        if (id.empty()) continue;
        for (const auto& [other, what] : taken)
            if (id == other) {
                out->refuse("not written: it is " + what);
                break;
            }
        taken.emplace_back(id, "also the file of " + option);
    }
}

// The listing: only after a run that wrote asm.asm.
void writelisting(const RunRecord& record, ViewOutput& out) {
    if (!record.asmwritten) {
        std::cerr << "ctrans: no listing written: the source has errors, so there is no asm.asm\n";
        return;
    }
    if (!out.open()) return;
    out.write(renderlisting(record.asmtext, record.lines.asmlines, record.source()));
    out.finish();
}

// Runs the source with the views asked for; gives the exit status.
int runsingle(const std::string& source, const std::string& dir, const Views& views,
              const native::Request& native) {
    MessageHost host(stderr);
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->outdir = dir;

    std::optional<ViewOutput> traceout, listingout, htmlout;
    std::optional<TraceText> trace;
    std::vector<std::pair<std::string, ViewOutput*>> named;
    if (!views.trace.empty()) named.emplace_back("--trace", &traceout.emplace(views.trace));
    if (!views.listing.empty()) named.emplace_back("--listing", &listingout.emplace(views.listing));
    if (!views.html.empty()) named.emplace_back("--html", &htmlout.emplace(views.html));
    std::optional<ViewOutput> exectraceout;
    if (!views.exectrace.empty())
        named.emplace_back("--exec-trace", &exectraceout.emplace(views.exectrace));
    refuseclashes(named, dir, source, native.wanted());
    if (traceout) {
        if (!traceout->failure() && traceout->open()) {
            trace.emplace([&traceout](std::string_view piece) { traceout->write(piece); });
            run->trace = &*trace;
        }
    }
    if (htmlout) {
        run->want = pagerequest(views.htmllimit);
        if (!views.input.empty()) {  // the page shows the program's run on it
            try {
                run->want.input = platform::DiskStore(".").read(views.input);
            } catch (const platform::IoError& e) {
                return complain(e.sentence());
            }
            run->want.steps = views.htmllimit;
        }
    }
    if (listingout) run->want.lines = run->want.asmtext = true;
    if (native.wanted() || views.exec) run->want.lines = true;

    try {
        opensource(*run, source);
        translaterun(*run);
    } catch (const platform::IoError& e) {
        host.flush();
        for (auto& [option, out] : named) out->drop();
        return complain(e.sentence());
    }
    host.flush();
    const RunRecord& record = run->record;
    if (trace) {
        trace->flush();
        traceout->finish();
    }
    if (listingout && !listingout->failure()) writelisting(record, *listingout);
    if (htmlout && !htmlout->failure() && htmlout->open()) {
        htmlout->write(renderpage(record, views.htmllimit));
        htmlout->finish();
    }
    std::fflush(stdout);
    int status = record.errflag == 0 ? 0 : 1;
    if (record.errflag == 0 && native.wanted()) status = native::buildandrun(record, native, dir);
    if (record.errflag == 0 && views.exec)
        status = interpret(record, views.input, exectraceout ? &*exectraceout : nullptr,
                           views.htmllimit);
    // A view that could not be written ends the command as a file error, after everything else.
    for (auto& [option, out] : named)
        if (out->failure()) status = complain(out->failure()->sentence());
    std::fflush(stdout);
    return status;
}

// The playground page, as the build made it, written to `file` ('-': standard output).
int writeplayground(const std::string& file) {
#ifdef CTRANS_PLAYGROUND
    ViewOutput out(file);
    if (out.open()) {
        out.write(kPlayground[0]);
        out.finish();
    }
    return out.failure() ? complain(out.failure()->sentence()) : 0;
#else
    (void)file;
    return complain("--playground is not available: this ctrans was built without emscripten");
#endif
}

int parseandrun(int argc, char** argv) {
    CLI::App app{
        "Translates a source of the teaching language into x86 assembly text, writing the\n"
        "report of every pass: tab.txt, mp.txt, tr.txt, all.txt, tablex.txt and asm.asm.",
        "ctrans"};
    std::vector<std::string> sources;
    std::string dir = ".";
    Views views;
    app.add_option("-C,--directory", dir,
                   "Directory the report files and asm.asm go to (must exist)")
        ->capture_default_str();
    app.add_option("--trace", views.trace,
                   "Write the pass-1 trace to FILE ('-': standard output): one tab-separated line\n"
                   "per action of the recognizer (step, line, stack, input, relation, action)")
        ->type_name("FILE");
    app.add_option("--listing", views.listing,
                   "Write asm.asm interleaved with its source to FILE ('-': standard output), a\n"
                   "comment '; N: TEXT' before the lines of each source line; only after a run\n"
                   "without errors")
        ->type_name("FILE");
    app.add_option("--html", views.html,
                   "Write one self-contained HTML page with every stage of the run, cross-linked,\n"
                   "to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option(
           "--html-limit", views.htmllimit,
           "The page holds at most N pass-1 actions, postfix entries and asm lines each and\n"
           "says what it left out")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{100'000'000}))
        ->capture_default_str();
    app.add_option("SOURCE", sources,
                   "Source file to translate; several: each into DIR/NAME/ (NAME the file name\n"
                   "without .cpp), its messages into DIR/NAME/messages.txt, one line each on\n"
                   "standard output; --trace, --listing, --html, --native and --run then refused");
    std::string playground;
    app.add_option("--playground", playground,
                   "Write the playground to FILE ('-': standard output) instead of translating:\n"
                   "one HTML page, an editor beside every stage of the run, translating in the\n"
                   "browser as one types")
        ->type_name("FILE");
    std::string summary;
    unsigned jobs = 0;
    app.add_option("--summary", summary,
                   "With several SOURCEs: also write their outcomes to FILE as JSON")
        ->type_name("FILE");
    app.add_option("-j", jobs,
                   "With several SOURCEs: translate N at a time (default: one per processor)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    native::Request native;
    app.add_flag("--native", native.build, "Also make DIR/prog.s and the program DIR/prog");
    app.add_flag("--run", native.run, "As --native, then run DIR/prog; exit with its status");
    app.add_flag("--exec", views.exec,
                 "Run the translated program in the interpreter (no assembler needed): its\n"
                 "input, output, runtime error and exit status as --run gives them");
    app.add_option("--input", views.input,
                   "With --exec or --run: scan reads FILE instead of standard input; with\n"
                   "--html: the page shows the program's run on FILE, step by step")
        ->type_name("FILE");
    app.add_option("--exec-trace", views.exectrace,
                   "As --exec, and write every step it executed to FILE ('-': standard output):\n"
                   "step, entry, line, depth, the variable changed (old, new), the output; at\n"
                   "most --html-limit steps, then only counted")
        ->type_name("FILE");
    app.set_version_flag("--version", std::string("ctrans ") + kVersion);
    app.footer(
        "FILE names are relative to the current directory; each is written to a temporary file\n"
        "and renamed into place when complete. A device or a pipe (/dev/null) is written to as it\n"
        "is. A FILE is not written when it cannot be created, is a directory, is already named by\n"
        "another of these options (the first one keeps it), or is one of the run's own files or\n"
        "the source: the run still writes everything else, and ctrans exits with status 2 and\n"
        "says why ('ctrans: 'FILE': REASON'). A source that is no regular file is refused.\n\n"
        "Examples:\n"
        "  ctrans -C out --trace trace.txt examples/worked_example.cpp\n"
        "  ctrans -C out --listing - examples/worked_example.cpp\n"
        "  ctrans -C out --html report.html examples/worked_example.cpp\n"
        "  ctrans -C out -j 4 --summary summary.json examples/*.cpp   (each into out/NAME/)\n\n"
        "Exit status: 0 translated without error, 1 the source has errors, 2 usage or file error;\n"
        "with several SOURCEs the highest of theirs.");
    try {
        app.parse(argc, argv);
        if (sources.empty() && playground.empty()) throw CLI::RequiredError("SOURCE");
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "ctrans: " << e.what() << "\nRun 'ctrans --help' for more information.\n";
        return 2;
    }

    if (!playground.empty()) {
        if (!sources.empty()) return complain("--playground takes no SOURCE");
        return writeplayground(playground);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return complain("output directory '" + dir + "' does not exist or is not a directory");
    if (sources.size() > 1) {
        if (!views.trace.empty() || !views.listing.empty() || !views.html.empty() ||
            native.wanted() || views.exec || !views.exectrace.empty() || !views.input.empty())
            return complain(
                "--trace, --listing, --html, --native, --run, --exec, --exec-trace and --input "
                "take a single SOURCE");
        return runbatch({sources, dir, summary, jobs});
    }
    if (!summary.empty()) return complain("--summary needs several SOURCEs");
    if (!views.exectrace.empty()) views.exec = true;
    if (views.exec && native.wanted())
        return complain("--exec runs the program in place of --native and --run");
    if (!views.input.empty() && !views.exec && !native.run && views.html.empty())
        return complain("--input is read by --exec, --run and --html only");
    native.input = views.input;
    return runsingle(sources[0], dir, views, native);
}

}  // namespace

// Whatever ends a command early ends it as a failure of its own, never as an abort.
int main(int argc, char** argv) {
    try {
        return parseandrun(argc, argv);
    } catch (const std::bad_alloc&) {
        return complain("out of memory");
    } catch (const platform::IoError& e) {
        return complain(e.sentence());
    } catch (const std::exception& e) {
        return complain(std::string("internal error: ") + e.what());
    } catch (...) {
        return complain("internal error");
    }
}
