/*
 * Judges the state pass 2 ends with as a whole program, from its first lexeme, the line of main
 * and the noted definitions and calls; repeated definitions are reported last.
 */
#include "translator/warnings.h"

#include <algorithm>

namespace {

std::string nameat(const Pass2& s, std::int32_t pos) {
    return pos >= 0 && pos < s.ntab3 ? std::string(s.tab3[asindex(pos)].name.view()) : "";
}

}  // namespace

std::vector<Warning> programwarnings(const Pass2& s) {
    std::vector<Warning> out;
    if (s.nlex == 0) return {Warning{WarningKind::emptysource, 0, "", 0}};
    const lexref opening = s.lexbase == 0 ? s.lexemes[0] : s.firstlexeme;
    if (opening != lexref{2, LEXROW_HASH}) out.push_back({WarningKind::nohash, 1, "", 0});
    if (s.mainline == 0) out.push_back({WarningKind::nomain, 0, "", 0});
    // By table-3 position: the line a function is first defined on (0: none), and whether a
    // call of it was told already.
    std::vector<std::int32_t> first(asindex(std::max(s.ntab3, 0)), 0);
    std::vector<bool> told(first.size(), false);
    auto known = [&](std::int32_t pos) { return pos >= 0 && asindex(pos) < first.size(); };
    std::vector<Warning> twice;
    for (const auto& [pos, line] : s.defined) {
        if (!known(pos)) continue;
        std::int32_t& at = first[asindex(pos)];
        if (at != 0)
            twice.push_back({WarningKind::definedtwice, line, nameat(s, pos), at});
        else
            at = line;
    }
    // Every definition has been gathered by now, so a call that stands before its function's
    // definition gives no warning.
    for (const auto& [pos, line] : s.called)
        if (known(pos) && first[asindex(pos)] == 0 && !told[asindex(pos)]) {
            told[asindex(pos)] = true;
            out.push_back({WarningKind::undefinedcall, line, nameat(s, pos), 0});
        }
    out.insert(out.end(), twice.begin(), twice.end());
    return out;
}
