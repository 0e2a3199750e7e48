// The three files of pass 2 (asm.asm, all.txt, tablex.txt), each finished beside its target
// and put in place only once both passes have given their verdicts: all of them or none.
#pragma once

#include <exception>
#include <future>
#include <memory>

#include "codegen/asmwriter.h"
#include "platform/filestore.h"
#include "run/record.h"
#include "run/reports.h"
#include "run/run.h"

// A file of pass 2, written to a temporary beside its target and not yet in place.
struct Unplaced {
    std::unique_ptr<platform::OutputFile> file;
    std::exception_ptr failure;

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
    void discard() noexcept {
        if (file) file->discard();
    }
};

// asm.asm, all.txt and tablex.txt, made at the same time (or one after the other).
struct Pass2Files {
    Unplaced asmfile, all, tablex;
    std::optional<AsmOutput> asmout;  // asm.asm's text (and lines), when asked

    // `asmtext`: keep asm.asm's text (and its lines, when the translation has lines), with room
    // for it by the source's size.
    // `origins`: with the text, what wrote each of its lines.
    void make(const Translation& t, platform::FileStore& store, bool asmtext,
              std::size_t sourcebytes, bool onethread, bool origins = false) {
        const unsigned threads = onethread ? 1 : 0;
        auto inparallel = [onethread](auto work) {
            return std::async(onethread ? std::launch::deferred : std::launch::async, work);
        };
        auto a = inparallel(
            [&] { all.make(store, kAllFile, [&](auto& f) { writeall(t, f, threads); }); });
        auto x = inparallel(
            [&] { tablex.make(store, kTablexFile, [&t](auto& f) { writetablex(t, f); }); });
        // Pass 1 may yet find an error; then this one is dropped.
        if (t.errflag == 0)
            asmfile.make(store, kAsmFile, [&](platform::OutputFile& f) {
                writeasm(t, f, asmtext, sourcebytes, origins);
            });
        a.get();
        x.get();
    }

    // Room for asm.asm's text at once: it runs to about 5 bytes a byte of source.
    static std::size_t asmroom(std::size_t sourcebytes) { return 6 * sourcebytes + 4096; }

    void writeasm(const Translation& t, platform::OutputFile& f, bool keeptext,
                  std::size_t sourcebytes, bool origins) {
        if (!keeptext) return genasm(t, f);
        AsmOutput& out = asmout.emplace();
        platform::StringSink text;
        text.text.reserve(asmroom(sourcebytes));
        genasm(t, text, t.lines ? &out.lines : nullptr, origins ? &out.origins : nullptr);
        out.text = std::move(text.take());
        f.write(out.text);
    }

    // In the run's order: asm.asm when neither pass found an error, all.txt, tablex.txt. A
    // failure of any of them, known before the first is put in place, places none of them and
    // ends the run with the first failure's error.
    void place(bool withasm) {
        Unplaced* set[] = {withasm ? &asmfile : nullptr, &all, &tablex};
        for (Unplaced* f : set)
            if (f && f->failure) {
                for (Unplaced* g : set)
                    if (g) g->discard();
                std::rethrow_exception(f->failure);
            }
        for (Unplaced* f : set)
            if (f) f->file->commit();
    }
};
