#pragma once
// The characters the game's texts use: every non-ASCII character of its sources and of the
// data sources, gathered into one UTF-8 file that the font baker adds to a font's characters.
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

// The distinct code points from U+0080 up in a UTF-8 text, ascending. Bytes that are not valid
// UTF-8 are skipped.
std::vector<char32_t> CollectChars(const std::string& utf8);

// The code points as UTF-8, 64 to a line.
std::vector<u8> CharsFile(const std::vector<char32_t>& chars);

}  // namespace DataGen
