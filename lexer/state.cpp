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

std::int32_t newident(Pass2& s, std::string_view name) {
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
    s.tab3index.insert(name, pos, s.tab3);
    return pos;
}

std::size_t lexemesfor(std::size_t textsize) {
    return std::min<std::size_t>(textsize / 2 + 64, std::size_t{1} << 28);
}

// The room is touched only as the tables fill. Not in huge pages: on this kind of virtual
// machine a fresh huge page now and then costs a hundred times a small one's share, and the
// runs' medians were a few per cent quicker without them.
void reservetables(Pass2& s, std::size_t textsize, bool every) {
    // Every entry of either table comes from a lexeme of its own, a byte of text at the least.
    const std::size_t n = every ? textsize + 64 : lexemesfor(textsize) / 2;
    s.tab3.reserve(n);
    s.tab4.reserve(n);
}

void reservefor(Pass2& s, std::size_t textsize) {
    const std::size_t n = lexemesfor(textsize);
    s.lexemes.reserve(n);
    s.postfix.reserve(n);
    s.triads.reserve(n / 2);
    reservetables(s, textsize);
}
