// The assembly writer: the postfix stream and tables 3 and 4 in, asm.asm's text out.
#pragma once

#include <cstdint>
#include <memory>

#include "lexer/state.h"
#include "platform/spill.h"
#include "platform/textsink.h"

// Writes asm.asm's text into `out`; flushes nothing. With `lines`, also notes the source line of
// every line it writes (lines->asmlines), from lines->postfix.
void genasm(const Pass2& s, platform::TextSink& out, LineTable* lines = nullptr);

// asm.asm made while pass 2 runs, for a run whose views read no whole stream: the code from
// the entries sealed so far (Pass2::sealed) as they come, and once table 3 is whole the head
// and data lines, which go before that code.
void genasmhead(const Pass2& s, platform::TextSink& out);
// The same in parts, for a writer that follows pass 2 as it goes: the first four lines, then
// the data lines of table-3 entries `from` to `to` - 1, as many at a time as exist (`to` at most
// the entries that existed when they were handed on: pass 2 may be adding more meanwhile).
void genasmstart(platform::TextSink& out);
void genasmdata(const Pass2& s, platform::TextSink& out, std::int32_t from, std::int32_t to);

class AsmWalk;
class AsmText;
struct Reach;
struct StreamCopy;

class AsmCode {
  public:
    // The code goes to `code`. With `copy`, the stream is read from there, not from `s`. With
    // `lines`, the source line of every line written is noted, from lines->postfix.
    AsmCode(const Pass2& s, platform::Spill& code, const StreamCopy* copy = nullptr,
            LineTable* lines = nullptr);
    ~AsmCode();
    // Writes the lines of the entries before `sealed` (with `last`: of the whole stream, and
    // asm.asm's last lines).
    void take(std::int64_t sealed, bool last);
    // The first entry a later take() may still read.
    std::int64_t needed() const;
    // Whether an entry was read that was no longer kept (the run is then done again whole).
    bool lost() const;

  private:
    platform::Spill& code_;
    std::unique_ptr<AsmText> out_;
    std::unique_ptr<Reach> reach_;
    std::unique_ptr<AsmWalk> walk_;
};
