// Placeholder until pass 2 lands.
#include "translator/program.h"
void translate(State& s) {
    s.nlex = s.ntab3 = s.ntab4 = s.lasttab2 = s.lasttab1 = 0;
    s.tempcount = s.tempbase = s.npostfix = s.ifjump = s.ntriads = s.nst = 0;
    inittab2(s);
}
void intstart(State&) {}
void funcdef(State&) {}
void paramlist(State&) {}
void maindef(State&) {}
void body(State&) {}
void decls(State&) {}
void stmts(State&) {}
void stat(State&) {}
