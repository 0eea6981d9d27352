/*
 * Compares two strings byte by byte up to the shorter length, then lets the length decide. Results
 * are the CSTR values, leaving 0 for failure.
 */
#include "Platform/StringCompare.h"

#include <cstring>
#include <string_view>

namespace {

unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// A length of 0 or more is taken as given, so a zero byte inside it is compared like the others.
std::string_view Measure(const char* text, int length) {
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
}

}  // namespace

int CompareStringA(LCID, DWORD flags, const char* string1, int length1, const char* string2, int length2) {
    if (string1 == nullptr || string2 == nullptr || (flags & ~NORM_IGNORECASE) != 0) return 0;
    const std::string_view a = Measure(string1, length1);
    const std::string_view b = Measure(string2, length2);
    const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII.
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ignoreCase) {
            ca = FoldAsciiCase(ca);
            cb = FoldAsciiCase(cb);
        }
        if (ca != cb) return ca < cb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    if (a.size() == b.size()) return CSTR_EQUAL;
    // The shorter string is a prefix of the longer and sorts first: "ab" is less than "abc".
    return a.size() < b.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}
