#pragma once
// Locale string comparison as the game uses it: byte order, optionally ignoring the case of
// the ASCII letters. The locale is accepted but does not change the order.
#include "Platform/WinTypes.h"

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;

inline constexpr DWORD NORM_IGNORECASE = 0x00000001;

inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;

// A negative length means the string ends at its terminator. Returns 0 (failure) for a null
// string or for flags other than NORM_IGNORECASE.
int CompareStringA(LCID locale, DWORD flags, const char* string1, int length1, const char* string2, int length2);
