// The order of one run. Pass 2 needs nothing of pass 1 but its verdict, so the two run at the
// same time, each on its own state and its own reader of the one text; each keeps its messages,
// and the run gives them to the host in the one order: pass 1's, its box, pass 2's. Pass 2's
// files are finished beside their targets meanwhile and put in place once both verdicts are in.
// A failure of the file layer is a platform::IoError that ends the run.
#include "run/run.h"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "exec/exec.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "native/input.h"
#include "run/pass2files.h"
#include "run/reports.h"
#include "run/tests.h"
#include "translator/pass2.h"

namespace {

// A program the page shows runs at most this many steps (one that loops for ever must end).
constexpr std::uint64_t kMaxSteps = 50'000'000;

platform::FileStore& storeof(Run& r, std::unique_ptr<platform::FileStore>& disk) {
    if (r.store) return *r.store;
    if (!disk) disk = std::make_unique<platform::DiskStore>(r.outdir);
    return *disk;
}

// tab.txt, mp.txt and tr.txt: the built-in grammar's, the same for every run, so rendered once.
void writegrammar(platform::FileStore& store, const Grammar& g) {
    static const std::array<std::string, 3> texts = {rendertab(g), rendermp(g), rendertr(g)};
    platform::writeoutput(store, kTabFile, texts[0]);
    platform::writeoutput(store, kMpFile, texts[1]);
    platform::writeoutput(store, kTrFile, texts[2]);
}

// The source opened again is still the text judged: provably the same file, unchanged, or else
// read again with the same bytes (the copy goes at once: a large source is held once).
bool sametext(platform::FileStore& store, const std::string& name,
              const std::shared_ptr<const std::string>& judged,
              const platform::FileIdentity& seen) {
    if (store.unchanged(name, seen)) return true;
    const std::shared_ptr<const std::string> again = store.read(name);
    return again == judged || *again == *judged;
}

// Keeps pass 1's actions, up to a limit (then only counts them), and hands each on to another
// sink (the text trace) when there is one.
class ActionRecorder : public TraceSink {
  public:
    ActionRecorder(std::size_t limit, TraceSink* next) : limit_(limit), next_(next) {}
    void step(const Pass1& p, const TraceStep& t) override {
        ++actions.total;
        if (actions.steps.size() < limit_) actions.steps.push_back(t);
        if (next_) next_->step(p, t);
    }
    bool readspass() const override { return next_ && next_->readspass(); }
    Actions actions;

  private:
    std::size_t limit_;
    TraceSink* next_;
};

// Pass 2 over the text pass 1 judges, once the source read again by name proves still to be
// it, and its three files made (not yet in place).
SecondPass pass2(Run& r, platform::FileStore& store,
                 const std::shared_ptr<const std::string>& judged,
                 const platform::FileIdentity& seen, Pass2Files& files) {
    if (!sametext(store, r.srcname, judged, seen))
        throw platform::IoError(r.srcname, "changed since it was opened",
                                "'" + r.srcname + "' changed since it was opened; open it again");
    // The judged text is shared, which both passes only read, so that a large source is not
    // held twice while pass 2 runs.
    SecondPass p = secondpass(judged, r.srcname, r.want.lines, r.want.lexemes);
    files.make(p.translation, store, r.want.asmtext, judged->size(), r.onethread,
               r.want.asmorigins);
    return p;
}

// A message to the host and into the record.
void deliver(Run& r, const Message& m, std::int32_t pass, std::int32_t& logline) {
    r.record.messages.push_back({m.text, m.line, pass, m.box});
    if (m.box) {
        if (r.host) r.host->messagebox(m.text);
    } else {
        if (r.host) r.host->logline(logline, m.text);
        ++logline;
    }
}
void deliver(Run& r, const std::vector<Message>& messages, std::int32_t pass,
             std::int32_t& logline) {
    for (const Message& m : messages) deliver(r, m, pass, logline);
}

void firstpass(Run& r, TraceSink* trace) {
    Pass1& p = r.pass1;
    p.srcfile = std::move(r.srcfile);  // the run leaves the source closed
    p.trace = trace;
    startscan(p);
    precparse(p, *r.record.grammar);
    p.srcfile.close();
}

// The translated program in the interpreter, on the input asked for, its steps recorded.
void execute(RunRecord& rec, const RecordRequest& want) {
    Execution& x = rec.execution.emplace(Execution{want.input, exec::Record(want.steps), {}, {}});
    const native::Input in = native::nativeinput(rec.translation, rec.source());
    exec::TextScanInput input(*want.input);
    exec::StringPrintOutput output;
    exec::Options options;
    options.record = &x.record;
    options.maxsteps = kMaxSteps;
    x.outcome = exec::execute(in, input, output, options);
    x.output = std::move(output.text);
}

// The run proper; a file error leaves it by platform::IoError.
void runpasses(Run& r, platform::FileStore& store) {
    RunRecord& rec = r.record;
    const RecordRequest& want = r.want;
    std::optional<ActionRecorder> recorder;
    if (want.actions > 0) recorder.emplace(want.actions, r.trace);
    TraceSink* trace = recorder ? &*recorder : r.trace;
    rec.grammar = builtingrammar();
    writegrammar(store, *rec.grammar);
    if (!r.srcfile.isopen()) {
        firstpass(r, trace);  // fails at its first read
        return;
    }
    const std::shared_ptr<const std::string> judged = r.srcfile.text();
    const platform::FileIdentity seen = r.srcfile.identity();
    rec.text = judged;
    rec.textend = r.srcfile.readable().size();
    // Room for the actions kept, made at once: growing to a large trace would copy it again and
    // again into fresh memory. A pass takes a few actions a byte of text at the most.
    if (recorder) recorder->actions.steps.reserve(std::min(want.actions, 4 * judged->size() + 64));
    // The views' scan of the whole text reads it alone, so it goes beside the passes.
    const auto launch = r.onethread ? std::launch::deferred : std::launch::async;
    std::future<std::vector<ScanMark>> scan;
    if (want.scan) scan = std::async(launch, scanall, judged);
    Pass2Files files;
    std::future<SecondPass> second =
        std::async(launch, [&] { return pass2(r, store, judged, seen, files); });
    if (r.onethread) second.wait();
    try {
        firstpass(r, trace);
    } catch (...) {
        second.wait();
        throw;
    }
    std::int32_t logline = 0;
    deliver(r, r.pass1.messages, 1, logline);
    rec.pass1errflag = r.pass1.errflag != 0 ? 1 : 0;
    if (rec.pass1errflag != 0) deliver(r, Message{kSyntaxErrorBox, 0, true}, 0, logline);
    SecondPass p = second.get();
    deliver(r, p.messages, 2, logline);
    rec.translation = std::move(p.translation);
    files.place(rec.errflag() == 0);
    rec.asmwritten = rec.errflag() == 0;
    if (rec.asmwritten && files.asmout) rec.asmout = std::move(files.asmout);
    if (recorder) rec.actions = std::move(recorder->actions);
    if (scan.valid()) rec.scan = scan.get();
    if (want.input && rec.asmwritten) execute(rec, want);
    if (want.tests.cases) rec.tests = runtests(rec, want.tests);
    if (rec.asmwritten && r.host) r.host->showfile(outpath(r, kAsmFile));
    rec.messages.push_back({kFinishBox, 0, 0, true});
    if (r.host) r.host->finishbox(kFinishBox);
}

}  // namespace

void opensource(Run& r, const std::string& name) {
    std::unique_ptr<platform::FileStore> disk;
    r.srcfile.assign(name);
    platform::FileIdentity seen;
    auto text = storeof(r, disk).read(name, &seen);
    r.srcfile.reset_from(std::move(text), seen);
    r.srcname = name;
}

std::filesystem::path outpath(const Run& r, const char* name) {
    return r.outdir / name;
}

void translaterun(Run& r) {
    // A run starts clean but for what pass 1 learned of the grammar, handed on to it by the
    // last run that used this Run's automaton (see automaton.h); a run that fails drops it, as
    // it may have stopped halfway through learning a step.
    Automaton learned = std::exchange(r.pass1.automaton, Automaton{});
    r.pass1 = Pass1{};
    r.pass1.automaton = std::move(learned);
    r.record = RunRecord{};
    r.record.srcname = r.srcname;
    std::unique_ptr<platform::FileStore> disk;
    struct Drop {
        Run& r;
        bool done = false;
        ~Drop() {
            if (!done) r.pass1.automaton = Automaton{};
        }
    } drop{r};
    try {
        runpasses(r, storeof(r, disk));
        drop.done = true;
    } catch (const platform::IoError& e) {
        r.record.failure = e.sentence();
        throw;
    } catch (const std::bad_alloc&) {
        r.record.failure = "The run failed: out of memory";
        throw;
    } catch (const std::exception& e) {
        r.record.failure = std::string("The run failed: ") + e.what();
        throw;
    } catch (...) {
        r.record.failure = "The run failed: an unknown error";
        throw;
    }
}
