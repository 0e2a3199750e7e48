// The order of one run. Passes report errors through the log and `errflag`; a failure of the
// file layer is a platform::IoError that ends the run where it happens.
#include "shell/run.h"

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

}  // namespace

void opensource(State& s, const std::string& name) {
    s.srcfile.assign(name);
    s.srcfile.reset();
    s.srcname = name;
}

void Button3Click(State& s) {
    s.msgline = 0;
    formreset(s);
    s.lex = 1;

    makegrammar(s);
    makelr(s);
    makematrix(s);
    maketriples(s);

    precparse(s);
    if (s.errflag != 0) messagebox(s, "Sintaksis Error!");

    s.srcfile.close();
    s.srcfile.assign(s.srcname);
    s.srcfile.reset();
    s.ch = 13;
    s.lex = 1;

    translate(s);
    if (s.errflag == 0) genasm(s);
    s.srcfile.close();

    platform::writefile(outpath(s, "all.txt"), renderall(s));
    platform::writefile(outpath(s, "tablex.txt"), rendertablex(s));
    if (s.errflag == 0 && s.host) s.host->showfile(outpath(s, "asm.asm"));
    messagebox(s, "Finich!");
}
