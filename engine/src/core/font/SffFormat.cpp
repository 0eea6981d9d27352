// Reader and writer of the ".sff" bitmap-font file (format in FontData.h).
#include <cstdlib>
#include <cstring>

#include "ByteCursor.h"
#include "font/Cp932.h"
#include "font/FontData.h"

namespace Engine {

namespace {

// Returns false in every case, so a check can set the message and leave in one statement.
bool FailSff(std::string& error, const std::string& why) {
    error = "font: " + why;
    return false;
}

// The order of the reads is the file layout: 4 magic bytes, ten u16 and two u32 make the 32 bytes
// of the header. A read that fails stops the chain.
bool ReadHeader(ByteCursor& in, FontData& font, u16& headerSize, u32& glyphCount, std::string& error) {
    char magic[4];
    u16 version = 0;
    u32 reserved = 0;
    if (!in.Bytes(magic, 4) || !in.U16(version) || !in.U16(headerSize) || !in.U16(font.baseSize) ||
        !in.U16(font.lineHeight) || !in.U16(font.ascent) || !in.U16(font.pageCount) || !in.U16(font.pageWidth) ||
        !in.U16(font.pageHeight) || !in.U16(font.fallbackSingle) || !in.U16(font.fallbackDouble) ||
        !in.U32(glyphCount) || !in.U32(reserved)) {
        return FailSff(error, "header cut short");
    }
    if (std::memcmp(magic, "VSFF", 4) != 0) {
        return FailSff(error, "not a font file");
    }
    if (version != kSffVersion) {
        return FailSff(error, "unsupported version " + std::to_string(version));
    }
    // A header longer than 32 bytes is accepted and its extra bytes are skipped: a size of 40 puts
    // the glyph table at byte 40.
    if (headerSize < kSffHeaderSize || !in.Seek(headerSize)) {
        return FailSff(error, "bad header size");
    }
    return true;
}

bool CheckHeader(const FontData& font, std::string& error) {
    if (font.baseSize == 0 || font.baseSize > kSffMaxMetric) {
        return FailSff(error, "bad base size");
    }
    if (font.lineHeight == 0 || font.lineHeight > kSffMaxMetric || font.ascent > kSffMaxMetric) {
        return FailSff(error, "bad line metrics");
    }
    if (font.fallbackSingle > kSffMaxMetric || font.fallbackDouble > kSffMaxMetric) {
        return FailSff(error, "bad fallback advance");
    }
    if (font.pageCount > kSffMaxPages) {
        return FailSff(error, "too many pages");
    }
    // A font without pages may leave the page size at zero; CheckGlyph then refuses any glyph that
    // has an area.
    if (font.pageCount > 0 && (font.pageWidth == 0 || font.pageHeight == 0 || font.pageWidth > kSffMaxPageSide ||
                               font.pageHeight > kSffMaxPageSide)) {
        return FailSff(error, "bad page size");
    }
    return true;
}

// Ten 16-bit fields make up the 20 bytes of kSffGlyphSize. The reserved one is read only to move
// the cursor to the next record, and its value is ignored.
bool ReadGlyph(ByteCursor& in, GlyphRecord& g) {
    u16 reserved;
    return in.U16(g.code) && in.U16(g.page) && in.U16(g.x) && in.U16(g.y) && in.U16(g.width) &&
           in.U16(g.height) && in.S16(g.offsetX) && in.S16(g.offsetY) && in.U16(g.advance) && in.U16(reserved);
}

bool CheckGlyph(const FontData& font, const GlyphRecord& g, const GlyphRecord* previous, std::string& error) {
    const std::string which = "glyph " + std::to_string(g.code);
    if (!Cp932::IsValidCode(g.code)) {
        return FailSff(error, which + ": not a cp932 character");
    }
    // Strict order also rules out duplicates, so each code leads to a single glyph in the FontFace
    // index.
    if (previous && g.code <= previous->code) {
        return FailSff(error, which + ": codes out of order");
    }
    // A glyph without area, such as a space, draws nothing, so its page and position are not
    // checked.
    if (g.width > 0 && g.height > 0) {
        if (g.page >= font.pageCount) {
            return FailSff(error, which + ": page out of range");
        }
        // The right and bottom edges may touch the page border: on a page 256 wide, x = 250 with
        // width 6 fits and width 7 does not.
        if (u32(g.x) + g.width > font.pageWidth || u32(g.y) + g.height > font.pageHeight) {
            return FailSff(error, which + ": rectangle outside its page");
        }
    }
    if (g.advance > kSffMaxMetric || std::abs(g.offsetX) > kSffMaxMetric || std::abs(g.offsetY) > kSffMaxMetric) {
        return FailSff(error, which + ": bad metrics");
    }
    return true;
}

// Low byte first, whatever the machine's own order: 0x1234 is written as 34 12. Bits above the
// lowest 16 are dropped.
void PutSffU16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void PutSffU32(std::vector<u8>& out, u32 v) {
    PutSffU16(out, v & 0xFFFF);
    PutSffU16(out, v >> 16);
}

}  // namespace

bool ReadSff(std::span<const u8> bytes, FontData& out, std::string& error) {
    // The result is emptied at the start and filled only after every check, so a failed read never
    // leaves a partial font in it.
    out = FontData{};
    ByteCursor in(bytes);
    FontData font;
    u16 headerSize = 0;
    u32 glyphCount = 0;
    if (!ReadHeader(in, font, headerSize, glyphCount, error) || !CheckHeader(font, error)) {
        return false;
    }
    // The remaining bytes must match exactly, so 3 glyphs need 60, and trailing data is refused.
    // Testing this before the resize keeps a false count from causing a large allocation.
    if (glyphCount > 0x10000 || in.Left() != size_t(glyphCount) * kSffGlyphSize) {
        return FailSff(error, "glyph table size does not match the file");
    }
    font.glyphs.resize(glyphCount);
    for (u32 i = 0; i < glyphCount; ++i) {
        if (!ReadGlyph(in, font.glyphs[i])) {
            return FailSff(error, "glyph table cut short");
        }
        // The first glyph has no predecessor, so null switches off the order check for it.
        if (!CheckGlyph(font, font.glyphs[i], i ? &font.glyphs[i - 1] : nullptr, error)) {
            return false;
        }
    }
    out = std::move(font);
    return true;
}

// The font is written as it stands, without checks; its glyphs must already be in ascending code
// order or ReadSff will refuse the file.
std::vector<u8> WriteSff(const FontData& font) {
    std::vector<u8> out;
    out.reserve(kSffHeaderSize + font.glyphs.size() * kSffGlyphSize);
    for (char c : {'V', 'S', 'F', 'F'}) {
        out.push_back(u8(c));
    }
    PutSffU16(out, kSffVersion);
    PutSffU16(out, kSffHeaderSize);
    // This order must stay the same as in ReadHeader, since the fields carry no names in the file.
    for (u16 v : {font.baseSize, font.lineHeight, font.ascent, font.pageCount, font.pageWidth, font.pageHeight,
                  font.fallbackSingle, font.fallbackDouble}) {
        PutSffU16(out, v);
    }
    PutSffU32(out, u32(font.glyphs.size()));
    PutSffU32(out, 0);
    for (const GlyphRecord& g : font.glyphs) {
        // The casts give the list a single type and keep the bits of negative offsets: -2 is
        // stored as 0xFFFE and comes back as -2 through S16.
        for (u16 v : {g.code, g.page, g.x, g.y, g.width, g.height, u16(g.offsetX), u16(g.offsetY), g.advance}) {
            PutSffU16(out, v);
        }
        PutSffU16(out, 0);
    }
    return out;
}

std::string PageFileName(const std::string& fontFile, u32 page, const std::string& ext) {
    // '/' and '.' are never the second byte of a double-byte character, so a plain search is safe.
    const size_t slash = fontFile.rfind('/');
    const size_t dot = fontFile.rfind('.');
    // A dot counts only after the last slash, so "v1.2/main" has no extension and page 0 becomes
    // "v1.2/main_0.tga" when ext is empty. "fonts/main.sff" with page 2 and "png" gives
    // "fonts/main_2.png".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExt ? fontFile.substr(0, dot) : fontFile;
    return base + "_" + std::to_string(page) + "." + (ext.empty() ? std::string("tga") : ext);
}

}  // namespace Engine
