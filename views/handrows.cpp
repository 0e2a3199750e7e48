// Headings are known by their words, not their exact dashes, so that a heading written a little
// otherwise still starts its section (and is said once as written otherwise). Rows before any
// heading belong to no section. In a trace a row is its tab-separated fields, the stack's words
// one blank apart and NAME×N written out as N words; elsewhere a row is its numbers or names.
#include "views/handrows.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Cuts a text into sections, each a heading with the numbered rows under it. handsections walks
// the lines and asks headingid whether a line opens a section; any other line goes through rowof
// into the section opened last. The kind decides both what counts as a heading and how a row
// splits into cells. sectionids lists the ids headingid can give for a kind, or one empty id where
// it knows no headings, so the two must change together.
constexpr std::string_view kTimes = "\xC3\x97";  // "×"

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string u(s);
    // The cast keeps bytes above 127, as in UTF-8 text, within the range toupper accepts.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The section a line heads, or empty.
std::string headingid(HandKind kind, std::string_view line) {
    std::string_view t = trimmed(line);
    switch (kind) {
        case HandKind::tab:
        case HandKind::tr: {
            // At least one dash is required, so a bare "LU" stays a row, while "-- l u --" loses
            // its dashes and blanks and becomes the heading LU.
            if (t.find('-') == std::string_view::npos) return {};
            std::string word;
            for (char c : t)
                if (c != '-' && !blank(c)) word += c;
            word = upper(word);
            const bool ok = kind == HandKind::tab ? (word == "LU" || word == "RU")
                                                  : (word == "LTR" || word == "RTR");
            return ok ? word : std::string();
        }
        case HandKind::tablex: {
            const std::string u = upper(t);
            if (!u.starts_with("TABLICA")) return {};
            // rest is a view into u, so u must outlive it. Only its first character counts:
            // "Tablica 3. x" gives "3".
            std::string_view rest = trimmed(std::string_view(u).substr(7));
            if (rest.empty() || rest[0] < '1' || rest[0] > '4') return {};
            return std::string(1, rest[0]);
        }
        case HandKind::trace:
            // Only the first tab-separated field is compared, in any letter case; the other column
            // titles are free.
            return upper(trimmed(t.substr(0, t.find('\t')))) == "STEP" ? "trace" : std::string();
        default:
            return {};
    }
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t k = 0;
    while (k < s.size()) {
        while (k < s.size() && (blank(s[k]))) ++k;
        const std::size_t from = k;
        while (k < s.size() && !blank(s[k])) ++k;
        if (k > from) out.emplace_back(s.substr(from, k - from));
    }
    return out;
}

// The stack's words, NAME×N written out.
std::string stackwords(std::string_view s) {
    std::string out;
    for (const std::string& w : words(s)) {
        std::size_t n = 1;
        std::string_view name = w;
        // The last × splits the word, and one at the very start is no count, as no name would be
        // left before it.
        if (const std::size_t x = w.rfind(kTimes); x != std::string::npos && x > 0) {
            const std::string_view digits = std::string_view(w).substr(x + kTimes.size());
            std::size_t count = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            // The digits must fill the rest of the word and give 1 to 100000, so "A×3" becomes "A
            // A A" while "A×0" and "A×2b" stay as written. The upper bound limits how far one word
            // can grow.
            if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
                count > 0 && count <= 100'000) {
                n = count;
                name = name.substr(0, x);
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (!out.empty()) out += ' ';
            out += name;
        }
    }
    return out;
}

HandRow rowof(HandKind kind, std::string_view line, std::int32_t number) {
    HandRow row;
    row.line = number;
    if (kind != HandKind::trace) {
        row.cells = words(line);
        return row;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        // At the last field tab is npos, and substr cuts the huge length down to the end of the
        // line. An empty field between two tabs still makes a cell, so later fields keep their
        // places.
        const std::string_view f = trimmed(line.substr(from, tab - from));
        // The third field is the stack; written keeps every field as it stood before this
        // expansion, index for index with cells.
        row.cells.emplace_back(row.cells.size() == 2 ? stackwords(f) : std::string(f));
        row.written.emplace_back(f);
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    return row;
}

}  // namespace

std::vector<std::string> sectionids(HandKind kind) {
    switch (kind) {
        case HandKind::tab:
            return {"LU", "RU"};
        case HandKind::tr:
            return {"LTR", "RTR"};
        case HandKind::tablex:
            return {"1", "2", "3", "4"};
        case HandKind::trace:
            return {"trace"};
        default:
            return {""};
    }
}

std::vector<HandSection> handsections(HandKind kind, std::string_view text) {
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a heading there.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The section for rows before any heading; it also makes out.back() valid from the start.
    std::vector<HandSection> out(1);
    std::int32_t number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        // CR LF, a lone LF and a lone CR each end one line: the LF is taken only directly at the
        // line's end or after a CR, so "\n\n" counts as two lines and the numbers match the text.
        if (at < text.size() && text[at] == '\n' && (at == end || text[at - 1] == '\r')) ++at;
        ++number;
        const std::string_view t = trimmed(line);
        // Blank lines are skipped after they have been counted.
        if (t.empty()) continue;
        if (std::string id = headingid(kind, t); !id.empty()) {
            // A repeated heading opens another section with the same id; nothing is merged here.
            out.push_back({std::move(id), std::string(t), number, {}});
            continue;
        }
        out.back().rows.push_back(rowof(kind, t, number));
    }
    // The headless section goes only if it is empty and another follows, so the result holds at
    // least one section even for empty text.
    if (out.front().rows.empty() && out.size() > 1) out.erase(out.begin());
    return out;
}
