// Pass 2, program level: functions, main, bodies, declarations and statements, by recursive
// descent into the postfix stream.
#pragma once

#include "lexer/state.h"

void translate(State& s);
void intstart(State& s);
void funcdef(State& s);
void paramlist(State& s);
void maindef(State& s);
void body(State& s);
void decls(State& s);
void stmts(State& s);
void stat(State& s);
