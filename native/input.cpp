// Builds the native back end's input from pass 2's result: views of its tables and streams,
// and the text both passes judged.
#include "native/input.h"

namespace native {

Input nativeinput(const Translation& t, std::string_view source) {
    Input in;
    in.postfix = t.postfix;
    in.triads = t.triads;
    in.tab2 = t.tab2;
    in.tab3 = t.tab3;
    in.tab4 = t.tab4;
    in.lexemes = t.lexemes;
    if (!source.empty())
        findlines(in, t.lines ? std::span<const std::int32_t>(t.lines->lexemes)
                              : std::span<const std::int32_t>(),
                  source);
    return in;
}

}  // namespace native
