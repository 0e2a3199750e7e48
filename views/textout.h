// A view's text written into a sink (which hands it on in large blocks, so that a view of many
// megabytes never stands whole in memory): numbers in decimal without a format string, and for
// the page's data JSON, its strings escaped here as the JSON library escapes them (it is asked
// only for what this does not know), with a '<' written \u003c, which means the same inside a
// JSON string and cannot end the script element that holds the data.
#pragma once

#include <cstdint>
#include <cstring>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/textsink.h"
#include "views/textbits.h"

namespace textout_detail {

// Eight bytes at a time, each test for all eight at once; the tests are exact for whether any byte
// is one, which is all that is asked.
inline constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;

// Of eight bytes: a high bit where a byte is below c (c at most 0x80), or equal to c.
[[gnu::always_inline]] constexpr std::uint64_t below(std::uint64_t w, unsigned char c) {
    return (w - kOnes * c) & ~w & kHighs;
}
[[gnu::always_inline]] constexpr std::uint64_t equal(std::uint64_t w, unsigned char c) {
    return below(w ^ (kOnes * c), 1);
}
// Where a byte is one that a JSON string escapes: below 0x20, '"', '\\' and (here) '<'.
[[gnu::always_inline]] constexpr std::uint64_t escapes(std::uint64_t w) {
    return below(w, 0x20) | equal(w, '"') | equal(w, '\\') | equal(w, '<');
}

[[gnu::always_inline]] inline std::uint64_t load(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// Up to eight bytes of t from `from` as a word (overlapping those before where t is shorter),
// and a byte that is neither high nor escaped where t has none.
[[gnu::always_inline]] inline std::uint64_t word(std::string_view t, std::size_t from) {
    const std::size_t n = t.size();
    if (from + 8 <= n) return load(t.data() + from, 8);
    if (n >= 8) return load(t.data() + n - 8, 8);
    if (n >= 4) return load(t.data(), 4) | load(t.data() + n - 4, 4) << 32;
    std::uint64_t w = kOnes * 'a';
    if (n > 0)
        w = (w << 24) | load(t.data(), 1) | load(t.data() + n / 2, 1) << 8 |
            load(t.data() + n - 1, 1) << 16;
    return w;
}

// A text of at most 16 bytes, all ASCII and none escaped.
[[gnu::always_inline]] inline bool plainshort(std::string_view t) {
    const std::uint64_t a = word(t, 0), b = word(t, t.size() > 8 ? t.size() - 8 : 0);
    return (((a | b) & kHighs) | escapes(a) | escapes(b)) == 0;
}

}  // namespace textout_detail

class TextOut {
  public:
    explicit TextOut(platform::TextSink& sink) : sink_(sink) {}
    ~TextOut() { commit(); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    [[gnu::always_inline]] TextOut& raw(std::string_view t) {
        if (t.size() <= static_cast<std::size_t>(end_ - at_)) [[likely]]
            at_ = copyshort(at_, t);
        else
            rawlong(t);
        return *this;
    }
    // Windows-1251 bytes as UTF-8.
    TextOut& rawcp1251(std::string_view t);
    [[gnu::always_inline]] TextOut& ch(char c) {
        *room(1) = c;
        ++at_;
        return *this;
    }
    [[gnu::always_inline]] TextOut& num(std::int64_t v) {
        at_ = decimal(room(kDigits), v);
        return *this;
    }
    TextOut& boolean(bool b) { return raw(b ? "true" : "false"); }
    // "k":
    TextOut& key(std::string_view k) { return ch('"').raw(k).raw("\":"); }
    // [a,b,...]: a JSON array of numbers.
    template <class... N>
    [[gnu::always_inline]] TextOut& tuple(N... n) {
        char* p = room(sizeof...(n) * (kDigits + 1) + 1);
        *p++ = '[';
        ((p = decimal(p, static_cast<std::int64_t>(n)), *p++ = ','), ...);
        p[-1] = ']';
        at_ = p;
        return *this;
    }
    // Up to n characters written in place by write(p), which gives where they end: many small
    // pieces at the cost of one.
    template <class Write>
    [[gnu::always_inline]] TextOut& inplace(std::size_t n, Write write) {
        at_ = write(room(n));
        return *this;
    }
    // A JSON array of n entries, each written by put(i).
    template <class Put>
    TextOut& list(std::size_t n, Put put) {
        ch('[');
        for (std::size_t i = 0; i < n; ++i) {
            if (i) ch(',');
            put(i);
        }
        return ch(']');
    }

    // A text as a JSON string: `str` UTF-8 (bytes that are none go as the library replaces
    // them), `cp1251` Windows-1251 bytes.
    [[gnu::always_inline]] TextOut& str(std::string_view t) {
        return t.size() <= 16 && textout_detail::plainshort(t) ? quoted(t) : anystr(t);
    }
    [[gnu::always_inline]] TextOut& cp1251(std::string_view t) {
        return t.size() <= 16 && textout_detail::plainshort(t) ? quoted(t) : anycp1251(t);
    }
    // The JSON library's text of v (keys in its sorted order).
    TextOut& value(const nlohmann::json& v);
    // The same of an ordered value (keys in their order).
    TextOut& value(const nlohmann::ordered_json& v);

    // Hands on all that is written, and flushes the sink.
    void flush();

  private:
    // The text is written into a window of room in the sink, [at_, end_), and the sink told
    // of it (commit) only when the window is left: most pieces are a few characters long, and
    // this way each costs a comparison.
    [[gnu::always_inline]] char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(end_ - at_)) [[unlikely]]
            widen(n);
        return at_;
    }
    // A window of at least n characters, the text written so far committed.
    void widen(std::size_t n);
    void commit() {
        sink_.advance(static_cast<std::size_t>(at_ - from_));
        from_ = at_;
    }
    // What does not fit the window: straight to the sink, the window given up.
    void rawlong(std::string_view t);
    // A short text with nothing to escape (most texts of a page) between quotes; any other.
    [[gnu::always_inline]] TextOut& quoted(std::string_view t) {
        char* p = room(t.size() + 2);
        *p++ = '"';
        p = copyshort(p, t);
        *p++ = '"';
        at_ = p;
        return *this;
    }
    TextOut& anystr(std::string_view t);
    TextOut& anycp1251(std::string_view t);
    // Escapes text that is known to be UTF-8 (or ASCII); `plain`: it holds nothing to escape.
    void escaped(std::string_view t, bool plain);

    platform::TextSink& sink_;
    char* from_ = nullptr;  // where the window began, or what of it is committed
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// A JSON value's text with every '<' written \u003c (it stands only inside strings), so that no
// text in it can end the script element that holds it.
std::string scriptjson(const nlohmann::ordered_json& v);
