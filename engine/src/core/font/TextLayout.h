#pragma once
// Lays out cp932 text with a bitmap font: glyph quads for drawing, sizes for measuring.
//
// What counts as a character (for the maximum of DrawText and the count of MeasureTextRange):
// a single-byte character, a double-byte pair, and a line feed each count one; a tag that the
// tag callback takes (a non-zero result) counts nothing.
// The tag callback runs at every '<' with the colour the following characters take (null while
// measuring); its result skips that many characters after the '<', which is not drawn either.
// Tags met right after the last allowed character still run, so a text that ends in a tag is
// complete once its last character is drawn.
// Measured size: the width is the widest line; the height runs from the top of the first line
// to the baseline of the last, and every line feed adds one line height. Measuring to the
// baseline (not the line's bottom) lets a box of n × the font size hold n lines.
#include <vector>

#include "font/FontFace.h"
#include "Engine/DrawCall.h"
#include "Engine/IBitmapFont.h"

namespace Engine {

struct LayoutStyle {
    f32 scale = 1;        // drawn size / baked size
    f32 lineAdvance = 0;  // pixels from one line's top to the next
    f32 ascent = 0;       // pixels from a line's top to its baseline
    f32 fallbackSingle = 0;
    f32 fallbackDouble = 0;
    // When above 0, every single-byte (double-byte) character advances by exactly this much.
    f32 fixedSingle = 0;
    f32 fixedDouble = 0;

    // The style of `face` drawn at `size` pixels.
    static LayoutStyle ForSize(const FontData& data, s32 size);
};

struct LayoutRequest {
    const char* text = nullptr;
    cPointF origin{0, 0};
    cArgbColor color{0xFFFFFFFFu};
    s32 maxChars = -1;  // below 0: all
    FontTagCallback tagCallback = nullptr;
    bool drawing = false;  // hands the colour to the tag callback (null while measuring)
};

struct LayoutResult {
    f32 right = 0;   // origin x + width of the widest line
    f32 bottom = 0;  // origin y + height (0 lines: origin y)
    s32 chars = 0;   // characters laid out
    bool complete = false;  // the whole text fit within the maximum
};

// `face` may be null: characters then advance by the style's fallback widths and make no quads.
// Quads are appended to `quads` when it is given.
LayoutResult LayoutText(const FontFace* face, const LayoutStyle& style, const LayoutRequest& request,
                        std::vector<DrawQuad>* quads);

}  // namespace Engine
