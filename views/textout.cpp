// JSON strings escaped as the JSON library escapes them.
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
    // A byte given an entry in this table must also be counted by bytesof, or a text holding it
    // passes as plain and is copied unescaped.
    e['<'] = 'u';
    return e;
}();

// What a text holds: bytes past ASCII, bytes that a JSON string escapes.
struct Bytes {
    bool high = false, escapes = false;
};

Bytes bytesof(std::string_view t) {
    using namespace textout_detail;
    std::uint64_t high = 0, escapes = 0;
    std::size_t from = 0;
    do {
        const std::uint64_t w = word(t, from);
        high |= w & kHighs;
        escapes |= textout_detail::escapes(w);
        from += 8;
    } while (from < t.size());
    return {high != 0, escapes != 0};
}

bool ascii(std::string_view t) {
    return !bytesof(t).high;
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
        // 0x80 to 0xbf only continue a character, and 0xc0 and 0xc1 could only begin overlong
        // forms, so these fall through to false.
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
        // The length is tested first, so a text cut off in mid-character is refused before p is
        // read at its end.
        if (end - p < more || *p < lo || *p > hi) return false;
        for (++p; --more > 0; ++p)
            if (*p < 0x80 || *p > 0xbf) return false;
    }
    return true;
}

}  // namespace

// A window as large as the smallest block a sink gathers, so that none is flushed more often than
// its own writes would flush it.
constexpr std::size_t kWindow = platform::TextSink::kStringBlock;

void TextOut::widen(std::size_t n) {
    commit();
    std::size_t size = std::max(n, kWindow);
    char* p = sink_.room(size);
    if (p == nullptr) p = sink_.room(size = n);  // a sink of smaller blocks
    from_ = at_ = p;
    end_ = p + size;
}

void TextOut::rawlong(std::string_view t) {
    if (t.size() <= kWindow) {
        at_ = copyshort(room(t.size()), t);
        return;
    }
    commit();
    from_ = at_ = end_ = nullptr;
    sink_.write(t);
}

void TextOut::flush() {
    commit();
    from_ = at_ = end_ = nullptr;
    sink_.flush();
}

TextOut& TextOut::rawcp1251(std::string_view t) {
    return ascii(t) ? raw(t) : raw(platform::cp1251_to_utf8(t));
}

void TextOut::escaped(std::string_view t, bool plain) {
    static constexpr char kHex[] = "0123456789abcdef";
    ch('"');
    if (plain) {
        raw(t).ch('"');
        return;
    }
    // At most six characters for a byte, in pieces that any sink's block holds.
    constexpr std::size_t kPiece = platform::TextSink::kStringBlock / 6;
    for (std::size_t from = 0; from < t.size(); from += kPiece) {
        const std::string_view piece = t.substr(from, kPiece);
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

TextOut& TextOut::anystr(std::string_view t) {
    const Bytes b = bytesof(t);
    if (!b.high || validutf8(t)) {
        escaped(t, !b.escapes);
        return *this;
    }
    return value(nlohmann::json(std::string(t)));
}

TextOut& TextOut::anycp1251(std::string_view t) {
    const Bytes b = bytesof(t);
    if (!b.high)
        escaped(t, !b.escapes);
    else
        escaped(platform::cp1251_to_utf8(t), false);
    return *this;
}

namespace {

// v's text, its pieces between the '<'s handed to put one by one, each '<' as \u003c.
template <class Json, class Put>
void putscriptjson(const Json& v, Put put) {
    const std::string dumped = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    for (std::size_t from = 0;;) {
        const std::size_t lt = dumped.find('<', from);
        put(std::string_view(dumped).substr(from, lt - from));
        if (lt == std::string::npos) return;
        put("\\u003c");
        from = lt + 1;
    }
}

}  // namespace

TextOut& TextOut::value(const nlohmann::json& v) {
    putscriptjson(v, [this](std::string_view piece) { raw(piece); });
    return *this;
}

TextOut& TextOut::value(const nlohmann::ordered_json& v) {
    putscriptjson(v, [this](std::string_view piece) { raw(piece); });
    return *this;
}

std::string scriptjson(const nlohmann::ordered_json& v) {
    std::string text;
    putscriptjson(v, [&text](std::string_view piece) { text.append(piece); });
    return text;
}
