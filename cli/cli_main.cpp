// ctrans [-C DIR] [--trace FILE] [--tree FILE] [--listing FILE] [--html FILE [--html-limit N]]
//        [--native | --run] SOURCE: one translation run of SOURCE, as if the window had opened it
// and Work had been pressed, and the views asked for. Boxes and log lines go to standard error
// in UTF-8, in their order. Several SOURCEs (with -j N, --summary FILE): a batch.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/againstrun.h"
#include "cli/batch.h"
#include "cli/check.h"
#include "cli/exercisesource.h"
#include "cli/failure.h"
#include "cli/helplang.h"
#include "cli/interpret.h"
#include "cli/nativebuild.h"
#include "cli/personwords.h"
#include "cli/programinput.h"
#include "cli/signals.h"
#include "cli/summary.h"
#include "cli/targets.h"
#include "cli/testfiles.h"
#include "cli/testreport.h"
#include "cli/viewoutput.h"
#include "platform/encoding.h"
#include "platform/filestore.h"
#include "platform/host.h"
#include "platform/messagehost.h"
#include "platform/version.h"
#include "run/run.h"
#include "views/forest.h"
#include "views/listing.h"
#include "views/page.h"
#include "views/tracetext.h"

#ifdef CTRANS_PLAYGROUND
// Declared outside the unnamed namespace below: inside it the name would have internal linkage and
// could not refer to a definition in another translation unit. Only element 0 is used.
extern const std::string_view kPlayground[];  // playground.html, put in at build time
#endif

namespace {

// Returns 2, the status for a usage or file error, so that a caller can report and leave in one
// step with `return complain(...)`.
int complain(const std::string& sentence) {
    std::cerr << "ctrans: " << sentence << '\n';
    return 2;
}

// What the options ask of a run, besides the six files.
struct Views {
    std::string trace, tree, listing, html, exectrace;
    std::string input;  // scan's input for --exec and --run, else standard input
    bool exec = false;
    std::size_t htmllimit = kPageEntries;
    bool exercise = false;  // --exercise: the page as an exercise, its answers hidden until asked
    std::string against;    // --against OLD: the page marks what changed from OLD's run
    std::string tests;  // --tests DIR
    std::uint64_t steplimit = exec::kTestSteps;
    std::string summary;
};

// A single SOURCE has a summary to give only of what it was checked against.
bool summarizes(const Views& views) {
    return !views.tests.empty();
}

// A view may not write over another output of the same command, over the source or over the
// program's input (`input`, when there is one): of two views naming one file the later is
// refused, and so is a view naming one of the run's own files or a link to a missing file.
// Gives whether any was refused.
bool refuseclashes(const std::vector<std::pair<std::string, ViewOutput*>>& named,
                   const std::string& dir, const std::string& source, bool native,
                   const struct stat* input, const std::vector<std::string>& testfiles) {
    TakenNames taken;
    for (const std::string& f : testfiles) taken.add(f, "a file of the --tests");
    for (const char* f : kRunFiles)
        taken.add((std::filesystem::path(dir) / f).string(), "a file the run writes");
    if (native)
        for (const char* f : native::kProgramFiles)
            taken.add((std::filesystem::path(dir) / f).string(), "a file the run writes");
    taken.add(source, "the source being translated");
    if (input) taken.add(*input, "the --input file");
    bool refused = false;
    for (const auto& [option, out] : named)
        if (auto clash = taken.take(out->given(), "also the file of " + option)) {
            out->refuse(*clash);
            refused = true;
        }
    return refused;
}

// A standard stream that goes into the program's input would feed the program what is written.
std::optional<std::string> streamintoinput(const struct stat& input) {
    if (!S_ISREG(input.st_mode)) return std::nullopt;
    for (auto [fd, name] :
         {std::pair{STDOUT_FILENO, kStdoutName}, {STDERR_FILENO, "standard error"}}) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_dev == input.st_dev && st.st_ino == input.st_ino)
            return platform::IoError(name, "not written: it is the --input file").sentence();
    }
    return std::nullopt;
}

// The listing: only after a run that wrote asm.asm.
void outputlisting(const RunRecord& record, ViewOutput& out) {
    if (!record.asmwritten) {
        std::cerr << "ctrans: no listing written: the source has errors, so there is no asm.asm\n";
        return;
    }
    if (!out.open()) return;
    ViewSink sink(out);
    writelisting(record.asmout->text, record.asmout->lines, record.source(), sink, viewworkers());
    out.finish();
}

// The parse forest of pass 1, after a run with errors too.
void outputtree(const RunRecord& record, ViewOutput& out) {
    if (!out.open()) return;
    ViewSink sink(out);
    writetree(record, sink);
    out.finish();
}

// The summary of a single run, unless its name was refused.
void writesummary(ViewOutput& out, const std::string& text) {
    if (out.failure() || !out.open()) return;
    out.write(text);
    out.finish();
}

// Runs the source with the views asked for; gives the exit status.
int runsingle(const std::string& source, const std::string& dir, const Views& views,
              const native::Request& native) {
    // The program's input is opened before anything is written, so that it is read as it was.
    std::optional<ProgramInput> input;
    struct stat inputfile {};
    bool hasinput = false;
    if (!views.input.empty()) {
        try {
            if (views.exec || native.run) input.emplace(views.input);
        } catch (const platform::IoError& e) {
            return complain(e.sentence());
        }
        if (input) inputfile = input->file();
        hasinput = input || ::stat(views.input.c_str(), &inputfile) == 0;
        if (auto sentence = hasinput ? streamintoinput(inputfile) : std::nullopt)
            return complain(*sentence);
    }
    std::shared_ptr<const std::vector<exec::TestCase>> tests;
    if (!views.tests.empty()) {
        try {
            tests = readtests(views.tests);
        } catch (const platform::IoError& e) {
            return complain(e.sentence());
        }
    }
    platform::MessageHost host(stderr);
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->outdir = dir;

    std::optional<ViewOutput> traceout, treeout, listingout, htmlout;
    std::optional<TraceText> trace;
    std::vector<std::pair<std::string, ViewOutput*>> named;
    if (!views.trace.empty()) named.emplace_back("--trace", &traceout.emplace(views.trace));
    if (!views.tree.empty()) named.emplace_back("--tree", &treeout.emplace(views.tree));
    if (!views.listing.empty()) named.emplace_back("--listing", &listingout.emplace(views.listing));
    if (!views.html.empty()) named.emplace_back("--html", &htmlout.emplace(views.html));
    std::optional<ViewOutput> exectraceout;
    if (!views.exectrace.empty())
        named.emplace_back("--exec-trace", &exectraceout.emplace(views.exectrace));
    std::optional<ViewOutput> summaryout;
    if (!views.summary.empty())
        named.emplace_back("--summary", &summaryout.emplace(views.summary));
    // A clash is known before anything runs: nothing is written.
    if (refuseclashes(named, dir, source, native.wanted(), hasinput ? &inputfile : nullptr,
                      tests ? testpaths(views.tests, *tests) : std::vector<std::string>())) {
        for (auto& [option, out] : named)
            if (out->failure()) complain(out->failure()->sentence());
        return 2;
    }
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
    std::optional<OldRun> old;  // read and run before anything is written
    if (htmlout && !views.against.empty()) {
        if (auto clash = againstclash(views.against, named)) return complain(*clash);
        try {
            old.emplace(views.against, run->want);
        } catch (const platform::IoError& e) {
            return complain(e.sentence());
        }
    }
    if (treeout) run->want = treerequest(run->want);
    if (listingout) run->want.lines = run->want.asmtext = true;
    if (native.wanted() || views.exec) run->want.lines = true;
    // A run for the six files alone: nothing reads pass 2's lexeme stream and triads after it.
    if (named.empty() && !native.wanted() && !views.exec) run->want.lexemes = false;
    if (tests) {  // a runtime error names its line
        run->want.lines = true;
        run->want.tests = {tests, views.steplimit, htmlout ? views.htmllimit : 0};
    }

    // The old program goes first: whatever ends the run, DIR holds none older than its files.
    if (native.wanted()) native::removestale(dir);
    try {
        opensource(*run, source);
        translaterun(*run);
    } catch (...) {
        const std::string sentence = failuresentence(source);
        host.flush();
        for (auto& [option, out] : named)
            if (out != &*summaryout) out->drop();
        if (native.wanted()) native::removestale(dir);
        if (summaryout) writesummary(*summaryout, singlesummary(source, nullptr, sentence, true));
        return complain(sentence);
    }
    host.flush();
    const RunRecord& record = run->record;
    if (trace) {
        trace->flush();
        traceout->finish();
    }
    if (treeout && !treeout->failure()) outputtree(record, *treeout);
    if (listingout && !listingout->failure()) outputlisting(record, *listingout);
    if (htmlout && !htmlout->failure() && htmlout->open()) {
        ViewSink sink(*htmlout);
        const std::optional<Comparison> against =
            old ? std::optional(old->compare(record)) : std::nullopt;
        writepage(record, sink, views.htmllimit, viewworkers(), views.exercise,
                  against ? &*against : nullptr);
        htmlout->finish();
    }
    int status = record.errflag() == 0 ? 0 : 1;
    if (native.wanted()) {
        if (record.errflag() == 0)
            status = native::buildandrun(record, native, dir, input ? input->fd() : -1);
        else
            native::removestale(dir);
    }
    if (record.errflag() == 0 && views.exec)
        status = interpret(record, input ? input->fd() : STDIN_FILENO,
                           exectraceout ? &*exectraceout : nullptr, views.htmllimit);
    if (record.tests) {
        std::cerr << testlines(*record.tests, "", personwords());
        if (!record.tests->allpassed()) status = std::max(status, 1);
    }
    if (summaryout) writesummary(*summaryout, singlesummary(source, &record, "", true));
    // A view that could not be written ends the command as a file error, after everything else.
    for (auto& [option, out] : named)
        if (out->failure()) status = complain(out->failure()->sentence());
    return status;
}

// The playground page, as the build made it, written to `file` ('-': standard output).
int writeplayground(const std::string& file) {
#ifdef CTRANS_PLAYGROUND
    // open() and finish() both leave their failure in `out`, so the one check at the end covers
    // creating, writing and completing the file.
    ViewOutput out(file);
    if (out.open()) {
        out.write(kPlayground[0]);
        out.finish();
    }
    return out.failure() ? complain(out.failure()->sentence()) : 0;
#else
    (void)file;
    // The option is accepted by every build, so that one without the page can explain itself
    // instead of calling the option unknown.
    return complain("--playground is not available: this ctrans was built without emscripten");
#endif
}

// A FILE (or DIR) may not be empty: "--trace=" would otherwise take the next argument for it.
const CLI::Validator kNonEmpty(
    [](const std::string& value) { return value.empty() ? std::string("the name is empty") : ""; },
    "", "non-empty");

// An option that names a FILE, never an empty one.
void fileoption(CLI::App& app, const std::string& name, std::string& value,
                const std::string& help) {
    // `value` is bound by reference and filled during app.parse, so the caller's variable must
    // live until then.
    app.add_option(name, value, help)->type_name("FILE")->check(kNonEmpty);
}

// "--NAME=" with nothing after it, before "--": the option's name, or empty when there is none.
std::string emptyassignment(int argc, char** argv) {
    // Starts at 1 to skip the program's name, and stops at "--", after which an argument is a
    // SOURCE even if it looks like an option.
    for (int k = 1; k < argc; ++k) {
        const std::string_view a = argv[k];
        if (a == "--") break;
        // The first '=' must also be the last character. "--trace=" has 8 characters with '=' at 7
        // and gives "--trace"; "--trace=a=" has its first '=' at 7 of 10 and passes; "--=" is too
        // short to hold a name.
        if (a.starts_with("--") && a.size() > 3 && a.find('=') == a.size() - 1)
            return std::string(a.substr(0, a.size() - 1));
    }
    return {};
}

// An argument that looks like an option and is none of ours: perhaps a SOURCE whose name
// begins with '-'.
std::string dashsource(const CLI::App& app, int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--") break;
        // A lone "-" is not treated as an option.
        if (a.size() < 2 || a[0] != '-') continue;
        // Looks up only the part before '=', so "--html=x" is found as "--html", but returns the
        // whole argument, as the user typed it.
        const std::string name = a.substr(0, a.find('='));
        if (!app.get_option_no_throw(name)) return a;
    }
    return {};
}

// The status after the help or the version went to standard output, which may have failed.
int printed(int status) {
    // std::cout is flushed first to hand its text on to stdout; fflush then forces that out.
    // ferror also catches a write that failed earlier, when the last flush has nothing left to do.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return complain(
            platform::IoError(kStdoutName, std::string("cannot write: ") + std::strerror(errno))
                .sentence());
    return status;
}

// For command lines that cannot be parsed: like complain, with status 2, but it also points to
// --help. Well-formed options that do not fit together go through complain instead.
int usage(const std::string& sentence) {
    std::cerr << "ctrans: " << sentence << "\nRun 'ctrans --help' for more information.\n";
    return 2;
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
        ->capture_default_str()
        ->check(kNonEmpty);
    fileoption(app, "--trace", views.trace,
               "Write the pass-1 trace to FILE ('-': standard output): one tab-separated line\n"
               "per action of the recognizer (step, line, stack, input, relation, action)");
    fileoption(app, "--tree", views.tree,
               "Write the parse forest pass 1 built to FILE ('-': standard output): one node\n"
               "per line, each child two spaces further in, the trees in the order of the\n"
               "stack's cells: NAME rule N for a reduce, SYMBOL 'TEXT' line L for a lexeme;\n"
               "also after an error, as the stack stood there");
    fileoption(app, "--listing", views.listing,
               "Write asm.asm interleaved with its source to FILE ('-': standard output), a\n"
               "comment '; N: TEXT' before the lines of each source line; only after a run\n"
               "without errors");
    fileoption(app, "--html", views.html,
               "Write one self-contained HTML page with every stage of the run, cross-linked,\n"
               "to FILE ('-': standard output)");
    app.add_option("--html-limit", views.htmllimit,
                   "With --html: the page holds at most N pass-1 actions, postfix entries and asm\n"
                   "lines each and says what it left out")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{100'000'000}))
        ->capture_default_str();
    app.add_flag("--exercise", views.exercise,
                 "With --html: the page is an exercise: it opens in predict mode, every answer\n"
                 "hidden until asked, and prints as a sheet to fill in with the answer key last");
    fileoption(app, "--against", views.against,
               "With --html: the page also shows what changed from the older text FILE in every\n"
               "stage, line by line (FILE is translated in memory; nothing of it is written)");
    app.add_option("SOURCE", sources,
                   "Source file to translate; several: each into DIR/NAME/ (NAME the file name\n"
                   "without .cpp), its messages into DIR/NAME/messages.txt, one line each on\n"
                   "standard output; --trace, --tree, --listing, --html, --native and --run then\n"
                   "refused.\n"
                   "A name that begins with '-' goes after '--'");
    ExerciseSourceRequest exercisesource;
    addexercisesourceoptions(app, exercisesource);
    std::string playground;
    fileoption(app, "--playground", playground,
               "Write the playground to FILE ('-': standard output) instead of translating:\n"
               "one HTML page, an editor beside every stage of the run, translating in the\n"
               "browser as one types");
    std::string summary;
    unsigned jobs = 0;
    fileoption(app, "--summary", summary,
               "With several SOURCEs: also write their outcomes to FILE as JSON (with one\n"
               "SOURCE and --tests or --check: its outcome); with '-' (or /dev/stdout) the\n"
               "JSON goes to standard output and the lines of the sources to standard error");
    app.add_option(
           "-j", jobs,
           "With several SOURCEs: translate N at a time (default: one per processor it may\n"
           "run on)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    native::Request native;
    app.add_flag("--native", native.build,
                 "Also make DIR/prog.s and the program DIR/prog; a run that makes no program\n"
                 "(errors, a failed build) removes the prog and prog.s an earlier run left");
    app.add_flag("--run", native.run, "As --native, then run DIR/prog; exit with its status");
    app.add_flag("--exec", views.exec,
                 "Run the translated program in the interpreter (no assembler needed): its\n"
                 "input, output, runtime error and exit status as --run gives them; with several\n"
                 "SOURCEs each program's output goes to DIR/NAME/output.txt");
    fileoption(app, "--input", views.input,
               "With --exec or --run: scan reads FILE instead of standard input; with\n"
               "--html: the page shows the program's run on FILE, step by step; with several\n"
               "SOURCEs (a regular file, read once): the input of every program and page");
    fileoption(app, "--exec-trace", views.exectrace,
               "As --exec, and write every step it executed to FILE ('-': standard output):\n"
               "step, entry, line, depth, the variable changed (old, new), the output; at\n"
               "most --html-limit steps, then only counted");
    app.add_option("--tests", views.tests,
               "Run the translated program in the interpreter on every test DIR/NAME.in and\n"
               "compare its output with DIR/NAME.out (and its exit status with DIR/NAME.status\n"
               "where there is one, else 0); each result on standard error, in the --summary\n"
               "and in the --html page; exit status 1 when a test fails")
        ->type_name("DIR")
        ->check(kNonEmpty);
    app.add_option("--step-limit", views.steplimit,
                   "With --tests: a test fails as 'step limit reached' after N steps")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1'000'000'000'000}))
        ->capture_default_str();
    std::string checkdir;
    addcheckoption(app, checkdir);
    std::string htmldir, report;
    app.add_option("--html-dir", htmldir,
                   "With several SOURCEs: write each one's page (as --html) to DIR/NAME.html")
        ->type_name("DIR")
        ->check(kNonEmpty);
    fileoption(app, "--report", report,
               "With several SOURCEs: write one overview page of them all to FILE: a table of\n"
               "the sources (translated or not, warnings, the first error in words, tests\n"
               "passed), sortable and filterable, each linked to its --html-dir page");
    app.set_version_flag("--version", std::string("ctrans ") + kVersion);
    app.footer(
        "FILE names are relative to the current directory; each is written to a temporary file\n"
        "and put in place when complete. A device or a pipe (/dev/null), or a link to one, is\n"
        "written to as it is, never replaced; a name of standard output (/dev/stdout) is\n"
        "standard output. A FILE that is already named by another of these options, is one of\n"
        "the run's own files, the source or the --input file (by device and inode: through any\n"
        "link), or is a link to a missing file, is refused before anything runs (exit 2). A FILE\n"
        "that cannot be created or is a directory is not written: the run still writes\n"
        "everything else, and ctrans exits with status 2 and says why ('ctrans: 'FILE':\n"
        "REASON'); so does a failed write, to a FILE or to standard output (a closed pipe\n"
        "included). A source that is no regular file is refused, and so is an --input that is a\n"
        "directory. --summary naming a source or a file of the run is refused before anything\n"
        "runs. Interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT), ctrans removes its temporary\n"
        "files and ends by the same signal; --run passes those signals on to the program,\n"
        "waits for it and ends as it did. The temporary files of --native (in a directory\n"
        "DIR/.prog-XXXXXX of their own) are private to each run.\n\n"
        "With several SOURCEs, a line that holds a '\\', a line feed or a carriage return (a\n"
        "name with one) is written escaped, as sha256sum does: it begins with '\\', and in it\n"
        "'\\' is '\\\\', a line feed '\\n' and a carriage return '\\r'.\n\n"
        "Examples:\n"
        "  ctrans -C out --trace trace.txt examples/worked_example.cpp\n"
        "  ctrans -C out --tree - examples/worked_example.cpp\n"
        "  ctrans -C out --listing - examples/worked_example.cpp\n"
        "  ctrans -C out --html report.html examples/worked_example.cpp\n"
        "  ctrans -C out -j 4 --summary summary.json examples/*.cpp   (each into out/NAME/)\n"
        "  ctrans -C out -- -dash.cpp\n\n"
        "Exit status: 0 translated without error, 1 the source has errors, 2 usage or file error;\n"
        "with several SOURCEs the highest of theirs; with --run the program's.");
    std::string lang;
    addlanguage(app, lang);
    if (askshelp(argc, argv)) translatehelp(app, Catalog(helplanguage(argc, argv)));
    if (std::string option = emptyassignment(argc, argv); !option.empty())
        return usage(option + ": the name is empty");
    try {
        app.parse(argc, argv);
        if (sources.empty() && playground.empty() && !exercisesource.wanted())
            throw CLI::RequiredError("SOURCE");
    } catch (const CLI::CallForHelp& e) {
        return printed(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return printed(app.exit(e));
    } catch (const CLI::ParseError& e) {
        std::string sentence = e.what();
        if (std::string odd = dashsource(app, argc, argv); !odd.empty())
            sentence += "\nctrans: '" + odd +
                        "' is no option of ctrans; a SOURCE whose name begins with '-' goes "
                        "after '--' (ctrans -C DIR -- " +
                        odd + ")";
        return usage(sentence);
    }

    asklanguage(lang);
    if (std::string refused = exercisesourcerefusal(app, exercisesource, sources); !refused.empty())
        return usage(refused);
    if (exercisesource.wanted()) {
        auto failure = writeexercisesources(exercisesource, sources[0]);
        return failure ? complain(failure->sentence()) : 0;
    }
    if (!playground.empty()) {
        if (!sources.empty()) return complain("--playground takes no SOURCE");
        return writeplayground(playground);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return complain("output directory '" + dir + "' does not exist or is not a directory");
    if (app.count("--html-limit") && views.html.empty() && views.exectrace.empty() &&
        htmldir.empty())
        return complain("--html-limit has no effect without --html, --html-dir or --exec-trace");
    if (views.exercise && views.html.empty()) return complain("--exercise needs --html");
    if (!views.against.empty() && views.html.empty()) return complain("--against needs --html");
    if (app.count("--step-limit") && views.tests.empty())
        return complain("--step-limit has no effect without --tests");
    if (!checkdir.empty())
        return runcheck(app, {checkdir, views.html, summary, views.htmllimit}, sources);
    if (sources.size() > 1) {
        if (!views.trace.empty() || !views.tree.empty() || !views.listing.empty() ||
            !views.html.empty() || native.wanted() || !views.exectrace.empty())
            return complain(
                "--trace, --tree, --listing, --html, --native, --run and --exec-trace take a "
                "single SOURCE");
        if (!htmldir.empty() && !std::filesystem::is_directory(htmldir, ec))
            return complain("--html-dir '" + htmldir + "' does not exist or is not a directory");
        if (!views.input.empty() && !views.exec && htmldir.empty())
            return complain("--input is read by --exec and --html-dir only");
        return runbatch({sources, dir, summary, jobs, htmldir, views.htmllimit, views.input,
                         views.exec, views.tests, views.steplimit, report});
    }
    if (!htmldir.empty() || !report.empty())
        return complain("--html-dir and --report need several SOURCEs");
    views.summary = summary;
    if (!summary.empty() && !summarizes(views))
        return complain("--summary needs several SOURCEs, or --tests");
    if (app.count("-j")) return complain("-j has no effect with a single SOURCE");
    if (!views.exectrace.empty()) views.exec = true;
    if (views.exec && native.wanted())
        return complain("--exec runs the program in place of --native and --run");
    if (!views.input.empty() && !views.exec && !native.run && views.html.empty())
        return complain("--input is read by --exec, --run and --html only");
    return runsingle(sources[0], dir, views, native);
}

// A standard stream that is closed is held by /dev/null opened for reading only: no file that
// ctrans opens can take its place (and get the program's output), and a write to it still fails.
void holdclosedstreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", O_RDONLY);
}

}  // namespace

// Whatever ends a command early ends it as a failure of its own, never as an abort.
int main(int argc, char** argv) {
    holdclosedstreams();
    signals::install();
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
