// The order of one run. Passes report errors through the log and `errflag`; a failure of the
// file layer is a platform::IoError that ends the run where it happens.
//
// Pass 2 reads nothing that pass 1 builds except `errflag`, so by default the two run at the
// same time on states of their own, and the three files of pass 2 are made at the same time
// too. What a user can see stays that of the plain order: pass 2's messages and boxes are held
// back until pass 1 and its box are done, and the files replace their targets in the plain
// order, or, when any of them fails, are made again one after another in that order.
#include "shell/run.h"

#include <future>
#include <memory>

#include "codegen/asmwriter.h"
#include "grammar/grammar.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "precedence/recognizer.h"
#include "translator/program.h"

namespace {

void messagebox(State& s, const std::string& text) {
    if (s.host) s.host->messagebox(text);
}

void reopen(State& s) {
    s.srcfile.close();
    s.srcfile.assign(s.srcname);
    s.srcfile.reset();
    reservefor(s, s.srcfile.text()->size());
    s.ch = 13;
    s.lex = 1;
}

void writereport(const State& s, const char* name,
                 void (*write)(const State&, platform::TextWriter&), platform::TextWriter& file) {
    file.assign(outpath(s, name));
    file.rewrite();
    write(s, file);
    file.close();
}

// Steps 7, 9 and 10 of the plain order: asm.asm when there is no error, then the two reports.
void writeoutputs(State& s) {
    if (s.errflag == 0) genasm(s);
    platform::TextWriter all, tablex;
    writereport(s, "all.txt", writeall, all);
    writereport(s, "tablex.txt", writetablex, tablex);
}

void finishrun(State& s) {
    if (s.errflag == 0 && s.host) s.host->showfile(outpath(s, "asm.asm"));
    messagebox(s, "Finich!");
}

void sequential(State& s) {
    precparse(s);
    if (s.errflag != 0) messagebox(s, "Sintaksis Error!");
    reopen(s);
    translate(s);
    s.srcfile.close();
    writeoutputs(s);
    finishrun(s);
}

// Pass 2's messages and boxes, kept in their order.
class HeldHost : public platform::Host {
  public:
    void logline(int, const std::string& text) override { events_.push_back({false, text}); }
    void messagebox(const std::string& text) override { events_.push_back({true, text}); }
    void showfile(const std::filesystem::path&) override {}
    // Gives them to the state's host, the log lines from `msgline` on.
    void replay(State& s) const {
        for (const auto& [box, text] : events_) {
            if (box)
                ::messagebox(s, text);
            else
                logmsg(s, text);
        }
    }

  private:
    std::vector<std::pair<bool, std::string>> events_;
};

// The files of pass 2, finished beside their targets and not yet in place.
struct Outputs {
    platform::TextWriter all, tablex;
    bool wantasm = false;
    bool failed = false;

    void discard(State& s) noexcept {
        s.asmfile.discard();
        all.discard();
        tablex.discard();
    }
};

// Makes asm.asm (when pass 2 found no error; pass 1 may still find one), all.txt and tablex.txt
// at the same time.
void makeoutputs(State& s, Outputs& out) {
    out.wantasm = s.errflag == 0;
    out.all.setdeferred(true);
    out.tablex.setdeferred(true);
    auto report = [&s](const char* name, void (*write)(const State&, platform::TextWriter&),
                       platform::TextWriter& file) {
        return std::async(std::launch::async, [&s, name, write, &file] {
            try {
                writereport(s, name, write, file);
                return true;
            } catch (const platform::IoError&) {
                return false;
            }
        });
    };
    auto all = report("all.txt", writeall, out.all);
    auto tablex = report("tablex.txt", writetablex, out.tablex);
    bool asmok = true;
    if (out.wantasm) {
        s.asmfile.setdeferred(true);
        try {
            genasm(s);
        } catch (const platform::IoError&) {
            asmok = false;
        }
    }
    bool allok = all.get(), tablexok = tablex.get();
    out.failed = !(asmok && allok && tablexok);
}

// Puts the finished files in place in the plain order, or makes them again in that order.
void placeoutputs(State& s, Outputs& out) {
    if (out.failed) {
        out.discard(s);
        s.asmfile.setdeferred(false);
        writeoutputs(s);
        return;
    }
    if (s.errflag == 0 && out.wantasm) s.asmfile.commit();
    s.asmfile.discard();  // made for nothing when pass 1 found an error
    out.all.commit();
    out.tablex.commit();
    std::vector<std::filesystem::path> old;
    for (platform::TextWriter* file : {&s.asmfile, &out.all, &out.tablex})
        if (auto name = file->takeold(); !name.empty()) old.push_back(std::move(name));
    if (s.host)
        s.host->letgo(std::move(old));
    else
        platform::removeall(old);
}

// The grammar tables that pass 1 reads, into the state it runs on.
void copygrammar(State& to, const State& from) {
    to.rules = from.rules;
    to.rulelen = from.rulelen;
    to.lastrule = from.lastrule;
    to.maxrhs = from.maxrhs;
    to.nterms = from.nterms;
    to.lastnt = from.lastnt;
    to.lastkw = from.lastkw;
    to.lrcount = from.lrcount;
    to.mp = from.mp;
    to.lastsym = from.lastsym;
    to.ltr = from.ltr;
    to.rtr = from.rtr;
    to.nltr = from.nltr;
    to.nrtr = from.nrtr;
    to.ltrset = from.ltrset;
    to.rtrset = from.rtrset;
}

void concurrent(State& s) {
    auto first = std::make_unique<State>();
    copygrammar(*first, s);
    formreset(*first);
    first->lex = 1;
    first->host = s.host;
    first->srcfile = std::move(s.srcfile);
    first->errflag = s.errflag;
    first->recording = false;

    platform::Host* host = s.host;
    HeldHost held;
    s.host = &held;
    s.msgline = 0;
    s.errflag = 0;
    Outputs out;
    auto second = std::async(std::launch::async, [&s, &out] {
        reopen(s);
        translate(s);
        s.srcfile.close();
        makeoutputs(s, out);
    });
    auto rejoin = [&] {
        if (second.valid()) second.wait();
        s.host = host;
        s.asmfile.setdeferred(false);
    };
    try {
        precparse(*first);
        first->srcfile.close();
        if (first->errflag != 0) messagebox(*first, "Sintaksis Error!");
        second.get();
    } catch (...) {
        rejoin();
        out.discard(s);
        throw;
    }
    rejoin();
    s.msgline = first->msgline;
    held.replay(s);
    s.errflag = first->errflag != 0 || s.errflag != 0 ? 1 : 0;
    try {
        placeoutputs(s, out);
    } catch (...) {
        out.discard(s);
        throw;
    }
    finishrun(s);
}

void startrun(State& s) {
    s.msgline = 0;
    formreset(s);
    s.lex = 1;
    makegrammar(s);
    makelr(s);
    makematrix(s);
    maketriples(s);
}

}  // namespace

void opensource(State& s, const std::string& name) {
    s.srcfile.assign(name);
    s.srcfile.reset();
    s.srcname = name;
}

void translaterun(State& s, Schedule schedule) {
    startrun(s);
    // A source that is not open fails at pass 1's first read, before anything is made.
    if (schedule == Schedule::plain || !s.srcfile.isopen())
        sequential(s);
    else
        concurrent(s);
}

void Button3Click(State& s) {
    translaterun(s, Schedule::concurrent);
}
