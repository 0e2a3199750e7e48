// Pass 2, program level: functions, main, bodies, declarations and statements, by recursive
// descent into the postfix stream.
#pragma once

#include "lexer/state.h"

void translate(Pass2& s);
void intstart(Pass2& s);
void funcdef(Pass2& s);
void paramlist(Pass2& s);
void maindef(Pass2& s);
void body(Pass2& s);
void decls(Pass2& s);
void stmts(Pass2& s);
void stat(Pass2& s);
