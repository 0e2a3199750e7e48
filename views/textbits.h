// The smallest pieces of a view's text, written in place without a call: short texts (a name, a
// key, a separator) and decimal numbers. The caller makes room: a text's length, or kDigits.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/textsink.h"

inline constexpr std::size_t kDigits = 20;  // an int64 in decimal, its sign included

// t at `to`, without a call where it is short; gives the end.
[[gnu::always_inline]] inline char* copyshort(char* to, std::string_view t) {
    platform::putshort(to, t.data(), t.size());
    return to + t.size();
}

namespace textbits_detail {

// The decimal digits of 0 to 99, two by two.
inline constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

inline std::size_t digits(std::uint64_t u) {
    std::size_t n = 1;
    for (; u >= 10000; u /= 10000) n += 4;
    return n + (u >= 10) + (u >= 100) + (u >= 1000);
}

}  // namespace textbits_detail

// v in decimal at p; gives the end. Two digits at a time, and a number below 100 (as most of a
// view's are) in one step.
[[gnu::always_inline]] inline char* decimal(char* p, std::int64_t v) {
    using textbits_detail::kPairs;
    auto u = static_cast<std::uint64_t>(v);
    if (v < 0) {
        *p++ = '-';
        u = 0 - u;
    }
    if (u < 100) {
        if (u < 10) {
            *p = static_cast<char>('0' + u);
            return p + 1;
        }
        std::memcpy(p, &kPairs[2 * u], 2);
        return p + 2;
    }
    char* const end = p + textbits_detail::digits(u);
    char* q = end;
    for (; u >= 100; u /= 100) {
        q -= 2;
        std::memcpy(q, &kPairs[2 * (u % 100)], 2);
    }
    if (u >= 10)
        std::memcpy(q - 2, &kPairs[2 * u], 2);
    else
        q[-1] = static_cast<char>('0' + u);
    return end;
}
