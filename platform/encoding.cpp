// Windows-1251 to UTF-8 through iconv; a byte that has no character becomes U+FFFD.
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

std::string cp1251_to_utf8(std::string_view text) {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 128;
    if (ascii) return std::string(text);

    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv: no Windows-1251 converter");
    std::string out;
    out.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    std::size_t inleft = text.size();
    char block[256];
    while (inleft > 0) {
        char* put = block;
        std::size_t outleft = sizeof block;
        std::size_t r = iconv(cd, &in, &inleft, &put, &outleft);
        out.append(block, static_cast<std::size_t>(put - block));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // 0x98 is the one byte Windows-1251 leaves undefined.
            out.append("\xEF\xBF\xBD");
            ++in;
            --inleft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace platform
