#pragma once
// Renders characters from a TTF with FreeType and packs them onto pages.
#include <string>
#include <vector>

#include "Charset.h"
#include "font/FontData.h"
#include "image/Image.h"

namespace FontBake {

struct BakeOptions {
    std::string ttf;
    u32 pixelSize = 0;
    u32 pageSize = 1024;
    // Fixed advances (0: the font's own): every single-byte (double-byte) character advances
    // by this much and its glyph is centred in that cell.
    u32 fixedSingle = 0;
    u32 fixedDouble = 0;
    // Line height (0: the pixel size, one em); extra height is shared above and below.
    u32 lineHeight = 0;
    // Outline width in pixels (0: none). With an outline every glyph is white inside a dark rim
    // of this width, and the pages carry colour and alpha instead of grey coverage, so the text
    // reads over any background, white clouds included.
    u32 outline = 0;
};

struct BakedFont {
    Engine::FontData data;
    std::vector<Engine::Image> pages;  // grey: coverage in red, green and blue; with an outline,
                                       // colour (white glyph, dark rim) with alpha
};

bool BakeFont(const BakeOptions& options, const std::vector<CharEntry>& chars, BakedFont& out, std::string& error);

}  // namespace FontBake
