// Builds the native back end's input from pass 2's state: views of its tables and streams, and
// the text both passes judged. The one place that knows where the translator keeps them.
#include "native/input.h"

namespace native {

namespace {

template <class T>
std::span<const T> view(const std::vector<T>& v, std::int32_t count) {
    return {v.data(), existing(v, count)};
}

}  // namespace

Input nativeinput(const Pass2& s, const LineTable* recorded, std::string_view source) {
    Input in;
    in.postfix = view(s.postfix, s.npostfix);
    in.triads = view(s.triads, s.ntriads);
    in.tab2 = view(s.tab2, s.lasttab2 + 1);
    in.tab3 = view(s.tab3, s.ntab3);
    in.tab4 = view(s.tab4, s.ntab4);
    in.lexemes = view(s.lexemes, s.nlex);
    if (!source.empty())
        findlines(in, recorded ? recorded->lexemes : std::span<const std::int32_t>(), source);
    return in;
}

}  // namespace native
