// Placeholder until the writer lands.
#include "codegen/asmwriter.h"
void genasm(State&) {}
