// A view's text written piece by piece into a buffer of its own and handed to a sink in blocks
// of more than a MiB, so that a view of many megabytes never stands whole in memory: one room
// check per entry, numbers in decimal without a format string. For the page's data also JSON:
// strings escaped here as the JSON library escapes them (it is asked only for what this does
// not know), with a '<' written \u003c, which means the same inside a JSON string and cannot
// end the script element that holds the data.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "platform/textsink.h"

class TextOut {
  public:
    // The buffer holds twice the block, so that what is handed on is more than a block: a
    // file's sink, whose own block this is, then writes it without copying it again.
    static constexpr std::size_t kFileBlock = platform::TextSink::kFileBlock;

    // Up to `block` characters are asked for at a time, and more than that handed on at once.
    explicit TextOut(platform::TextSink& sink, std::size_t block = kFileBlock);
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    TextOut& raw(std::string_view t) {
        if (t.size() > block_) {
            rawlong(t);
        } else {
            std::memcpy(room(t.size()), t.data(), t.size());
            at_ += t.size();
        }
        return *this;
    }
    // Windows-1251 bytes as UTF-8.
    TextOut& rawcp1251(std::string_view t);
    TextOut& ch(char c) {
        *room(1) = c;
        ++at_;
        return *this;
    }
    TextOut& num(std::int64_t v) {
        at_ = decimal(room(kDigits), v);
        return *this;
    }
    TextOut& boolean(bool b) { return raw(b ? "true" : "false"); }
    // "k":
    TextOut& key(std::string_view k) { return ch('"').raw(k).raw("\":"); }
    // [a,b,...]: a JSON array of numbers.
    template <class... N>
    TextOut& tuple(N... n) {
        char* p = room(sizeof...(n) * (kDigits + 1) + 1);
        *p++ = '[';
        ((p = decimal(p, static_cast<std::int64_t>(n)), *p++ = ','), ...);
        p[-1] = ']';
        at_ = p;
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
    void flush();

  private:
    static constexpr std::size_t kDigits = 20;  // an int64 in decimal, its sign included
    // Where n more characters may go (n at most the block).
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) makeroom();
        return at_;
    }
    // v in decimal at p; gives the end. Most numbers of a page are small: those go at once.
    static char* decimal(char* p, std::int64_t v) {
        if (v >= 0 && v < 10) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        return decimallong(p, v);
    }
    static char* decimallong(char* p, std::int64_t v);
    // Hands on what is gathered.
    void makeroom();
    void rawlong(std::string_view t);
    // Escapes text that is known to be UTF-8 (or ASCII); `plain`: it holds nothing to escape.
    void escaped(std::string_view t, bool plain);

    platform::TextSink& sink_;
    std::size_t block_;
    std::unique_ptr<char[]> buf_;
    char* at_;
    char* end_;
};
