#pragma once
// Texts drawn with a TrueType font through FreeType: laid out in lines, aligned on an anchor,
// rendered once into a coverage raster that the drawer samples at any turn and scale.
#include <memory>
#include <string>
#include <vector>

#include "Shapes.h"

namespace PictureGen {

enum class HAlign { Left, Centre, Right };
// top / middle / bottom of the em boxes of the lines (the block), or the first line's baseline.
enum class VAlign { Top, Middle, Bottom, Baseline };

struct TextStyle {
    f32 size = 16;           // em size in the text's own units
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    f32 weight = 0;          // extra stroke, units: emboldens the glyphs
    f32 spacing = 0;         // extra advance after each character, units
    f32 lineHeight = 0;      // baseline to baseline, units (0: 1.25 × size)
    f32 outlineWidth = 0;    // rim around the glyphs, units
    f32 maxWidth = 0;        // a wider line is squeezed to this width (0: no limit)
};

// One opened font face, shared by all texts of a picture.
class Font {
public:
    // Throws std::runtime_error when the file cannot be opened as a font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct Impl;

private:
    friend class TextCoverage;
    std::unique_ptr<Impl> m_pImpl;
};

// A text as a coverage: the glyphs as fill, the rim as outline (drawn under the fill).
class TextCoverage : public Coverage {
public:
    // `utf8` may hold several lines ("\n"). `pixels` is how many canvas pixels a unit spans, so
    // that the glyphs are rendered at the size they are shown. Throws std::runtime_error for
    // bad UTF-8 or a character the font lacks.
    TextCoverage(Font& font, const std::string& utf8, Vec2 anchor, const TextStyle& style, f32 pixels);

    Box Bounds() const override;
    void At(Vec2 p, f32 pixels, f32& fill, f32& outline) const override;
    bool OutlineUnder() const override { return true; }

private:
    f32 Sample(const std::vector<f32>& raster, Vec2 p) const;

    u32 m_Width = 0, m_Height = 0;   // raster size in pixels
    std::vector<f32> m_Ink, m_Rim;  // coverage, m_Width × m_Height
    Vec2 m_Anchor;                  // the point the text is aligned on, in units
    s32 m_X0 = 0, m_Y0 = 0;         // the raster's top left, in pixels from the anchor
    f32 m_Pixels = 1;               // raster pixels per unit
    f32 m_Squeeze = 1;              // horizontal factor of a squeezed text
};

}  // namespace PictureGen
