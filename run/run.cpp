// The order of one run. Pass 2 needs nothing of pass 1 but its verdict, so the two run at the
// same time, each on its own state and its own reader of the one text; each keeps its messages,
// and the run gives them to the host in the one order: pass 1's, its box, pass 2's. Pass 2's
// files are finished beside their targets meanwhile and put in place once both verdicts are in.
// A failure of the file layer is a platform::IoError that ends the run.
#include "run/run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "codegen/asmwriter.h"
#include "codegen/operands.h"
#include "exec/exec.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "native/input.h"
#include "platform/cpus.h"
#include "run/reports.h"
#include "translator/program.h"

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

// A file of pass 2, written to a temporary beside its target and not yet in place.
struct Pending {
    std::unique_ptr<platform::OutputFile> file;
    std::exception_ptr failure;

    // Takes a file already written and closes it, once `write` has written its rest.
    template <class Write>
    void finish(std::unique_ptr<platform::OutputFile>& written, Write write) {
        try {
            file = std::move(written);
            write(*file);
            file->close();
        } catch (...) {
            failure = std::current_exception();
            if (file) file->discard();
        }
    }
    void close(std::unique_ptr<platform::OutputFile>& written) {
        finish(written, [](platform::OutputFile&) {});
    }

    template <class Write>
    void make(platform::FileStore& store, const char* leaf, Write write) {
        try {
            file = store.create(leaf, true);
            write(*file);
            file->close();
        } catch (...) {
            failure = std::current_exception();
            if (file) file->discard();
        }
    }
};

// asm.asm, all.txt and tablex.txt, made at the same time (or one after the other).
struct Pass2Files {
    Pending asmfile, all, tablex;

    void make(Run& r, platform::FileStore& store) {
        RunRecord& rec = r.record;
        const Pass2& p = rec.pass2;
        const unsigned threads = r.onethread ? 1 : 0;
        auto inparallel = [&r](auto work) {
            return std::async(r.onethread ? std::launch::deferred : std::launch::async, work);
        };
        auto a = inparallel(
            [&] { all.make(store, kAllFile, [&](auto& f) { writeall(p, f, threads); }); });
        auto t = inparallel(
            [&] { tablex.make(store, kTablexFile, [&p](auto& f) { writetablex(p, f); }); });
        // Pass 1 may yet find an error; then this one is dropped.
        if (p.errflag == 0)
            asmfile.make(store, kAsmFile, [&](platform::OutputFile& f) { writeasm(rec, f); });
        a.get();
        t.get();
    }

    static void writeasm(RunRecord& rec, platform::OutputFile& f) {
        LineTable* lines = rec.asked.lines || rec.asked.asmlines ? &rec.lines : nullptr;
        if (!rec.asked.asmtext) return genasm(rec.pass2, f, lines);
        platform::StringSink text;
        text.text.reserve(6 * rec.source().size() + 4096);  // about 5 bytes a source byte
        genasm(rec.pass2, text, lines);
        rec.asmtext = std::move(text.take());
        f.write(rec.asmtext);
    }

    // In the run's order: asm.asm when neither pass found an error, all.txt, tablex.txt. The
    // first that failed ends the run with its error; those before it are in place.
    void place(bool withasm) {
        for (Pending* f : {withasm ? &asmfile : nullptr, &all, &tablex}) {
            if (!f) continue;
            if (f->failure) std::rethrow_exception(f->failure);
            f->file->commit();
        }
    }
};

// Sealed postfix entries on their way to a writer, with the sizes of tables 3 and 4 when the
// last of them was sealed.
struct Sealed {
    std::vector<lexref> entries;
    std::vector<std::int32_t> lines;  // the source line of each, when asm.asm's lines are kept
    std::int64_t first = 0;           // the position of entries[0]
    std::int32_t ntab3 = 0, ntab4 = 0;
    bool walk = true;  // pass 2 has found no error so far: asm.asm is still wanted
    bool last = false;
    // How many writers have yet to take it; at 0 the pass may fill it again, so a batch's room
    // is touched once per run rather than once per batch.
    mutable std::atomic<int> users{0};
};

// Hands batches of sealed entries to `handle`, in order, on a thread of its own (or at once on
// the pass's thread). A failure of `handle` ends the handling and is thrown by finish().
class Handler {
  public:
    using Handle = std::function<void(const Sealed&)>;
    Handler(Handle handle, bool onethread) : handle_(std::move(handle)) {
        if (!onethread) worker_ = std::thread([this] { work(); });
    }
    ~Handler() { stop(); }

    void add(std::shared_ptr<const Sealed> b) {
        if (!worker_.joinable()) return handle(*b);
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < 2; });  // at most two batches wait
        queue_.push_back(std::move(b));
        ready_.notify_one();
    }
    void finish() {
        stop();
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    void handle(const Sealed& b) {
        if (!failure_) {
            try {
                handle_(b);
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        b.users.fetch_sub(1, std::memory_order_release);
    }
    void work() {
        for (;;) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::shared_ptr<const Sealed> b = std::move(queue_.front());
            queue_.pop_front();
            room_.notify_one();
            lock.unlock();
            handle(*b);
        }
    }
    void stop() {
        if (!worker_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_one();
        worker_.join();
    }

    Handle handle_;
    std::exception_ptr failure_;
    std::deque<std::shared_ptr<const Sealed>> queue_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    bool done_ = false;
    std::thread worker_;
};

// asm.asm's code from batches of sealed entries: a copy of the entries the writer may still
// read, the code into a spill (asm.asm's data lines come first, once table 3 is whole).
// With `keeplines`, it notes the source line of each code line (lines().asmlines), from the
// lines of the entries, which it keeps whole.
class CodeWriter {
  public:
    CodeWriter(const Pass2& s, platform::Spill& code, bool keeplines)
        : asm_(s, code, &copy_, keeplines ? &lines_ : nullptr) {
        if (!keeplines) return;
        // Room at once, as pass 2 has for its own (growing by copies would touch it again and
        // again); asm.asm's head and data lines are put before the code's at the end.
        const std::size_t n = s.srcfile.readable().size() / 2 + 64;
        lines_.postfix.reserve(n);
        lines_.asmlines.reserve(2 * n);
    }
    void take(const Sealed& b) {
        lines_.postfix.insert(lines_.postfix.end(), b.lines.begin(), b.lines.end());
        copy_.entries.insert(copy_.entries.end(), b.entries.begin(), b.entries.end());
        copy_.length = b.first + std::ssize(b.entries);
        copy_.ntab3 = b.ntab3;
        copy_.ntab4 = b.ntab4;
        std::int64_t needed = copy_.length;
        if (b.walk) {
            asm_.take(copy_.length, b.last);
            needed = std::min(needed, asm_.needed());
        }
        if (needed > copy_.base) {
            copy_.entries.erase(copy_.entries.begin(),
                                copy_.entries.begin() + (needed - copy_.base));
            copy_.base = needed;
        }
    }
    bool lost() const { return asm_.lost(); }
    LineTable& lines() { return lines_; }

  private:
    StreamCopy copy_;
    LineTable lines_;
    AsmCode asm_;
};

// asm.asm's head and data lines, written as table 3 grows: each batch's new entries. An entry
// that becomes a function after its line was written spoils them (Pass2::latefunc); then they
// are written again whole at the end.
class DataWriter {
  public:
    DataWriter(const Pass2& s, platform::TextSink& file) : s_(s), file_(file) {
        genasmstart(file_);
    }
    void take(const Sealed& b) {
        if (!b.walk) return;  // pass 2 found an error: no asm.asm
        genasmdata(s_, file_, done_, b.ntab3);
        done_ = std::max(done_, b.ntab3);
    }

  private:
    const Pass2& s_;
    platform::TextSink& file_;
    std::int32_t done_ = 0;
};

// all.txt and asm.asm made while pass 2 runs, for a run that keeps no whole stream: the sealed
// entries are handed in batches to the writers of all.txt's lines and of asm.asm's code, each
// on a thread of its own unless the run keeps to one, and pass 2 keeps none of them.
// A run that keeps asm.asm's text (and its lines) has it made in memory and written whole.
class Streamer final : public StreamDrain {
  public:
    // `apart`: the writers on threads of their own (tables 3 and 4 must then never move).
    Streamer(platform::FileStore& store, const Pass2& s, bool apart, const RecordRequest& asked)
        : keeptext_(asked.asmtext),
          keeplines_(asked.asmlines),
          all_(store.create(kAllFile, true)),
          asmfile_(keeptext_ ? nullptr : store.create(kAsmFile, true)),
          // About 5 bytes of asm.asm a byte of source: room at once, touched only as it fills.
          code_(keeptext_ ? platform::memoryspill(6 * s.srcfile.readable().size() + 4096)
                          : store.spill(kAsmFile)),
          writer_(s, *code_, keeplines_),
          data_(s, keeptext_ ? static_cast<platform::TextSink&>(head_) : *asmfile_),
          lines_(
              [this](const Sealed& b) {
                  writeallpart(b.entries, b.first, *all_);
                  data_.take(b);
              },
              !apart),
          asm_([this](const Sealed& b) { writer_.take(b); }, !apart) {}

    void take(Pass2& s, bool last) override {
        if (s.reachedbehind) return;  // the run is done again keeping everything
        const std::int64_t end =
            std::min<std::int64_t>(s.npostfix, s.postbase + std::ssize(s.postfix));
        if (!batch_) batch_ = emptybatch();
        if (end > s.sealed) {
            auto from = s.postfix.begin() + (s.sealed - s.postbase);
            batch_->entries.insert(batch_->entries.end(), from, from + (end - s.sealed));
            if (keeplines_) keeplinesof(s, end);
        }
        s.sealed = s.npostfix;
        if (s.lines) droplines(s.lines->postfix, s.postbase, s.sealed);
        dropbefore(s.postfix, s.postbase, s.sealed, s.npostfix);
        if (last || batch_->entries.size() >= kBatch) handon(s, last);
    }
    bool sound(const Pass2& s) const { return !s.reachedbehind && !writer_.lost(); }

    // Waits for the writers; all.txt, finished and waiting; asm.asm (head, data lines, the
    // code) when pass 2 found no error.
    void finish(RunRecord& rec, platform::FileStore& store, Pending& all, Pending& asmfile) {
        const Pass2& s = rec.pass2;
        lines_.finish();
        asm_.finish();
        if (!sound(s)) return;
        all.close(all_);
        if (keeptext_) return keep(rec, store, asmfile);
        if (s.errflag != 0) return asmfile_->discard();
        if (!s.latefunc)
            return asmfile.finish(asmfile_, [&](platform::OutputFile& f) { code_->copyto(f); });
        asmfile_->discard();
        asmfile.make(store, kAsmFile, [&](platform::OutputFile& f) {
            genasmhead(s, f);
            code_->copyto(f);
        });
    }

  private:
    static constexpr std::size_t kBatch = 1 << 16;  // entries

    // The source lines of the entries being sealed, up to `end` (the pass notes them from
    // `postbase` on, as it keeps the entries).
    void keeplinesof(const Pass2& s, std::int64_t end) {
        const std::vector<std::int32_t>& v = s.lines->postfix;
        for (std::int64_t k = s.sealed - s.postbase; k < end - s.postbase; ++k)
            batch_->lines.push_back(k < std::ssize(v) ? v[static_cast<std::size_t>(k)] : 0);
    }

    // asm.asm's text kept in the record, and its lines (the head's and data lines' have none),
    // and the file written from it.
    void keep(RunRecord& rec, platform::FileStore& store, Pending& asmfile) {
        const Pass2& s = rec.pass2;
        if (s.errflag != 0) return;
        platform::StringSink again;  // a head whose data lines were spoiled, made again
        if (s.latefunc) genasmhead(s, again);
        const std::string& head = s.latefunc ? again.take() : head_.take();
        // The code's text and lines are taken over, the head's put before them in place.
        std::string& text = rec.asmtext;
        text.clear();
        code_->appendto(text);
        text.insert(0, head);
        if (keeplines_) {
            std::vector<std::int32_t>& asmlines = rec.lines.asmlines;
            asmlines = std::move(writer_.lines().asmlines);
            asmlines.insert(asmlines.begin(), std::count(head.begin(), head.end(), '\n'), 0);
        }
        asmfile.make(store, kAsmFile, [&text](platform::OutputFile& f) { f.write(text); });
    }

    // A batch no writer holds any longer, or a new one (while none is being filled).
    std::shared_ptr<Sealed> emptybatch() {
        for (const auto& b : pool_) {
            if (b->users.load(std::memory_order_acquire) == 0) {
                b->entries.clear();
                b->lines.clear();
                return b;
            }
        }
        // Room for a batch and a long statement at once, touched only as it fills (a small
        // program's run touches little); filled again, it keeps that room.
        auto b = std::make_shared<Sealed>();
        b->entries.reserve(2 * kBatch);
        if (keeplines_) b->lines.reserve(2 * kBatch);
        pool_.push_back(b);
        return b;
    }

    void handon(Pass2& s, bool last) {
        std::shared_ptr<Sealed> b = std::move(batch_);
        b->users.store(2, std::memory_order_relaxed);  // lines_ and asm_
        b->first = handed_;
        handed_ += std::ssize(b->entries);
        b->ntab3 = static_cast<std::int32_t>(existing(s.tab3, s.ntab3));
        s.shared3 = b->ntab3;
        b->ntab4 = static_cast<std::int32_t>(existing(s.tab4, s.ntab4));
        b->walk = s.errflag == 0;
        b->last = last;
        lines_.add(b);
        asm_.add(b);
    }

    const bool keeptext_, keeplines_;
    platform::StringSink head_;  // asm.asm's head and data lines, when its text is kept
    std::unique_ptr<platform::OutputFile> all_, asmfile_;
    std::unique_ptr<platform::Spill> code_;
    CodeWriter writer_;
    DataWriter data_;
    std::shared_ptr<Sealed> batch_;              // the one being filled, if any
    std::vector<std::shared_ptr<Sealed>> pool_;  // every batch made, filled again once free
    std::int64_t handed_ = 0;
    Handler lines_, asm_;  // last: their threads end before what they write to goes
};

// The source lines pass 2 notes, when a view reads them, with room for them at once, as for
// the streams they follow.
void keeplines(RunRecord& rec) {
    Pass2& p = rec.pass2;
    p.lines = rec.asked.lines || rec.asked.asmlines ? &rec.lines : nullptr;
    if (!p.lines) return;
    const std::size_t n = rec.text->size() / 2 + 64;
    for (auto* v : {&p.lines->lexemes, &p.lines->postfix, &p.lines->asmlines}) v->reserve(n);
    p.lines->triads.reserve(n / 2);
}

// Pass 2 making its files as it goes (see Streamer); false when it reached behind what it kept
// (only a program that does not translate can): then nothing is made and the pass is to be
// done again keeping everything.
// A file error on the way does the same: the pass done whole meets it again and reports it as
// a whole pass does, in the run's order.
bool streamedpass(Run& r, platform::FileStore& store, Pass2Files& files) {
    Pass2& p = r.record.pass2;
    // The lines of what the pass keeps, for the lines of asm.asm; the record keeps those alone.
    LineTable kept;
    struct Unnote {  // however the pass ends, it notes into `kept` no more
        Pass2& p;
        ~Unnote() { p.lines = nullptr; }
    } unnote{p};
    try {
        // On one CPU the writers would only take turns with the pass.
        bool apart = !r.onethread && platform::usablecpus() > 1;
        try {
            if (apart) reservetables(p, r.record.text->size(), true);
        } catch (const std::bad_alloc&) {  // no room for that much: the writers stay in step
            apart = false;
        } catch (const std::length_error&) {
            apart = false;
        }
        if (!apart) reservetables(p, r.record.text->size());
        p.lines = r.record.asked.asmlines ? &kept : nullptr;
        Streamer streamer(store, p, apart, r.record.asked);
        p.drain = &streamer;
        startscan(p);
        translate(p);
        streamer.take(p, true);
        p.drain = nullptr;
        if (p.reachedbehind) return false;
        // tablex.txt beside the end of the other two; all three only read the pass's state.
        auto tablex = std::async(r.onethread ? std::launch::deferred : std::launch::async, [&] {
            files.tablex.make(store, kTablexFile, [&p](auto& f) { writetablex(p, f); });
        });
        streamer.finish(r.record, store, files.all, files.asmfile);
        tablex.get();
        if (!streamer.sound(p)) return false;
    } catch (const platform::IoError&) {
        return false;
    }
    return true;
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

// Pass 2 over the text pass 1 judges, once the source read again by name proves still to be it.
void secondpass(Run& r, platform::FileStore& store,
                const std::shared_ptr<const std::string>& judged,
                const platform::FileIdentity& seen, Pass2Files& files) {
    Pass2& p = r.record.pass2;
    p.srcfile.assign(r.srcname);
    if (!sametext(store, r.srcname, judged, seen))
        throw platform::IoError(r.srcname, "changed since it was opened",
                                "'" + r.srcname + "' changed since it was opened; open it again");
    // The same bytes: drop the copy just read and share the judged text, which both passes only
    // read, so that a large source is not held twice while pass 2 runs.
    p.srcfile.reset_from(judged);
    if (judged->size() > r.record.asked.wholeupto) {
        r.record.streamed = streamedpass(r, store, files);
        if (r.record.streamed) return p.srcfile.close();
        files = Pass2Files{};  // whatever it made goes first: room for the files made again
        r.record.pass2 = Pass2{};
        r.record.lines = LineTable{};
        r.record.asmtext.clear();
        p.srcfile.assign(r.srcname);
        p.srcfile.reset_from(judged);
    }
    reservefor(p, judged->size());
    keeplines(r.record);
    startscan(p);
    translate(p);
    p.srcfile.close();
    files.make(r, store);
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

void firstpass(Run& r, ActionRecorder* recorder) {
    Pass1& p = r.pass1;
    p.srcfile = std::move(r.srcfile);  // the run leaves the source closed
    p.trace = recorder ? recorder : r.trace;
    startscan(p);
    precparse(p, *r.record.grammar);
    p.srcfile.close();
}

// The translated program in the interpreter, on the input asked for, its steps recorded.
void execute(RunRecord& rec) {
    Execution& x = rec.execution.emplace(Execution{exec::Record(rec.asked.steps), {}, {}});
    const native::Input in = native::nativeinput(rec.pass2, &rec.lines, rec.source());
    exec::TextScanInput input(*rec.asked.input);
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
    std::optional<ActionRecorder> recorder;
    if (rec.asked.actions > 0) recorder.emplace(rec, r.trace);
    rec.grammar = builtingrammar();
    writegrammar(store, *rec.grammar);
    if (!r.srcfile.isopen()) {
        firstpass(r, recorder ? &*recorder : nullptr);  // fails at its first read
        return;
    }
    const std::shared_ptr<const std::string> judged = r.srcfile.text();
    const platform::FileIdentity seen = r.srcfile.identity();
    rec.text = judged;
    rec.textend = r.srcfile.readable().size();
    // Room for the actions kept, made at once: growing to a large trace would copy it again and
    // again into fresh memory. A pass takes a few actions a byte of text at the most.
    if (rec.asked.actions > 0)
        rec.actions.reserve(std::min(rec.asked.actions, 4 * judged->size() + 64));
    // The views' scan of the whole text reads it alone, so it goes beside the passes.
    std::future<std::vector<ScanMark>> scan;
    if (rec.asked.scan)
        scan =
            std::async(r.onethread ? std::launch::deferred : std::launch::async, scanall, judged);
    Pass2Files files;
    std::future<void> second;
    if (r.onethread)
        secondpass(r, store, judged, seen, files);
    else
        second = std::async(std::launch::async, [&] { secondpass(r, store, judged, seen, files); });
    try {
        firstpass(r, recorder ? &*recorder : nullptr);
    } catch (...) {
        if (second.valid()) second.wait();
        throw;
    }
    std::int32_t logline = 0;
    deliver(r, r.pass1.messages, 1, logline);
    if (r.pass1.errflag != 0) deliver(r, Message{kSyntaxErrorBox, 0, true}, 0, logline);
    try {
        if (second.valid()) second.get();
    } catch (...) {
        deliver(r, rec.pass2.messages, 2, logline);
        throw;
    }
    deliver(r, rec.pass2.messages, 2, logline);
    rec.errflag = r.pass1.errflag != 0 || rec.pass2.errflag != 0 ? 1 : 0;
    files.place(rec.errflag == 0);
    rec.asmwritten = rec.errflag == 0;
    if (!rec.asmwritten) {  // no asm.asm was written
        rec.lines.asmlines.clear();
        rec.asmtext.clear();
    }
    if (scan.valid()) rec.scan = scan.get();
    if (rec.asked.input && rec.asmwritten) execute(rec);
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
    r.pass1 = Pass1{};
    r.record = RunRecord{};
    r.record.srcname = r.srcname;
    r.record.asked = r.want;
    std::unique_ptr<platform::FileStore> disk;
    try {
        runpasses(r, storeof(r, disk));
    } catch (const platform::IoError& e) {
        r.record.failure = e.sentence();
        throw;
    }
}
