// all.txt and tablex.txt: tab-separated decimal numbers, CR LF line ends.
#include <charconv>

#include "shell/run.h"

namespace {

void addint(std::string& out, std::int64_t v) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    (void)ec;
    out.append(digits, end);
}

void addrow(std::string& out, std::int64_t i, std::string_view value) {
    addint(out, i);
    out.push_back('\t');
    out.append(value);
    out.append("\r\n");
}

void addrow(std::string& out, std::int64_t i, std::int64_t value) {
    addint(out, i);
    out.push_back('\t');
    addint(out, value);
    out.append("\r\n");
}

}  // namespace

std::string renderall(const State& s) {
    std::string out;
    out.reserve(static_cast<std::size_t>(s.npostfix) * 10);
    for (std::int32_t k = 0; k < s.npostfix; ++k) {
        const lexref& e = s.postfix[static_cast<std::size_t>(k)];
        addint(out, std::int64_t{k} + 1);
        out.push_back('\t');
        addint(out, e.table);
        out.push_back('\t');
        addint(out, e.index);
        out.append("\r\n");
    }
    return out;
}

std::string rendertablex(const State& s) {
    std::string out;
    out.reserve(static_cast<std::size_t>(s.ntab3 + s.ntab4) * 12 + 512);
    // Rows of tables 1 and 2 run to their last index inclusive; a row the table never got
    // reads as the zero it would hold in a fixed array.
    out.append("Tablica 1 - konstanti\r\n");
    for (std::int32_t i = 0; i <= s.lasttab1; ++i)
        addrow(
            out, i,
            static_cast<std::size_t>(i) < s.tab1.size() ? s.tab1[static_cast<std::size_t>(i)] : 0);
    out.append("\r\n\r\nTablica 2 - ogranichiteli\r\n");
    for (std::int32_t i = 0; i <= s.lasttab2; ++i)
        addrow(out, i,
               static_cast<std::size_t>(i) < s.tab2.size()
                   ? std::string_view(s.tab2[static_cast<std::size_t>(i)].name)
                   : std::string_view());
    out.append("\r\n\r\nTablica 3 - identifikatorov\r\n");
    for (std::int32_t i = 0; i < s.ntab3; ++i)
        addrow(out, i, s.tab3[static_cast<std::size_t>(i)].name);
    out.append("\r\n\r\nTablica 4 - znacheniya\r\n");
    for (std::int32_t i = 0; i < s.ntab4; ++i) addrow(out, i, s.tab4[static_cast<std::size_t>(i)]);
    return out;
}
