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
    // Single-byte characters (ASCII, half-width kana) from this TTF instead (empty: the main
    // one); a name without a folder is looked up beside the main TTF.
    std::string singleTtf;
    // Pixels from a line's top to its baseline (negative: where the design puts it).
    s32 ascent = -1;
    // Width in pixels of a dark outline round every glyph (0: none). The pages then carry
    // colour: white glyphs on their black outline, so text of any colour keeps an edge that
    // reads over light and dark alike. Advances stay as they are.
    u32 outline = 0;
    // With an outline: room for it inside what a text measures. Each advance grows by the
    // outline on both sides (the outline starts where the glyph did), a line by the same above and
    // below, and a text measures its whole line instead of down to the baseline, so a text drawn
    // into a box of its measured size (the station caption) keeps its outline whole.
    bool outlineRoom = false;
};

struct BakedFont {
    Engine::FontData data;
    // Grey (coverage in red, green and blue), or with an outline RGBA: white glyph, black
    // outline, alpha the coverage of both.
    std::vector<Engine::Image> pages;
};

bool BakeFont(const BakeOptions& options, const std::vector<CharEntry>& chars, BakedFont& out, std::string& error);

}  // namespace FontBake
