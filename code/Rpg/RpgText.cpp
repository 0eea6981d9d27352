/*
 * Writes text into fixed buffers; when it does not fit, size - 1 bytes are filled first and a walk
 * from the start then drops a split last character.
 */
#include "Rpg/RpgText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "GlobalAccess.h"

namespace {

// Ends the text at `limit` bytes or earlier, never inside a double-byte character.
s32 CutAtWholeCharacter(char* text, s32 limit) {
    // The walk starts at the front because a trail byte can have the value of a lead byte. With
    // limit 5 and three double-byte characters pos goes 0, 2, 4; 4 + 2 exceeds 5, so the text ends
    // at 4.
    s32 pos = 0;
    while (pos < limit && text[pos] != '\0') {
        const s32 width = cGlobalAccess::IsLeadByte(u8(text[pos])) ? 2 : 1;
        if (pos + width > limit) break;
        pos += width;
    }
    text[pos] = '\0';
    return pos;
}

}  // namespace

s32 RpgFormat(char* out, s32 size, const char* format, ...) {
    if (!out || size <= 0) return 0;
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(out, size_t(size), format, args);
    va_end(args);
    if (wanted < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text needs, so a result equal to size has already
    // lost a byte.
    if (wanted < size) return wanted;
    return CutAtWholeCharacter(out, size - 1);
}

s32 RpgCopyText(char* out, s32 size, const char* text) {
    if (!out || size <= 0) return 0;
    if (!text) {
        out[0] = '\0';
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length < size_t(size)) {
        std::memcpy(out, text, length + 1);
        return s32(length);
    }
    std::memcpy(out, text, size_t(size) - 1);
    out[size - 1] = '\0';
    return CutAtWholeCharacter(out, size - 1);
}
