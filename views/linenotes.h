// A note in words for every postfix entry, triad and line of asm.asm, made from the record: what
// pass 2 made the entry for (views/streamroles.h) and which of the writer's templates wrote the
// line for which entry (AsmOrigin). A note is a catalog key with its parameters, for the page to
// word (report/DATA.md, "notes").
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "run/record.h"
#include "views/piecelist.h"
#include "views/streamroles.h"

// The catalog keys of the notes, each with the names of its parameters in order.
struct NoteKey {
    // params: names separated by blanks; "name:e" is a triad's expression and "name:t" its text
    // ("T0 = y * 2"), each given by the triad's number where the triad is known, else as text.
    std::string_view key, params;
    // How the page data gives each parameter, one character each: 'n' a name by its table-3 row,
    // 's' a statement by its place in the page's list of them, 'c' an if's condition by the if's
    // number, 'e' / 't' a triad's expression / text by the triad (each of these as text where
    // there is no row or number); 'l' not written, the line of the note's own row, 'x' not
    // written, the expression of the note's own triad, 'E' / 'T' not written, the expression /
    // text of the triad the parameter before gives; '-' as given.
    std::string_view page;
};
std::span<const NoteKey> notekeys();

// Where a note's words go: its key (by its place in notekeys()), then each parameter, a number,
// a piece of code or a note of its own (opened and closed inside).
class NoteSink {
  public:
    virtual ~NoteSink() = default;
    virtual void open(std::size_t key) = 0;
    virtual void num(std::int64_t n) = 0;
    virtual void code(std::string_view text) = 0;
    virtual void close() = 0;
    // Text that a page may give by reference, worded here by default: a lexeme's name, the
    // statement that begins at postfix position `first`, the condition of if `k`.
    virtual void name(const StreamRoles& s, lexref e) { code(s.text(e)); }
    virtual void statement(const StreamRoles& s, std::int32_t first) { code(s.statement(first)); }
    virtual void condition(const StreamRoles& s, std::size_t k) { code(s.condition(s.ifs[k])); }
};

class LineNotes {
  public:
    explicit LineNotes(const RunRecord& r);
    const StreamRoles& roles() const { return roles_; }
    void postfix(std::size_t i, NoteSink& out) const;
    void triad(std::size_t k, NoteSink& out) const;
    // Line j of asm.asm; needs the record's origins (a page's record has them).
    void asmline(std::size_t j, NoteSink& out) const;
    std::size_t asmlines() const { return origins_.size(); }
    // The first entries of the statements notes name, in stream order.
    const std::vector<std::int32_t>& statements() const { return statements_; }

  private:
    struct Writer;
    const std::vector<AsmOrigin>& origins_;
    StreamRoles roles_;
    std::vector<std::int32_t> statements_;
};

// The page data's "notes": the keys, then a note per postfix entry, triad and asm line shown.
void notepieces(PieceList& ps, const LineNotes& notes, std::size_t postfixshown,
                std::size_t asmshown);
