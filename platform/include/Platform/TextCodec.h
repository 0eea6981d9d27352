#pragma once
// Conversion between the game's cp932 text and the UTF-8 the host shows.
#include <string>
#include <string_view>

namespace Platform {

// Bytes that are not valid cp932 become U+FFFD; the conversion never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// Characters that cp932 cannot hold (and invalid UTF-8) become '?'; the conversion never fails.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace Platform
