// The three files of pass 2 (asm.asm, all.txt, tablex.txt), each finished beside its target
// and put in place only once both passes have given their verdicts.
#pragma once

#include <exception>
#include <future>
#include <memory>

#include "codegen/asmwriter.h"
#include "platform/filestore.h"
#include "run/reports.h"
#include "run/run.h"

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

    // Room for asm.asm's text at once: it runs to about 5 bytes a byte of source.
    static std::size_t asmroom(std::size_t sourcebytes) { return 6 * sourcebytes + 4096; }

    static void writeasm(RunRecord& rec, platform::OutputFile& f) {
        LineTable* lines = rec.asked.lines || rec.asked.asmlines ? &rec.lines : nullptr;
        if (!rec.asked.asmtext) return genasm(rec.pass2, f, lines);
        platform::StringSink text;
        text.text.reserve(asmroom(rec.source().size()));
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
