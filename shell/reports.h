// The report files of a run as texts: tab.txt, mp.txt and tr.txt of the grammar, all.txt (the
// postfix stream) and tablex.txt (the four tables) of pass 2, as a text or into an open file.
#pragma once

#include <string>

#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "lexer/state.h"
#include "platform/textwriter.h"

std::string renderall(const Pass2& s);
std::string rendertablex(const Pass2& s);
void writeall(const Pass2& s, platform::TextWriter& file);
void writetablex(const Pass2& s, platform::TextWriter& file);
