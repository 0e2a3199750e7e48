// all.txt and tablex.txt: tab-separated decimal numbers, CR LF line ends. The text is made in
// pieces and handed on whenever a piece is large, so a long stream never sits whole in memory.
#include <charconv>
#include <functional>

#include "shell/run.h"

namespace {

// Renders the translator's state as text in two layouts, the postfix stream and the four tables.
// An emitter walks the state and appends to a buffer, which passes its text to a callback at line
// ends once it is large, and the emitter hands on the remainder itself. The callback either
// appends to a string or writes to a file, so both routes give the same bytes. The state is only
// read.
constexpr std::size_t kPiece = 1 << 18;

// The view given to `out_` is good only during that call, since the buffer is cleared right after.
// Nothing is handed on at destruction: an emitter that does not end with handon() loses its tail.
class Pieces {
  public:
    explicit Pieces(std::function<void(std::string_view)> out) : out_(std::move(out)) {
        // Size is checked only at line ends, so the text can pass kPiece by part of a line; the
        // spare 64 bytes take a short row without reallocating.
        text_.reserve(kPiece + 64);
    }
    void add(std::string_view t) { text_.append(t); }
    void add(char c) { text_.push_back(c); }
    void addint(std::int64_t v) {
        // The longest 64-bit value, with its sign, takes 20 characters, so the conversion cannot
        // run out of room.
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
        (void)ec;
        text_.append(digits, end);
    }
    void endline() {
        text_.append("\r\n", 2);
        if (text_.size() >= kPiece) handon();
    }
    void handon() {
        if (!text_.empty()) out_(text_);
        text_.clear();
    }

  private:
    std::function<void(std::string_view)> out_;
    std::string text_;
};

void emitall(const State& s, Pieces& out) {
    // Bounded by both the count and the vector: npostfix 5 with 3 entries held gives 3 rows, and a
    // negative count gives none.
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(s.npostfix, 0)), s.postfix.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Rows here count from 1, while those of the tables count from 0.
        out.addint(static_cast<std::int64_t>(k) + 1);
        out.add('\t');
        out.addint(s.postfix[k].table);
        out.add('\t');
        out.addint(s.postfix[k].index);
        out.endline();
    }
    out.handon();
}

void row(Pieces& out, std::int64_t i, std::string_view value) {
    out.addint(i);
    out.add('\t');
    out.add(value);
    out.endline();
}

void row(Pieces& out, std::int64_t i, std::int64_t value) {
    out.addint(i);
    out.add('\t');
    out.addint(value);
    out.endline();
}

template <class T>
std::size_t upto(std::int32_t count, const std::vector<T>& v) {
    return std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), v.size());
}

void emittablex(const State& s, Pieces& out) {
    // Rows of tables 1 and 2 run to their last index inclusive; a row the table never got
    // reads as the zero it would hold in a fixed array.
    out.add("Tablica 1 - konstanti");
    out.endline();
    // With lasttab1 = 2 and two entries held, rows 0, 1 and 2 come out, the last with value 0; -1
    // gives no rows.
    for (std::int32_t i = 0; i <= s.lasttab1; ++i)
        row(out, i,
            static_cast<std::size_t>(i) < s.tab1.size() ? s.tab1[static_cast<std::size_t>(i)] : 0);
    out.add("\r\n\r\nTablica 2 - ogranichiteli");
    out.endline();
    for (std::int32_t i = 0; i <= s.lasttab2; ++i)
        row(out, i,
            static_cast<std::size_t>(i) < s.tab2.size()
                ? std::string_view(s.tab2[static_cast<std::size_t>(i)].name)
                : std::string_view());
    out.add("\r\n\r\nTablica 3 - identifikatorov");
    out.endline();
    for (std::size_t i = 0, n = upto(s.ntab3, s.tab3); i < n; ++i)
        row(out, static_cast<std::int64_t>(i), s.tab3[i].name);
    out.add("\r\n\r\nTablica 4 - znacheniya");
    out.endline();
    for (std::size_t i = 0, n = upto(s.ntab4, s.tab4); i < n; ++i)
        row(out, static_cast<std::int64_t>(i), s.tab4[i]);
    out.handon();
}

std::string collect(void (*emit)(const State&, Pieces&), const State& s) {
    std::string text;
    Pieces out([&text](std::string_view piece) { text.append(piece); });
    emit(s, out);
    return text;
}

void writeto(void (*emit)(const State&, Pieces&), const State& s, platform::TextWriter& file) {
    Pieces out([&file](std::string_view piece) { file.write(piece); });
    emit(s, out);
}

}  // namespace

std::string renderall(const State& s) {
    return collect(emitall, s);
}
std::string rendertablex(const State& s) {
    return collect(emittablex, s);
}
void writeall(const State& s, platform::TextWriter& file) {
    writeto(emitall, s, file);
}
void writetablex(const State& s, platform::TextWriter& file) {
    writeto(emittablex, s, file);
}
