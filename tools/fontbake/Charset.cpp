/*
 * Builds the list of cp932 codes and their code points by asking iconv about each candidate
 * instead of keeping a table. The ranges may be generous, because AddCode drops a code that iconv
 * does not map. Both public functions append to the caller's list and finish with SortUnique, so a
 * text file's characters can be added on top of a named set.
 */
#include "Charset.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace FontBake {

namespace {

// One iconv conversion descriptor, closed when done.
class Converter {
public:
    Converter(const char* to, const char* from) : m_Cd(iconv_open(to, from)) {}
    ~Converter() {
        // iconv_open reports failure as -1, which is no descriptor and must not reach iconv_close.
        if (Ok()) {
            iconv_close(m_Cd);
        }
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_Cd != iconv_t(-1); }

    // Converts `in` whole; false when any of it cannot be converted.
    bool Convert(std::string in, std::string& out) {
        // Returns the descriptor to its initial state, since it is reused after conversions that
        // may have stopped midway.
        iconv(m_Cd, nullptr, nullptr, nullptr, nullptr);
        // The widest growth is one byte to one 4-byte UTF-32 unit. For "A" the buffer has 12
        // bytes, 8 stay free, and the resize below leaves 4.
        out.assign(in.size() * 4 + 8, '\0');
        char* src = in.data();
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        if (iconv(m_Cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0) {
            return false;
        }
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t m_Cd;
};

// Needs at least four bytes, lowest first. The u8 casts keep a negative char from spreading its
// sign into the upper bits.
char32_t ReadUtf32(const std::string& bytes) {
    return char32_t(u8(bytes[0])) | (char32_t(u8(bytes[1])) << 8) | (char32_t(u8(bytes[2])) << 16) |
           (char32_t(u8(bytes[3])) << 24);
}

void AddCode(Converter& toUnicode, u16 code, std::vector<CharEntry>& out) {
    std::string bytes;
    // A double-byte code goes in lead first: 0x8140 becomes the bytes 81 40.
    if (code >= 0x100) {
        bytes += char(code >> 8);
    }
    bytes += char(code & 0xFF);
    std::string utf32;
    // Exactly four bytes means one code point; a code that gives none or several is left out.
    if (toUnicode.Convert(bytes, utf32) && utf32.size() == 4) {
        out.push_back({code, ReadUtf32(utf32)});
    }
}

void AddRange(Converter& toUnicode, u32 first, u32 last, std::vector<CharEntry>& out) {
    for (u32 c = first; c <= last; ++c) {
        AddCode(toUnicode, u16(c), out);
    }
}

void AddLeadRows(Converter& toUnicode, u32 firstLead, u32 lastLead, std::vector<CharEntry>& out) {
    for (u32 lead = firstLead; lead <= lastLead; ++lead) {
        for (u32 trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F lies inside the trail range but is not a trail byte in cp932.
            if (trail != 0x7F) {
                AddCode(toUnicode, u16((lead << 8) | trail), out);
            }
        }
    }
}

// std::unique only drops neighbours, so the sort has to come first.
void SortUnique(std::vector<CharEntry>& out) {
    std::sort(out.begin(), out.end(), [](const CharEntry& a, const CharEntry& b) { return a.code < b.code; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const CharEntry& a, const CharEntry& b) { return a.code == b.code; }),
              out.end());
}

}  // namespace

bool BuildCharset(const std::string& name, std::vector<CharEntry>& out, std::string& error) {
    Converter toUnicode("UTF-32LE", "CP932");
    if (!toUnicode.Ok()) {
        error = "iconv cannot convert from CP932";
        return false;
    }
    // Checked before the first append, so an unknown name leaves `out` untouched.
    if (name != "ascii" && name != "kana" && name != "jis") {
        error = "unknown character set " + name + " (ascii, kana, jis)";
        return false;
    }
    AddRange(toUnicode, 0x20, 0x7E, out);
    if (name != "ascii") {
        AddRange(toUnicode, 0xA1, 0xDF, out);
    }
    if (name == "jis") {
        AddLeadRows(toUnicode, 0x81, 0x84, out);  // symbols, digits, Latin, kana, Greek, Cyrillic, box drawing
        AddLeadRows(toUnicode, 0x87, 0x87, out);  // NEC special characters
        AddLeadRows(toUnicode, 0x88, 0x9F, out);  // kanji level 1 and the start of level 2
        AddLeadRows(toUnicode, 0xE0, 0xEA, out);  // the rest of level 2
    }
    SortUnique(out);
    return true;
}

bool AddCharsFromFile(const std::string& path, std::vector<CharEntry>& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    Converter toUtf32("UTF-32LE", "UTF-8");
    Converter toCp932("CP932", "UTF-32LE");
    std::string utf32;
    // One malformed sequence rejects the whole file, before anything is added.
    if (!toUtf32.Ok() || !toCp932.Ok() || !toUtf32.Convert(text.str(), utf32)) {
        error = path + " is not UTF-8 text";
        return false;
    }
    for (size_t i = 0; i + 4 <= utf32.size(); i += 4) {
        const char32_t cp = ReadUtf32(utf32.substr(i, 4));
        std::string cp932;
        // Line breaks and other control characters are skipped, and so is a character cp932 lacks;
        // neither is an error.
        if (cp < 0x20 || !toCp932.Convert(utf32.substr(i, 4), cp932) || cp932.empty() || cp932.size() > 2) {
            continue;
        }
        const u16 code = cp932.size() == 2 ? u16((u8(cp932[0]) << 8) | u8(cp932[1])) : u8(cp932[0]);
        out.push_back({code, cp});
    }
    SortUnique(out);
    return true;
}

}  // namespace FontBake
