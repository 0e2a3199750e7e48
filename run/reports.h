// The report files of pass 2 as texts: all.txt (the postfix stream) and tablex.txt (the four
// tables), whole or into a sink. (tab.txt, mp.txt and tr.txt: grammar/.)
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lexer/translation.h"
#include "platform/textsink.h"

std::string renderall(const Translation& s);
std::string rendertablex(const Translation& s);
// `threads`: how many render all.txt's blocks at once (0: a few, by the CPUs the process may
// use).
void writeall(const Translation& s, platform::TextSink& out, unsigned threads = 0);
void writetablex(const Translation& s, platform::TextSink& out);
