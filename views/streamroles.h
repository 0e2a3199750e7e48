// What each entry of the postfix stream is in the program pass 2 translated: read from the
// Translation alone (its stream, triads, tables and lines) in one walk over the stream's shapes,
// with the statements, ifs and functions the entries belong to and the text of each temporary.
// The line notes (views/linenotes.h) are worded from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/translation.h"

enum class Role : std::uint8_t {
    other,        // an entry none of the shapes below has: named by its kind alone
    funstart,     // "Fun" before a function's name
    funname,      // the function's name
    param,        // a parameter of the head (`n` its number from 1)
    funparams,    // "Fun" after the parameters
    funclose,     // "!" before the last "Fun"
    funend,       // the last "Fun"
    main,         // "main"
    scan,         // "S"
    scantarget,   // the variable scan reads into
    target,       // the variable an assignment stores into
    assign,       // an assignment's "$Pri"
    value,        // an assignment's value
    callname,     // the function an assignment calls
    callopen,     // the "Per" before the arguments
    arg,          // an argument (`n` its number from 1)
    callclose,    // the "Per" after them
    print,        // "P"
    printvalue,   // what print writes
    ret,          // "R"
    retvalue,     // what return gives back
    ifstart,      // "F"
    ifleft,       // the condition's left side
    ifcompare,    // its comparison
    ifright,      // its right side
    ifonly,       // a condition without a comparison: its one value
    jumptarget,   // (0, n)
    jump,         // the "!" after it
    triadtemp,    // a flushed triad's five entries: its temporary,
    triadassign,  // "$Pri",
    triadleft,    // left operand,
    triadop,      // operator,
    triadright,   // right operand
};

// An if: where its entries stand, its comparison's row (-1: none) and its target's number.
struct IfShape {
    std::int32_t start = 0, target = -1, jump = -1, row = -1, number = 0;
};
// A function: its name's table-3 position (-1: none) and where its head stands.
struct FunShape {
    std::int32_t name = -1, start = 0;
};

struct EntryRole {
    Role role = Role::other;
    std::int32_t n = 0;     // a parameter's or argument's number; a triad entry's triad
    std::int32_t of = -1;   // the statement's first entry; the if (in `ifs`); the function
    std::int32_t fun = -1;  // the function (in `funs`) the entry lies in; -1: main or none
};

class StreamRoles {
  public:
    explicit StreamRoles(const Translation& t);

    const Translation& t;
    std::vector<EntryRole> roles;       // one per postfix entry
    std::vector<IfShape> ifs;           // in the order of their "F"
    std::vector<FunShape> funs;         // in the order of their heads
    std::vector<std::int32_t> flushed;  // each triad's first postfix position (-1: not there)

    const EntryRole& at(std::int64_t pos) const;
    lexref entry(std::int64_t pos) const;
    std::int32_t line(std::int64_t pos) const;
    // The lexeme triad `k` makes, its temporary ({-1, 0}: none).
    lexref temp(std::int32_t k) const { return lexeme(t.triads[nonneg(k)].result); }
    // The triad that made the temporary at table-3 position `id` (-1: none).
    std::int32_t triadof(std::int32_t id) const;
    // A lexeme's or an entry's text as the source has it: a name, a number, an operator.
    std::string text(lexref e) const;
    // A triad as "left op right", and the temporary's whole expression in the source's names
    // (its triad's own text where that would be long).
    std::string triadtext(std::int32_t k) const;
    const std::string& expression(std::int32_t k) const { return exprs_[nonneg(k)]; }
    // The expression an entry stands for: a temporary's, else its text.
    std::string valuetext(lexref e) const;
    // The ifs whose target is entry number `n`: the first (-1: none) and how many.
    std::pair<std::int32_t, std::int32_t> ifsto(std::int64_t n) const;
    // A statement's text ("s = x + y * 2", "m = sum(n, n)") from its first entry.
    std::string statement(std::int32_t first) const;
    // An if's condition ("m > n").
    std::string condition(const IfShape& s) const;

  private:
    static std::size_t nonneg(std::int64_t i) { return i < 0 ? 0 : static_cast<std::size_t>(i); }
    void findtriads();
    void makeexprs();
    std::int32_t walkone(std::int32_t i, std::int32_t& fun, std::int32_t& openif);
    std::int32_t head(std::int32_t i, std::int32_t& fun);
    std::int32_t assignment(std::int32_t i, std::int32_t fun);
    std::int32_t ifhead(std::int32_t i, std::int32_t fun, std::int32_t& openif);
    void mark(std::int64_t pos, Role r, std::int32_t of, std::int32_t fun, std::int32_t n = 0);
    lexref lexeme(std::int32_t pos) const;

    std::vector<std::int32_t> tempof_;  // table-3 position -> its triad (-1: none)
    std::vector<std::pair<std::int32_t, std::int32_t>> targets_;  // (target number, if), sorted
    std::vector<std::string> exprs_;
};
