#pragma once
// The characters a font is baked with: cp932 codes and the Unicode code points they stand for.
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace FontBake {

struct CharEntry {
    u16 code;       // cp932: the byte, or lead × 256 + trail
    char32_t unicode;
};

// "ascii": printable ASCII. "kana": ASCII and half-width katakana. "jis": those, the rows of
// JIS X 0208 levels 1 and 2 with its symbol rows, and the NEC special row (circled numbers and
// the like) as cp932 lays them out. Codes that cp932 does not map are left out.
bool BuildCharset(const std::string& name, std::vector<CharEntry>& out, std::string& error);

// The characters of a UTF-8 text file that cp932 can encode, added to `out` (kept sorted, unique).
bool AddCharsFromFile(const std::string& path, std::vector<CharEntry>& out, std::string& error);

}  // namespace FontBake
