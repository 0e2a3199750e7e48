/*
 * Fills the braces of a sentence pattern from JSON parameters in one scan from left to right, and
 * picks sentences from a catalog or their English.
 */
#include "views/wording.h"

namespace {

using json = nlohmann::json;

std::string str(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() && v.contains("name")) return str(v["name"]);
    if (v.is_array()) {
        std::string list;
        // The blank depends on the text so far: "a", "b" give (a b), while leading empty texts add
        // none.
        for (const json& e : v) list.append(list.empty() ? "" : " ").append(str(e));
        return std::string("(").append(list).append(")");
    }
    return v.dump();
}

}  // namespace

std::string fillsaid(std::string_view pattern, const json& p) {
    std::string out;
    std::size_t k = 0;
    while (k < pattern.size()) {
        const std::size_t open = pattern.find('{', k);
        if (open == std::string_view::npos) break;
        const std::size_t close = pattern.find('}', open);
        // An unclosed brace ends the scan, and the tail from k is copied as it stands.
        if (close == std::string_view::npos) break;
        out += pattern.substr(k, open - k);
        std::string name(pattern.substr(open + 1, close - open - 1));
        const json* v = &p;
        // For {a.b}, v steps to a, then b; a missing member or a non-object on the way makes it
        // null, written "?".
        for (std::size_t dot; v && !name.empty();) {
            dot = name.find('.');
            const std::string part = name.substr(0, dot);
            v = v->is_object() && v->contains(part) ? &(*v)[part] : nullptr;
            name = dot == std::string::npos ? "" : name.substr(dot + 1);
        }
        out += v ? str(*v) : "?";
        k = close + 1;
    }
    out += pattern.substr(k);
    return out;
}

std::string sayin(const Catalog* words, std::string_view key, std::string_view english) {
    return words ? words->say(key, english) : std::string(english);
}
