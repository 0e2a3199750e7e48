// A view's text through a buffer of its own, and JSON strings escaped as the JSON library
// escapes them.
#include "views/textout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/encoding.h"

namespace {

// How each byte stands in a JSON string: 0 as it is, 'u' as \u00XX, else \ and that letter.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> e{};
    for (int c = 0; c < 0x20; ++c) e[static_cast<std::size_t>(c)] = 'u';
    e['\b'] = 'b';
    e['\f'] = 'f';
    e['\n'] = 'n';
    e['\r'] = 'r';
    e['\t'] = 't';
    e['"'] = '"';
    e['\\'] = '\\';
    e['<'] = 'u';
    return e;
}();

bool ascii(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool validutf8(std::string_view t) {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const auto* end = p + t.size();
    while (p < end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more = 0;
        unsigned lo = 0x80, hi = 0xbf;  // the range of the byte after the first
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            if (c == 0xe0) lo = 0xa0;
            if (c == 0xed) hi = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            if (c == 0xf0) lo = 0x90;
            if (c == 0xf4) hi = 0x8f;
        } else {
            return false;
        }
        if (end - p < more || *p < lo || *p > hi) return false;
        for (++p; --more > 0; ++p)
            if (*p < 0x80 || *p > 0xbf) return false;
    }
    return true;
}

}  // namespace

TextOut::TextOut(platform::TextSink& sink)
    : sink_(sink), buf_(platform::makebuffer(2 * kBlock)), at_(buf_.get()), end_(at_ + 2 * kBlock) {}

void TextOut::makeroom() {
    const std::size_t n = static_cast<std::size_t>(at_ - buf_.get());
    at_ = buf_.get();
    if (n) sink_.write(std::string_view(buf_.get(), n));
}

void TextOut::flush() {
    makeroom();
    sink_.flush();
}

TextOut& TextOut::raw(std::string_view t) {
    if (t.size() > kBlock) {
        makeroom();
        sink_.write(t);
        return *this;
    }
    std::memcpy(room(t.size()), t.data(), t.size());
    at_ += t.size();
    return *this;
}

TextOut& TextOut::rawcp1251(std::string_view t) {
    return ascii(t) ? raw(t) : raw(platform::cp1251_to_utf8(t));
}

void TextOut::escaped(std::string_view t) {
    static constexpr char kHex[] = "0123456789abcdef";
    ch('"');
    // At most six characters for a byte.
    for (std::size_t from = 0; from < t.size(); from += kBlock / 6) {
        const std::string_view piece = t.substr(from, kBlock / 6);
        char* p = room(6 * piece.size());
        for (char c : piece) {
            const char e = kEscapes[static_cast<unsigned char>(c)];
            if (e == 0) {
                *p++ = c;
            } else if (e != 'u') {
                *p++ = '\\';
                *p++ = e;
            } else {
                const auto b = static_cast<unsigned char>(c);
                std::memcpy(p, "\\u00", 4);
                p[4] = kHex[b >> 4];
                p[5] = kHex[b & 15];
                p += 6;
            }
        }
        at_ = p;
    }
    ch('"');
}

TextOut& TextOut::str(std::string_view t) {
    if (ascii(t) || validutf8(t)) {
        escaped(t);
        return *this;
    }
    return value(nlohmann::json(std::string(t)));
}

TextOut& TextOut::cp1251(std::string_view t) {
    if (ascii(t))
        escaped(t);
    else
        escaped(platform::cp1251_to_utf8(t));
    return *this;
}

TextOut& TextOut::value(const nlohmann::json& v) {
    const std::string dumped = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (std::size_t from = 0;;) {
        const std::size_t lt = dumped.find('<', from);
        raw(std::string_view(dumped).substr(from, lt - from));
        if (lt == std::string::npos) return *this;
        raw("\\u003c");
        from = lt + 1;
    }
}
