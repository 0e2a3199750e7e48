#include "translator/warnings.h"

#include <algorithm>
#include <map>

namespace {

std::string nameat(const Pass2& s, std::int32_t pos) {
    return pos >= 0 && pos < s.ntab3 ? std::string(s.tab3[asindex(pos)].name.view()) : "";
}

}  // namespace

std::vector<Warning> programwarnings(const Pass2& s) {
    std::vector<Warning> out;
    if (s.nlex == 0) return {Warning{WarningKind::emptysource, 0, "", 0}};
    if (s.lexemes[0] != lexref{2, LEXROW_HASH}) out.push_back({WarningKind::nohash, 1, "", 0});
    if (s.mainline == 0) out.push_back({WarningKind::nomain, 0, "", 0});
    std::map<std::int32_t, std::int32_t> first;  // a function's name, the line it is defined on
    std::vector<Warning> twice;
    for (const auto& [pos, line] : s.defined) {
        const auto [at, isnew] = first.emplace(pos, line);
        if (!isnew) twice.push_back({WarningKind::definedtwice, line, nameat(s, pos), at->second});
    }
    std::map<std::int32_t, bool> told;
    for (const auto& [pos, line] : s.called)
        if (!first.contains(pos) && !told[pos]) {
            told[pos] = true;
            out.push_back({WarningKind::undefinedcall, line, nameat(s, pos), 0});
        }
    out.insert(out.end(), twice.begin(), twice.end());
    return out;
}
