// Builds the native back end's input from the translator's state: views of the tables and
// streams of the last translation, and the source's lines read again from its file. The one
// place that knows where the translator keeps them.
#include "native/input.h"

#include "platform/textreader.h"

namespace native {

namespace {

template <class T>
std::span<const T> view(const std::vector<T>& v, std::int32_t count) {
    return {v.data(), existing(v, count)};
}

std::shared_ptr<const std::string> readsource(const State& s) {
    if (s.srcname.empty()) return nullptr;
    try {
        platform::TextReader reader;
        reader.assign(s.srcname);
        reader.reset();
        return reader.text();
    } catch (const platform::IoError&) {
        return nullptr;  // then the program is built without source comments and lines
    }
}

}  // namespace

Input nativeinput(const State& s) {
    Input in;
    in.postfix = view(s.postfix, s.npostfix);
    in.triads = view(s.triads, s.ntriads);
    in.tab2 = view(s.tab2, s.lasttab2 + 1);
    in.tab3 = view(s.tab3, s.ntab3);
    in.tab4 = view(s.tab4, s.ntab4);
    in.lexemes = view(s.lexemes, s.nlex);
    in.text = readsource(s);
    if (in.text) findlines(in);
    return in;
}

}  // namespace native
