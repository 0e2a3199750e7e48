// The streamed pass 2: sealed entries handed in batches to the writers of all.txt's lines and
// of asm.asm's data lines and code, each on a thread of its own unless the run keeps to one.
#include "run/streamed.h"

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
#include <stdexcept>
#include <thread>
#include <utility>

#include "codegen/asmwriter.h"
#include "codegen/operands.h"
#include "platform/cpus.h"
#include "run/reports.h"
#include "translator/program.h"

namespace {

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
        const std::size_t n = lexemesfor(s.srcfile.readable().size());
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
          // Room at once, touched only as it fills.
          code_(keeptext_ ? platform::memoryspill(Pass2Files::asmroom(s.srcfile.readable().size()))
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
        // The head, then the code; the code's lines are taken over, the head's put before them.
        platform::StringSink whole;
        whole.text.reserve(head.size() + code_->length());
        whole.write(head);
        code_->copyto(whole);
        std::string& text = rec.asmtext = std::move(whole.take());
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

}  // namespace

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
