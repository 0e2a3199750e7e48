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
    putahead(s.lexemes, s.nlex, r);
    if (s.lines) noteline(s.lines->lexemes, s.nlex - 1, s.nst);
}

std::int32_t newident(Pass2& s, std::string_view name, std::uint32_t hash) {
    std::int32_t pos = s.ntab3;
    if (static_cast<std::size_t>(pos) < s.tab3.size()) {
        idd& e = s.tab3[static_cast<std::size_t>(pos)];
        e.name.assign(name);
        e.value = 0;
        e.isfunc = 0;
        ++s.ntab3;
    } else {
        putat(s.tab3, s.ntab3, idd{IdName(name), 0, 0});
    }
    s.tab3index.insert(name, hash, pos, s.tab3);
    return pos;
}

std::size_t lexemesfor(std::size_t textsize) {
    return std::min<std::size_t>(textsize / 2 + 64, std::size_t{1} << 28);
}

// The room is touched only as the tables fill. Not in huge pages: on this kind of virtual
// machine a fresh huge page now and then costs a hundred times a small one's share, and the
// runs' medians were a few per cent quicker without them.
void reservefor(Pass2& s, std::size_t textsize) {
    const std::size_t n = lexemesfor(textsize);
    s.lexemes.reserve(n);
    s.postfix.reserve(n);
    s.triads.reserve(n / 2);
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
    t.tab3 = cut(std::forward<P>(s).tab3, s.ntab3);
    t.tab4 = cut(std::forward<P>(s).tab4, s.ntab4);
    t.lexemes = cut(std::forward<P>(s).lexemes, s.nlex);
    t.postfix = cut(std::forward<P>(s).postfix, s.npostfix);
    t.triads = cut(std::forward<P>(s).triads, s.ntriads);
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
