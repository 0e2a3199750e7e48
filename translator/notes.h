// What pass 2 notes for the page's account of an error it logs: every lexeme its descent would
// have taken at that point (each alternative it tested the lexeme in hand for, and the one it
// expected) and what it was reading. Only when a view asks (Pass2::noting); else each of these
// is the plain test or nothing.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "lexer/state.h"

// How many lexemes of the text pass 2 has read: the stream's length without the temporaries,
// each of which the stream holds behind the lexeme its operation was done at.
inline std::int64_t lexemesread(const Pass2& s) {
    return std::int64_t{s.nlex} - s.tempcount;
}

// Which lexeme is in hand, by where the reader stands after it: each read moves it on (a bad
// character too, which leaves the lexeme before it in hand); the end of the source is -1.
inline std::int64_t lexemeinhand(const Pass2& s) {
    return s.lex == LEX_END ? -1 : static_cast<std::int64_t>(s.srcfile.position());
}

// Whether the lexeme in hand is `code`; when not, `code` is one more alternative the descent
// would have taken there.
inline bool testlex(Pass2& s, std::int32_t code) {
    if (s.lex == code) return true;
    if (s.noting) {
        const std::int64_t at = lexemeinhand(s);
        if (at != s.declinedat) {
            s.declined.clear();
            s.declinedat = at;
        }
        s.declined.push_back(code);
    }
    return false;
}

// What the descent is reading while one of its routines runs.
class Within {
  public:
    Within(Pass2& s, Reading what, std::int32_t line, std::int32_t name = -1) : s_(s) {
        if (s_.noting) s_.reading.push_back({what, line, name});
    }
    ~Within() {
        if (s_.noting && !s_.reading.empty()) s_.reading.pop_back();
    }
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;

  private:
    Pass2& s_;
};

// A body just read, up to the line pass 2 took it to end on: what it belonged to is the
// reading around it.
inline void bodyended(Pass2& s, std::int32_t line) {
    if (!s.noting || s.reading.size() < 2) return;
    s.ended = s.reading[s.reading.size() - 2];
    s.endline = line;
}

// The note of the error about to be logged: it expected one of `expected` at the lexeme in hand.
inline void noteerror(Pass2& s, std::initializer_list<std::int32_t> expected) {
    if (!s.noting) return;
    ErrorNote n;
    n.message = s.messages.size();
    n.found = s.lex;
    n.read = lexemesread(s);
    if (lexemeinhand(s) == s.declinedat) n.accepted = s.declined;
    for (const std::int32_t code : expected) n.accepted.push_back(code);
    auto& a = n.accepted;
    for (std::size_t i = 0; i < a.size();)  // each code once, where it was first tried
        if (std::find(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i), a[i]) !=
            a.begin() + static_cast<std::ptrdiff_t>(i))
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    n.within = s.reading;
    n.ended = s.ended;
    n.endline = s.endline;
    s.notes.push_back(std::move(n));
    s.declined.clear();
}
