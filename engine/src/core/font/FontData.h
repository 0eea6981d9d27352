#pragma once
// A bitmap font as its ".sff" file describes it, and the file format.
//
// ".sff" (little-endian), version 1:
//   offset  0  char[4] "VSFF"
//           4  u16 version (1)
//           6  u16 header size in bytes (32)
//           8  u16 base size: the pixel size the glyphs were baked at
//          10  u16 line height: pixels from one line's top to the next at the base size
//          12  u16 ascent: pixels from a line's top to its baseline at the base size
//          14  u16 page count
//          16  u16 page width, 18 u16 page height (every page has this size)
//          20  u16 fallback advance of a single-byte character without a glyph
//          22  u16 fallback advance of a double-byte character without a glyph
//          24  u32 glyph count
//          28  u32 reserved (0)
//   then glyph count records of 20 bytes, codes strictly ascending:
//           u16 code (cp932: the byte, or lead × 256 + trail), u16 page,
//           u16 x, u16 y, u16 width, u16 height (the glyph's rectangle on its page, in texels),
//           s16 offset x (from the pen to the glyph's left edge),
//           s16 offset y (from the line's top to the glyph's top edge),
//           u16 advance (how far the pen moves), u16 reserved (0).
// Pages are separate pictures named "<file name without extension>_<page>.<page extension>",
// in the same folder: coverage in the alpha channel of a 32-bit picture, or in the grey of
// an 8-bit grey one.
#include <span>
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace Engine {

struct GlyphRecord {
    u16 code = 0;
    u16 page = 0;
    u16 x = 0, y = 0, width = 0, height = 0;
    s16 offsetX = 0, offsetY = 0;
    u16 advance = 0;

    bool operator==(const GlyphRecord&) const = default;
};

struct FontData {
    u16 baseSize = 0;
    u16 lineHeight = 0;
    u16 ascent = 0;
    u16 pageCount = 0;
    u16 pageWidth = 0;
    u16 pageHeight = 0;
    u16 fallbackSingle = 0;
    u16 fallbackDouble = 0;
    std::vector<GlyphRecord> glyphs;  // ascending codes

    bool operator==(const FontData&) const = default;
};

inline constexpr u16 kSffVersion = 1;
inline constexpr u16 kSffHeaderSize = 32;
inline constexpr u32 kSffGlyphSize = 20;
inline constexpr u16 kSffMaxPages = 1024;
inline constexpr u16 kSffMaxPageSide = 8192;
inline constexpr u16 kSffMaxMetric = 4096;

// Reads and checks a ".sff" file; false with a message on any fault.
bool ReadSff(std::span<const u8> bytes, FontData& out, std::string& error);
// Writes a ".sff" file.
std::vector<u8> WriteSff(const FontData& font);

// "<name without extension>_<page>.<ext>" for a font file name.
std::string PageFileName(const std::string& fontFile, u32 page, const std::string& ext);

}  // namespace Engine
