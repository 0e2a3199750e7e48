// Placeholder until pass 1 lands: reads the source through like the real pass would.
#include "precedence/recognizer.h"
#include "lexer/scanner.h"
void precparse(State& s) {
    s.errflag = 0;
    while (s.lex != LEX_END) nextlex(s);
}
void precstep(State&) {}
void findhandle(State&) {}
void matchrule(State&, std::int32_t) {}
