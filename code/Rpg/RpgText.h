#pragma once
// Bounded cp932 text for the battle's messages and previews: a result that does not fit is cut
// at the last whole character, so no half of a double-byte character is left at the end.
#include "Engine/Types.h"

// printf-style into out of `size` bytes; returns the bytes written (without the terminator).
s32 RpgFormat(char* out, s32 size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Copies text into out of `size` bytes, cut the same way; returns the bytes copied.
s32 RpgCopyText(char* out, s32 size, const char* text);
