#pragma once
// Stepping through cp932 text: a lead byte and a trail byte make one double-byte character.
#include "Engine/Types.h"

namespace Engine::Cp932 {

inline bool IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsTrailByte(u8 c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// True for a code a glyph can be stored under: a single byte that is not a lead byte,
// or a lead byte followed by a trail byte (code = lead × 256 + trail).
inline bool IsValidCode(u16 code) {
    if (code < 0x100) {
        return !IsLeadByte(u8(code));
    }
    return IsLeadByte(u8(code >> 8)) && IsTrailByte(u8(code));
}

// The character at `p` (not the terminator): its code and how many bytes it takes.
// A lead byte without a valid trail byte stands alone, so a broken pair never swallows
// the terminator, a line feed or a tag.
inline int NextChar(const char* p, u16& code) {
    const u8 lead = u8(p[0]);
    if (IsLeadByte(lead) && IsTrailByte(u8(p[1]))) {
        code = u16((lead << 8) | u8(p[1]));
        return 2;
    }
    code = lead;
    return 1;
}

}  // namespace Engine::Cp932
