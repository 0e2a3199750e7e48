// Builds the native back end's input from a run: views of pass 2's tables and streams, and the
// text both passes judged. The one place that knows where the translator keeps them.
#include "native/input.h"

#include "shell/run.h"

namespace native {

namespace {

template <class T>
std::span<const T> view(const std::vector<T>& v, std::int32_t count) {
    return {v.data(), existing(v, count)};
}

}  // namespace

Input nativeinput(const Run& r) {
    const Pass2& s = r.pass2;
    Input in;
    in.postfix = view(s.postfix, s.npostfix);
    in.triads = view(s.triads, s.ntriads);
    in.tab2 = view(s.tab2, s.lasttab2 + 1);
    in.tab3 = view(s.tab3, s.ntab3);
    in.tab4 = view(s.tab4, s.ntab4);
    in.lexemes = view(s.lexemes, s.nlex);
    in.text = r.text;                        // the text both passes judged
    std::span<const std::int32_t> recorded;  // pass 2's line per lexeme, when the run kept them
    if (r.lines) recorded = r.lines->lexemes;
    if (in.text) findlines(in, recorded);
    return in;
}

}  // namespace native
