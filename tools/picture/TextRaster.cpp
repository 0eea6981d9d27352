/*
 * Lays out UTF-8 text with FreeType and turns it into coverage that can be sampled at any point.
 * Font owns the library and the face. The TextCoverage constructor does the heavy work in a fixed
 * order: set the size, decode the lines, render their glyphs, place them around the anchor, add
 * them up in the ink raster and widen that into the rim. Bounds and At then just map between
 * element units and raster pixels. The size is state of the shared face, so texts using one Font
 * must be built one after another.
 */
#include "TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace PictureGen {

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string path;

    // The face goes before the library that owns it. The null checks matter when the Font
    // constructor throws halfway, as the finished m_pImpl is still destroyed.
    ~Impl() {
        if (face) {
            FT_Done_Face(face);
        }
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
};

Font::Font(const std::string& path) : m_pImpl(std::make_unique<Impl>()) {
    m_pImpl->path = path;
    if (FT_Init_FreeType(&m_pImpl->lib) != 0 || FT_New_Face(m_pImpl->lib, path.c_str(), 0, &m_pImpl->face) != 0) {
        throw std::runtime_error("cannot open the font " + path);
    }
    if (!FT_IS_SCALABLE(m_pImpl->face)) {
        throw std::runtime_error(path + " is not a scalable font");
    }
}

// Defined here because destroying m_pImpl needs the complete Impl.
Font::~Font() = default;

namespace {

constexpr s64 kMaxRasterPixels = 16 * 1024 * 1024;  // a text's coverage, 64 MB of floats

std::vector<std::vector<char32_t>> DecodeLines(const std::string& utf8) {
    // Starting with one line means that empty text still has a line, so lines.size() - 1 can't
    // wrap around in the layout.
    std::vector<std::vector<char32_t>> lines(1);
    for (size_t i = 0; i < utf8.size();) {
        const u8 lead = u8(utf8[i]);
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= utf8.size()) {
            throw std::runtime_error("the text is not valid UTF-8");
        }
        // Keeps the payload bits of the lead byte. For the bytes C3 A9, extra is 1: C3 & 1F is 3,
        // and 3 << 6 | 29 gives U+00E9.
        char32_t c = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const u8 next = u8(utf8[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                throw std::runtime_error("the text is not valid UTF-8");
            }
            c = (c << 6) | (next & 0x3F);
        }
        i += size_t(extra) + 1;
        if (c == U'\n') {
            lines.emplace_back();
        } else if (c != U'\r') {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// One rendered glyph placed on the layout grid (pixels, the anchor at 0, 0, y down).
struct PlacedGlyph {
    s32 x = 0, y = 0;  // top left of the bitmap
    u32 width = 0, height = 0;
    std::vector<f32> coverage;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;  // x relative to the line's start
    f32 width = 0;                    // advance width, pixels
};

// `budget` is how many glyph pixels may still be kept; a text beyond it is refused.
Line RenderLine(FT_Face face, const std::vector<char32_t>& chars, f32 weightPx, f32 spacingPx, s64& budget) {
    Line line;
    f32 pen = 0;
    for (char32_t c : chars) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        if (index == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            throw std::runtime_error(std::string("the font has no character ") + code);
        }
        // Embedded bitmaps are skipped because the emboldening below works on outlines.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
            throw std::runtime_error("FreeType cannot load a glyph");
        }
        FT_GlyphSlot slot = face->glyph;
        if (weightPx > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // FreeType lengths are in 64ths of a pixel, so 1.5 pixels become 96.
            const FT_Pos strength = FT_Pos(weightPx * 64.0f + 0.5f);
            FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            throw std::runtime_error("FreeType cannot render a glyph");
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        // Charged before the copy is allocated; the caller passes the same budget for all lines of
        // a text.
        budget -= s64(bitmap.width) * bitmap.rows;
        if (budget < 0) {
            throw std::runtime_error("the text is too large to draw");
        }
        PlacedGlyph glyph;
        glyph.x = s32(std::lround(pen)) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, while y runs down here.
        glyph.y = -slot->bitmap_top;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        // The pixels are copied out because the next FT_Load_Glyph reuses the slot.
        glyph.coverage.resize(size_t(bitmap.width) * bitmap.rows);
        for (u32 row = 0; row < bitmap.rows; ++row) {
            const u8* src = bitmap.buffer + s64(row) * bitmap.pitch;
            for (u32 col = 0; col < bitmap.width; ++col) {
                glyph.coverage[size_t(row) * bitmap.width + col] = f32(src[col]) / 255.0f;
            }
        }
        if (glyph.width > 0 && glyph.height > 0) {
            line.glyphs.push_back(std::move(glyph));
        }
        // Emboldening the outline leaves the slot's advance as it was, so weightPx is added here.
        pen += f32(slot->advance.x) / 64.0f + weightPx + spacingPx;
        // Keeps pen well within s32 for the rounding above; negative spacing can drive it left,
        // hence fabs.
        if (std::fabs(pen) > 1e6f) {
            throw std::runtime_error("the text is too large to draw");
        }
    }
    // No spacing counts after the last glyph: three advances of 10 with spacing 2 leave pen at 36
    // and the width at 34.
    line.width = chars.empty() ? 0.0f : pen - spacingPx;
    return line;
}

f32 AlignFactor(HAlign align) { return align == HAlign::Left ? 0.0f : align == HAlign::Centre ? 0.5f : 1.0f; }

// The rim around the ink: every inked pixel reaches `radius` pixels beyond its edge.
std::vector<f32> Dilate(const std::vector<f32>& ink, u32 width, u32 height, f32 radius) {
    std::vector<f32> rim(ink.size(), 0.0f);
    // Ink reaches less than radius + 1 pixels, as cover is at most 1.
    const s32 reach = s32(std::ceil(radius)) + 1;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            const f32 cover = ink[size_t(y) * width + x];
            if (cover <= 0) {
                continue;
            }
            for (s32 dy = -reach; dy <= reach; ++dy) {
                const s32 ty = s32(y) + dy;
                if (ty < 0 || ty >= s32(height)) {
                    continue;
                }
                for (s32 dx = -reach; dx <= reach; ++dx) {
                    const s32 tx = s32(x) + dx;
                    if (tx < 0 || tx >= s32(width)) {
                        continue;
                    }
                    // With radius 2, full ink gives 1 at distance 2, 0.76 at offset (2, 1) and 0
                    // at distance 3; half ink gives 0.5 at distance 2, which keeps the rim's edge
                    // smooth. Taking the maximum stops neighbouring pixels from adding up.
                    const f32 v = std::clamp(radius + cover - std::sqrt(f32(dx * dx + dy * dy)), 0.0f, 1.0f);
                    f32& out = rim[size_t(ty) * width + size_t(tx)];
                    out = std::max(out, v);
                }
            }
        }
    }
    return rim;
}

}  // namespace

TextCoverage::TextCoverage(Font& font, const std::string& utf8, Vec2 anchor, const TextStyle& style, f32 pixels)
    : m_Anchor(anchor), m_Pixels(pixels) {
    FT_Face face = font.m_pImpl->face;
    const f32 sizePx = style.size * pixels;
    // At 72 dpi a point equals a pixel; a width of 0 means the same as the height.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(sizePx * 64.0f + 0.5f), 72, 72) != 0) {
        throw std::runtime_error("FreeType cannot set the text size");
    }
    std::vector<Line> lines;
    s64 budget = kMaxRasterPixels;
    for (const std::vector<char32_t>& chars : DecodeLines(utf8)) {
        lines.push_back(RenderLine(face, chars, style.weight * pixels, style.spacing * pixels, budget));
    }
    f32 widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    // Text is narrowed, never stretched: 300 pixels against a limit of 200 give 2 / 3. The glyphs
    // stay as rendered; Bounds and Sample apply the factor to x.
    if (style.maxWidth > 0 && widest > style.maxWidth * pixels) {
        m_Squeeze = style.maxWidth * pixels / widest;
    }

    // Baselines: the em box of a line spans `size` from ascent above its baseline.
    const f32 ascent = sizePx * f32(face->ascender) / f32(face->ascender - face->descender);
    const f32 lineHeight = (style.lineHeight > 0 ? style.lineHeight : style.size * 1.25f) * pixels;
    // Three lines at size 40 and line height 50 make a block of 140; with ascent 32, Middle puts
    // the first baseline at 32 - 70 = -38.
    const f32 block = f32(lines.size() - 1) * lineHeight + sizePx;
    const f32 firstBaseline = style.valign == VAlign::Baseline ? 0.0f
                              : style.valign == VAlign::Top    ? ascent
                              : style.valign == VAlign::Middle ? ascent - block / 2
                                                               : ascent - block;
    const s32 rimPx = s32(std::ceil(style.outlineWidth * pixels));
    s32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Uses the width before squeezing, which later shrinks x towards the anchor and so keeps
        // the alignment.
        const s32 startX = s32(std::lround(-lines[k].width * AlignFactor(style.align)));
        const s32 baseline = s32(std::lround(firstBaseline + f32(k) * lineHeight));
        for (PlacedGlyph& g : lines[k].glyphs) {
            g.x += startX;
            g.y += baseline;
            x0 = any ? std::min(x0, g.x) : g.x;
            y0 = any ? std::min(y0, g.y) : g.y;
            x1 = any ? std::max(x1, g.x + s32(g.width)) : g.x + s32(g.width);
            y1 = any ? std::max(y1, g.y + s32(g.height)) : g.y + s32(g.height);
            any = true;
        }
    }
    if (!any) {
        return;  // only spaces: nothing to draw
    }
    // The rim stays within rimPx of the ink, which leaves two empty pixels all round where Sample
    // can fade to 0.
    const s32 margin = rimPx + 2;
    // The budget counts glyph pixels alone; this catches a raster made large by the gaps between
    // glyphs and lines.
    if (s64(x1 - x0 + 2 * margin) * s64(y1 - y0 + 2 * margin) > kMaxRasterPixels) {
        throw std::runtime_error("the text is too large to draw");
    }
    m_X0 = x0 - margin;
    m_Y0 = y0 - margin;
    m_Width = u32(x1 - x0 + 2 * margin);
    m_Height = u32(y1 - y0 + 2 * margin);
    m_Ink.assign(size_t(m_Width) * m_Height, 0.0f);
    for (const Line& line : lines) {
        for (const PlacedGlyph& g : line.glyphs) {
            for (u32 row = 0; row < g.height; ++row) {
                for (u32 col = 0; col < g.width; ++col) {
                    f32& out = m_Ink[size_t(g.y + s32(row) - m_Y0) * m_Width + size_t(g.x + s32(col) - m_X0)];
                    out = std::min(1.0f, out + g.coverage[size_t(row) * g.width + col]);
                }
            }
        }
    }
    if (style.outlineWidth > 0) {
        m_Rim = Dilate(m_Ink, m_Width, m_Height, style.outlineWidth * pixels);
    }
}

Box TextCoverage::Bounds() const {
    // The squeeze applies to x alone. At 2 pixels a unit and squeeze 0.5, an m_X0 of -50 lies 12.5
    // units left of the anchor.
    return {m_Anchor.x + f32(m_X0) * m_Squeeze / m_Pixels, m_Anchor.y + f32(m_Y0) / m_Pixels,
            m_Anchor.x + f32(m_X0 + s32(m_Width)) * m_Squeeze / m_Pixels, m_Anchor.y + f32(m_Y0 + s32(m_Height)) / m_Pixels};
}

f32 TextCoverage::Sample(const std::vector<f32>& raster, Vec2 p) const {
    // Covers text without ink and, for the rim, a style without an outline.
    if (raster.empty()) {
        return 0;
    }
    // Raster coordinates of the point, with pixel centres at whole numbers.
    const f32 u = (p.x - m_Anchor.x) / m_Squeeze * m_Pixels - f32(m_X0) - 0.5f;
    const f32 v = (p.y - m_Anchor.y) * m_Pixels - f32(m_Y0) - 0.5f;
    // floor instead of truncation, so that -0.3 gives cell -1 with weight 0.7 and the border
    // blends evenly.
    const f32 fu = std::floor(u), fv = std::floor(v);
    const s32 iu = s32(fu), iv = s32(fv);
    const f32 tu = u - fu, tv = v - fv;
    const auto at = [&](s32 x, s32 y) {
        return x < 0 || y < 0 || x >= s32(m_Width) || y >= s32(m_Height) ? 0.0f : raster[size_t(y) * m_Width + size_t(x)];
    };
    // Blends the four nearest pixel centres: with tu = 0.25, 1 on the left and 0 on the right give
    // 0.75.
    const f32 top = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * tu;
    const f32 bottom = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * tu;
    return top + (bottom - top) * tv;
}

// The scale is ignored because the raster's resolution was fixed at m_Pixels on construction.
void TextCoverage::At(Vec2 p, f32 /*pixels*/, f32& fill, f32& outline) const {
    fill = Sample(m_Ink, p);
    outline = Sample(m_Rim, p);
}

}  // namespace PictureGen
