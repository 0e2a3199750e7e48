// Assembler names for table-3 entries and the texts that comments show of names and lines.
// Source names are lowercase letters and digits, so the prefixes "v_", "t_", "f_" and the
// uppercase letters of number-based labels keep every kind apart from the others.
#include "native/names.h"

#include <algorithm>

namespace native {

bool keepsname(std::string_view name) {
    return !name.empty() && name.size() <= kMaxLabelName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == 'T';
           });
}

namespace {

std::string label(const Input& in, std::int32_t index, const char* prefix) {
    std::string_view name = in.tab3[static_cast<std::size_t>(index)].name;
    std::string text(prefix);
    if (keepsname(name)) return text.append(name);
    return text.append("N").append(std::to_string(index));
}

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (char c : text.substr(0, limit))
        out.push_back(
            static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127 ? c : '?');
    if (text.size() > limit) out.append("...");
    return out;
}

}  // namespace

std::string varlabel(const Input& in, std::int32_t index, bool temporary) {
    return label(in, index, temporary ? "t_" : "v_");
}

std::string funclabel(const Input& in, std::int32_t index) {
    return label(in, index, "f_");
}

std::string shownname(std::string_view name) {
    return printable(name, kMaxShownName);
}

std::string shownline(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    return printable(start == std::string_view::npos ? "" : text.substr(start), 100);
}

}  // namespace native
