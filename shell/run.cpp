// The order of one run. Pass 2 needs nothing of pass 1 but its verdict, so the two run at the
// same time, each on its own state and its own reader of the one text; each keeps its messages,
// and the run gives them to the host in the order of the plain run: pass 1's, its box, pass 2's.
// Pass 2's files are finished beside their targets meanwhile and put in place once both
// verdicts are in. A failure of the file layer is a platform::IoError that ends the run.
#include "shell/run.h"

#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "codegen/asmwriter.h"
#include "platform/textwriter.h"
#include "shell/reports.h"
#include "translator/program.h"

namespace {

void writegrammar(const Run& r) {
    platform::writefile(outpath(r, "tab.txt"), rendertab(r.grammar));
    platform::writefile(outpath(r, "mp.txt"), rendermp(r.grammar));
    platform::writefile(outpath(r, "tr.txt"), rendertr(r.grammar));
}

// A file of pass 2, written to a temporary beside its target and not yet in place.
struct Pending {
    platform::TextWriter file;
    std::exception_ptr failure;

    template <class Write>
    void make(const std::filesystem::path& name, Write write) {
        try {
            file.setdeferred(true);
            file.assign(name);
            file.rewrite();
            write(file);
            file.close();
        } catch (...) {
            failure = std::current_exception();
            file.discard();
        }
    }
};

// asm.asm, all.txt and tablex.txt, made at the same time.
struct Pass2Files {
    Pending asmfile, all, tablex;

    void make(const Run& r) {
        const Pass2& p = r.pass2;
        auto inparallel = [](auto work) { return std::async(std::launch::async, work); };
        auto a =
            inparallel([&] { all.make(outpath(r, "all.txt"), [&p](auto& f) { writeall(p, f); }); });
        auto t = inparallel(
            [&] { tablex.make(outpath(r, "tablex.txt"), [&p](auto& f) { writetablex(p, f); }); });
        // Pass 1 may yet find an error; then this one is dropped.
        if (p.errflag == 0)
            asmfile.make(outpath(r, "asm.asm"), [&](auto& f) { genasm(p, f, r.lines); });
        a.get();
        t.get();
    }

    // In the plain run's order: asm.asm when neither pass found an error, all.txt, tablex.txt.
    // The first that failed ends the run with its error; those before it are in place.
    void place(bool withasm) {
        for (Pending* f : {withasm ? &asmfile : nullptr, &all, &tablex}) {
            if (!f) continue;
            if (f->failure) std::rethrow_exception(f->failure);
            f->file.commit();
        }
    }
};

// Pass 2 over the text pass 1 judges, once the source read again by name proves still to be it.
void secondpass(Run& r, const std::shared_ptr<const std::string>& judged, Pass2Files& files) {
    Pass2& p = r.pass2;
    p.srcfile.assign(r.srcname);
    p.srcfile.reset();
    if (*p.srcfile.text() != *judged)
        throw platform::IoError(r.srcname, "changed since it was opened",
                                "'" + r.srcname + "' changed since it was opened; open it again");
    // The same bytes: drop the copy just read and share the judged text, which both passes only
    // read, so that a large source is not held twice while pass 2 runs.
    p.srcfile.reset_from(judged);
    reservefor(p, judged->size());
    p.lines = r.lines;
    startscan(p);
    translate(p);
    p.srcfile.close();
    files.make(r);
}

// A pass's messages to the host: boxes as boxes, the rest as the next log lines.
void deliver(Run& r, const std::vector<Message>& messages) {
    for (const Message& m : messages) {
        if (m.box) {
            if (r.host) r.host->messagebox(m.text);
        } else {
            if (r.host) r.host->logline(r.msgline, m.text);
            ++r.msgline;
        }
    }
}

void firstpass(Run& r) {
    Pass1& p = r.pass1;
    p.srcfile = std::move(r.srcfile);  // the run leaves the source closed
    p.trace = r.trace;
    startscan(p);
    precparse(p, r.grammar);
    p.srcfile.close();
}

}  // namespace

void opensource(Run& r, const std::string& name) {
    r.srcfile.assign(name);
    r.srcfile.reset();
    r.srcname = name;
}

std::filesystem::path outpath(const Run& r, const char* name) {
    return r.outdir / name;
}

void translaterun(Run& r) {
    r.msgline = 0;
    r.errflag = 0;
    r.pass1 = Pass1{};
    r.pass2 = Pass2{};
    r.text.reset();
    if (r.lines) *r.lines = LineTable{};
    buildgrammar(r.grammar);
    writegrammar(r);
    if (!r.srcfile.isopen()) {
        firstpass(r);  // fails at its first read, as the plain run does
        return;
    }
    const std::shared_ptr<const std::string> judged = r.srcfile.text();
    r.text = judged;
    Pass2Files files;
    auto second = std::async(std::launch::async, [&] { secondpass(r, judged, files); });
    try {
        firstpass(r);
    } catch (...) {
        second.wait();
        throw;
    }
    deliver(r, r.pass1.messages);
    if (r.pass1.errflag != 0 && r.host) r.host->messagebox(kSyntaxErrorBox);
    try {
        second.get();
    } catch (...) {
        deliver(r, r.pass2.messages);
        throw;
    }
    deliver(r, r.pass2.messages);
    r.errflag = r.pass1.errflag != 0 || r.pass2.errflag != 0 ? 1 : 0;
    files.place(r.errflag == 0);
    if (r.errflag != 0 && r.lines) r.lines->asmlines.clear();  // no asm.asm was written
    if (r.errflag == 0 && r.host) r.host->showfile(outpath(r, "asm.asm"));
    if (r.host) r.host->finishbox(kFinishBox);
}
