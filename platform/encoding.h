// Log texts are Windows-1251 bytes; the command line and the window show UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string cp1251_to_utf8(std::string_view text);

}  // namespace platform
