// Tables 1 and 2, the scanner's start, the resets of pass 2, its tables' entries, and the
// messages of a pass.
#include "lexer/state.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Row2 {
    const char* name;
    char code;
};

// Table 2 as the reports show it; the ROW_ constants of state.h depend on this order.
constexpr Row2 kTab2[] = {
    {"$Pri", '='}, {"$Plu", '+'}, {"$Min", '-'}, {"$Mul", '*'}, {"$Dlv", '/'}, {"$Lpr", '('},
    {"$Rpr", ')'}, {"$Men", '<'}, {"$Bol", '>'}, {"$Equ", '='}, {"$MR", '<'},  {"$BR", '>'},
    {"$Zpt", ','}, {"$Tzp", ';'}, {"!", '!'},    {"S", 'S'},    {"R", 'R'},    {"F", 'F'},
    {"P", 'P'},    {"Fun", 'W'},  {"Per", 'D'},  {"main", 'M'},
};
static_assert(std::size(kTab2) == 22 && ROW_MAINF == 21);

}  // namespace

void startscan(Scan& s) {
    s.ch = 13;
    s.lex = 1;
    s.nst = 0;
    s.foldeq = false;
}

void inittab2(Pass2& s) {
    if (s.tab1.size() < 10) s.tab1.resize(10);
    for (int i = 0; i <= 9; ++i) {
        s.lasttab1 = i;
        s.tab1[static_cast<std::size_t>(i)] = 300 + i;
    }
    if (s.tab2.size() < std::size(kTab2)) s.tab2.resize(std::size(kTab2));
    for (std::size_t i = 0; i < std::size(kTab2); ++i) s.tab2[i] = {kTab2[i].name, kTab2[i].code};
    s.lasttab2 = 21;
}

void formreset(Pass2& s) {
    startscan(s);
    s.nlex = s.ntab3 = s.ntab4 = s.lasttab1 = s.lasttab2 = 0;
    s.npostfix = s.ifjump = s.tempcount = s.tempbase = 0;
    s.tab3index.clear();
}

void logmsg(Scan& s, std::string_view text) {
    s.messages.push_back({std::string(text), s.nst, false});
}

void boxmsg(Scan& s, std::string_view text) {
    s.messages.push_back({std::string(text), s.nst, true});
}

void logerror(Scan& s, std::string_view text) {
    logmsg(s, text);
    s.errflag = 1;
}

void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line) {
    const auto k = asindex(pos);
    if (k == v.size()) return v.push_back(line);  // the common case: the stream grew by one
    if (k > v.size()) v.resize(k + 1, 0);
    v[k] = line;
}

void addlexemeslow(Pass2& s, lexref r) {
    std::int32_t at = s.nlex - s.lexbase;
    putahead(s.lexemes, at, r);
    ++s.nlex;
    if (s.lines) noteline(s.lines->lexemes, s.nlex - 1, s.nst);
}

void slidestreams(Pass2& s) {
    // What the pass reads from here on: the current lexeme, and the pending triads with every
    // entry they name (a condition without a comparison leaves its triads pending past its if).
    const std::int32_t pending = s.tempcount - s.tempbase;
    const std::int32_t firsttriad = std::max(s.ntriads - pending, s.triadbase);
    std::int32_t keep = std::max(s.nlex - 1, s.lexbase);
    for (std::int32_t t = firsttriad; t < s.ntriads; ++t) {
        const triad& d = triadat(s, t);
        for (std::int32_t p : {d.result, d.left, d.op, d.right})
            if (p >= s.lexbase) keep = std::min(keep, p);
    }
    if (s.lexbase == 0 && s.nlex > 0) s.firstlexeme = s.lexemes[0];
    auto drop = [](auto& v, std::int32_t& base, std::int32_t from, std::int32_t count) {
        std::copy(v.begin() + (from - base), v.begin() + (count - base), v.begin());
        base = from;
    };
    drop(s.lexemes, s.lexbase, keep, s.nlex);
    drop(s.triads, s.triadbase, firsttriad, s.ntriads);
}

std::int32_t newident(Pass2& s, std::string_view name, std::uint32_t hash) {
    const std::int32_t place = s.tab3.putnamed(asindex(s.ntab3), name);
    s.tab3index.insert(name, hash, place, s.tab3);
    ++s.ntab3;
    return s.tab3.nameds().back().pos;
}

std::size_t lexemesfor(std::size_t textsize) {
    return std::min<std::size_t>(textsize / 2 + 64, std::size_t{1} << 28);
}

// The room is touched only as the tables fill. Not in huge pages: on this kind of virtual
// machine a fresh huge page now and then costs a hundred times a small one's share, and the
// runs' medians were a few per cent quicker without them.
void reservefor(Pass2& s, std::size_t textsize) {
    const std::size_t n = lexemesfor(textsize);
    // A sliding pass keeps about a block of its lexemes and triads.
    const std::size_t kept = s.slide ? std::min<std::size_t>(n, 1 << 16) : n;
    s.lexemes.reserve(kept);
    s.postfix.reserve(n);
    s.triads.reserve(s.slide ? kept : n / 2);
    s.tab3.reserve(n / 2);
    s.tab4.reserve(n / 2);
    if (!s.lines) return;
    for (auto* v : {&s.lines->lexemes, &s.lines->postfix}) v->reserve(n);
    s.lines->triads.reserve(n / 2);
}

namespace {

// The first `count` entries of `v` (never more than it has); shrinking copies nothing.
template <class T>
std::vector<T> cut(std::vector<T> v, std::int32_t count) {
    v.resize(std::min(v.size(), asindex(std::max(count, 0))));
    return v;
}

// Rows 0 .. last of a table the pass fills by its last row: a row it never got is a zero row.
template <class T>
std::vector<T> rows(std::vector<T> v, std::int32_t last) {
    v.resize(asindex(std::max(last, -1) + 1));
    return v;
}

// The result from a state, its vectors moved (a Pass2&&) or copied (a const Pass2&).
template <class P>
Translation resultof(P&& s) {
    Translation t;
    t.tab1 = rows(std::forward<P>(s).tab1, s.lasttab1);
    t.tab2 = rows(std::forward<P>(s).tab2, s.lasttab2);
    t.tab3 = std::forward<P>(s).tab3;
    t.tab3.cut(asindex(std::max(s.ntab3, 0)));
    t.tab4 = cut(std::forward<P>(s).tab4, s.ntab4);
    if (!s.slide) {  // else nobody reads them, and the pass kept only their ends
        t.lexemes = cut(std::forward<P>(s).lexemes, s.nlex);
        t.triads = cut(std::forward<P>(s).triads, s.ntriads);
    }
    t.postfix = cut(std::forward<P>(s).postfix, s.npostfix);
    t.errflag = s.errflag;
    return t;
}

StreamLines cutlines(StreamLines lines, const Pass2& s) {
    lines.lexemes = cut(std::move(lines.lexemes), s.nlex);
    lines.postfix = cut(std::move(lines.postfix), s.npostfix);
    lines.triads = cut(std::move(lines.triads), s.ntriads);
    return lines;
}

}  // namespace

Translation finished(Pass2&& s, std::optional<StreamLines> lines) {
    if (lines) lines = cutlines(std::move(*lines), s);
    Translation t = resultof(std::move(s));
    t.lines = std::move(lines);
    s = Pass2{};
    return t;
}

Translation snapshot(const Pass2& s) {
    Translation t = resultof(s);
    if (s.lines) t.lines = cutlines(*s.lines, s);
    return t;
}
