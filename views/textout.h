// A view's text written into a sink (which hands it on in large blocks, so that a view of many
// megabytes never stands whole in memory): numbers in decimal without a format string, and for
// the page's data JSON, its strings escaped here as the JSON library escapes them (it is asked
// only for what this does not know), with a '<' written \u003c, which means the same inside a
// JSON string and cannot end the script element that holds the data.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "platform/textsink.h"

class TextOut {
  public:
    explicit TextOut(platform::TextSink& sink) : sink_(sink) {}
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    TextOut& raw(std::string_view t) {
        sink_.write(t);
        return *this;
    }
    // Windows-1251 bytes as UTF-8.
    TextOut& rawcp1251(std::string_view t);
    TextOut& ch(char c) {
        sink_.write(c);
        return *this;
    }
    TextOut& num(std::int64_t v) {
        char* p = sink_.room(kDigits);
        sink_.advance(static_cast<std::size_t>(decimal(p, v) - p));
        return *this;
    }
    TextOut& boolean(bool b) { return raw(b ? "true" : "false"); }
    // "k":
    TextOut& key(std::string_view k) { return ch('"').raw(k).raw("\":"); }
    // [a,b,...]: a JSON array of numbers.
    template <class... N>
    TextOut& tuple(N... n) {
        char* const start = sink_.room(sizeof...(n) * (kDigits + 1) + 1);
        char* p = start;
        *p++ = '[';
        ((p = decimal(p, static_cast<std::int64_t>(n)), *p++ = ','), ...);
        p[-1] = ']';
        sink_.advance(static_cast<std::size_t>(p - start));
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
    TextOut& str(std::string_view t);
    TextOut& cp1251(std::string_view t);
    // The JSON library's text of v (keys in its sorted order).
    TextOut& value(const nlohmann::json& v);

    // Hands on all that is written, and flushes the sink.
    void flush() { sink_.flush(); }

  private:
    static constexpr std::size_t kDigits = 20;  // an int64 in decimal, its sign included
    // v in decimal at p; gives the end.
    static char* decimal(char* p, std::int64_t v) { return std::to_chars(p, p + kDigits, v).ptr; }
    // Escapes text that is known to be UTF-8 (or ASCII); `plain`: it holds nothing to escape.
    void escaped(std::string_view t, bool plain);

    platform::TextSink& sink_;
};
