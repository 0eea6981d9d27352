/*
 * Finds the non-ASCII characters of a text and writes characters back out as lines of UTF-8.
 * CollectChars walks the bytes with DecodeOne, which moves the index on by at least one byte per
 * call, so the walk ends on malformed text too. CharsFile encodes a list through AppendUtf8 in the
 * order given.
 */
#include "TextChars.h"

#include <algorithm>
#include <set>

namespace DataGen {

namespace {

// Decodes the sequence at `i`; 0 (and i moved past one byte) when it is not valid UTF-8.
char32_t DecodeOne(const std::string& text, size_t& i) {
    const u8 lead = u8(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0;
    }
    if (i + size_t(extra) >= text.size()) {
        ++i;
        return 0;
    }
    for (int k = 1; k <= extra; ++k) {
        const u8 c = u8(text[i + size_t(k)]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is tried again as
            // a start of its own.
            ++i;
            return 0;
        }
        // For the bytes C3 A9 this gives 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

void AppendUtf8(char32_t cp, std::vector<u8>& out) {
    if (cp < 0x80) {
        out.push_back(u8(cp));
        return;
    }
    if (cp < 0x800) {
        out.push_back(u8(0xC0 | (cp >> 6)));
    } else if (cp < 0x10000) {
        out.push_back(u8(0xE0 | (cp >> 12)));
        out.push_back(u8(0x80 | ((cp >> 6) & 0x3F)));
    } else {
        out.push_back(u8(0xF0 | (cp >> 18)));
        out.push_back(u8(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(u8(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(u8(0x80 | (cp & 0x3F)));
}

}  // namespace

std::vector<char32_t> CollectChars(const std::string& utf8) {
    std::set<char32_t> found;
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = DecodeOne(utf8, i);
        // A failed decode returns 0 and drops out together with ASCII. Four-byte forms can reach
        // 0x1FFFFF and three-byte ones the surrogates, hence the other limits.
        if (cp >= 0x80 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            found.insert(cp);
        }
    }
    return std::vector<char32_t>(found.begin(), found.end());
}

std::vector<u8> CharsFile(const std::vector<char32_t>& chars) {
    std::vector<u8> out;
    for (size_t i = 0; i < chars.size(); ++i) {
        AppendUtf8(chars[i], out);
        // The second test ends a short last line. 128 characters still give just two newlines, and
        // an empty list gives none.
        if (i % 64 == 63 || i + 1 == chars.size()) {
            out.push_back('\n');
        }
    }
    return out;
}

}  // namespace DataGen
