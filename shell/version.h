// The version that --version shows.
#pragma once
inline constexpr const char* kVersion = "0.1.0";
