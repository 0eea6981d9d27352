#include "Baker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace FontBake {

namespace {

constexpr u32 kPadding = 1;  // empty texels between glyphs, so smooth sampling never bleeds

struct FtLibrary {
    FT_Library lib = nullptr;
    ~FtLibrary() {
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
};

struct FtFace {
    FT_Face face = nullptr;
    ~FtFace() {
        if (face) {
            FT_Done_Face(face);
        }
    }
};

// One rendered character before packing.
struct Rendered {
    Engine::GlyphRecord glyph;
    std::vector<u8> coverage;  // width × height
    std::vector<u8> rim;       // with an outline: the glyph and its rim, width × height; else empty
};

s32 Round26(FT_Pos v) { return s32((v + 32) >> 6); }

bool RenderChar(FT_Face face, const CharEntry& entry, Rendered& out) {
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(entry.unicode));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) {
        return false;
    }
    out.glyph = {};
    out.glyph.code = entry.code;
    out.glyph.width = u16(bitmap.width);
    out.glyph.height = u16(bitmap.rows);
    out.glyph.offsetX = s16(slot->bitmap_left);
    out.glyph.offsetY = s16(-slot->bitmap_top);  // from the baseline for now
    out.glyph.advance = u16(std::max(0, Round26(slot->advance.x)));
    out.coverage.resize(size_t(bitmap.width) * bitmap.rows);
    for (u32 y = 0; y < bitmap.rows; ++y) {
        const u8* row = bitmap.buffer + s64(y) * bitmap.pitch;
        std::copy(row, row + bitmap.width, out.coverage.begin() + s64(y) * bitmap.width);
    }
    return true;
}

// Grows the glyph by `width` on every side: its coverage moves inward, and the rim is the
// coverage spread over a disc of that radius (soft at its edge), so the rim surrounds every
// stroke. The advance grows by both rims, so that a text's measured width holds the rims of its
// first and last glyph (the line grows likewise, see BakeFont).
void AddOutline(u32 width, Rendered& r) {
    const s32 w0 = r.glyph.width, h0 = r.glyph.height, pad = s32(width);
    const s32 w = w0 + 2 * pad, h = h0 + 2 * pad;
    std::vector<u8> coverage(size_t(w) * size_t(h), 0), rim(size_t(w) * size_t(h), 0);
    for (s32 y = 0; y < h0; ++y) {
        for (s32 x = 0; x < w0; ++x) coverage[size_t(y + pad) * w + x + pad] = r.coverage[size_t(y) * w0 + x];
    }
    const f32 radius = f32(width);
    for (s32 y = 0; y < h; ++y) {
        for (s32 x = 0; x < w; ++x) {
            f32 best = 0;
            for (s32 dy = -pad - 1; dy <= pad + 1; ++dy) {
                for (s32 dx = -pad - 1; dx <= pad + 1; ++dx) {
                    const s32 sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const f32 reach = std::clamp(radius + 0.5f - std::sqrt(f32(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, reach * f32(coverage[size_t(sy) * w + sx]));
                }
            }
            rim[size_t(y) * w + x] = u8(std::lround(best));
        }
    }
    r.coverage = std::move(coverage);
    r.rim = std::move(rim);
    r.glyph.width = u16(w);
    r.glyph.height = u16(h);
    r.glyph.offsetY = s16(r.glyph.offsetY - pad);
    r.glyph.advance = u16(r.glyph.advance + 2 * pad);
}

// Moves glyph tops from the baseline to the line top, and applies fixed advances.
void PlaceInLine(const BakeOptions& options, u16 ascent, std::vector<Rendered>& glyphs) {
    for (Rendered& r : glyphs) {
        r.glyph.offsetY = s16(r.glyph.offsetY + ascent);
        const u32 fixed = r.glyph.code >= 0x100 ? options.fixedDouble : options.fixedSingle;
        if (fixed > 0) {
            r.glyph.offsetX = s16(r.glyph.offsetX + (s32(fixed) - s32(r.glyph.advance)) / 2);
            r.glyph.advance = u16(fixed);
        }
    }
}

// Shelf packing, tallest glyphs first; fills page after page.
bool Pack(const BakeOptions& options, std::vector<Rendered>& glyphs, BakedFont& out, std::string& error) {
    std::vector<Rendered*> order;
    for (Rendered& r : glyphs) {
        order.push_back(&r);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Rendered* a, const Rendered* b) { return a->glyph.height > b->glyph.height; });
    const u32 side = options.pageSize;
    u32 x = kPadding, y = kPadding, shelf = 0;
    auto newPage = [&]() {
        Engine::Image page;
        page.width = page.height = side;
        page.isGrey = options.outline == 0;
        page.hasAlpha = options.outline > 0;
        page.rgba.assign(size_t(side) * side * 4, 0);
        for (size_t i = 3; page.isGrey && i < page.rgba.size(); i += 4) {
            page.rgba[i] = 255;
        }
        out.pages.push_back(std::move(page));
        x = y = kPadding;
        shelf = 0;
    };
    for (Rendered* r : order) {
        const u32 w = r->glyph.width, h = r->glyph.height;
        if (w == 0 || h == 0) {
            continue;
        }
        if (w + 2 * kPadding > side || h + 2 * kPadding > side) {
            error = "glyph larger than a page; raise --page-size";
            return false;
        }
        if (out.pages.empty()) {
            newPage();
        }
        if (x + w + kPadding > side) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        if (y + h + kPadding > side) {
            newPage();
        }
        Engine::Image& page = out.pages.back();
        for (u32 row = 0; row < h; ++row) {
            for (u32 col = 0; col < w; ++col) {
                u8* p = &page.rgba[(size_t(y + row) * side + x + col) * 4];
                p[0] = p[1] = p[2] = r->coverage[size_t(row) * w + col];
                if (!r->rim.empty()) {
                    // White over the dark rim: the colour is the glyph's own coverage, so the
                    // rim's texels stay black and smooth sampling never brightens its edge.
                    p[3] = std::max(r->coverage[size_t(row) * w + col], r->rim[size_t(row) * w + col]);
                }
            }
        }
        r->glyph.page = u16(out.pages.size() - 1);
        r->glyph.x = u16(x);
        r->glyph.y = u16(y);
        x += w + kPadding;
        shelf = std::max(shelf, h);
    }
    return true;
}

}  // namespace

bool BakeFont(const BakeOptions& options, const std::vector<CharEntry>& chars, BakedFont& out, std::string& error) {
    out = {};
    if (options.pixelSize == 0 || options.pixelSize > 1024 || options.outline > 16 || options.pageSize < 16 ||
        options.pageSize > Engine::kSffMaxPageSide) {
        error = "bad size or page size";
        return false;
    }
    FtLibrary lib;
    FtFace face;
    if (FT_Init_FreeType(&lib.lib) != 0 || FT_New_Face(lib.lib, options.ttf.c_str(), 0, &face.face) != 0) {
        error = "cannot open " + options.ttf;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face.face, 0, options.pixelSize) != 0) {
        error = "the font has no size " + std::to_string(options.pixelSize);
        return false;
    }
    // A line is one em (the pixel size) unless asked otherwise: the message window scrolls by
    // the font size, so the font's lines must be no taller. The baseline sits where the design
    // puts it within the em; extra line height is shared above and below.
    const s32 natural = s32(options.pixelSize);
    const s32 ascender = face.face->units_per_EM
                             ? s32((s64(face.face->ascender) * natural * 2 + face.face->units_per_EM) /
                                   (2 * s64(face.face->units_per_EM)))
                             : Round26(face.face->size->metrics.ascender);
    // An outline adds its width above and below every glyph.
    const s32 lineHeight = options.lineHeight ? s32(options.lineHeight) : natural + 2 * s32(options.outline);
    const s32 ascent = std::clamp(ascender + (lineHeight - natural) / 2, 0, lineHeight);

    std::vector<Rendered> glyphs;
    for (const CharEntry& entry : chars) {
        Rendered r;
        if (RenderChar(face.face, entry, r)) {
            if (options.outline > 0 && r.glyph.width > 0 && r.glyph.height > 0) AddOutline(options.outline, r);
            glyphs.push_back(std::move(r));
        }
    }
    PlaceInLine(options, u16(std::max(0, ascent)), glyphs);
    if (!Pack(options, glyphs, out, error)) {
        return false;
    }
    Engine::FontData& data = out.data;
    data.baseSize = u16(options.pixelSize);
    data.lineHeight = u16(lineHeight);
    // A text measures from its line's top to the baseline; an outlined font's texts measure
    // their whole line, so that a caption drawn at its measured size keeps the rims below the
    // baseline.
    data.ascent = u16(options.outline > 0 ? lineHeight : std::max(0, ascent));
    data.pageCount = u16(out.pages.size());
    data.pageWidth = data.pageHeight = u16(options.pageSize);
    data.fallbackSingle = u16(options.fixedSingle ? options.fixedSingle : (options.pixelSize + 1) / 2);
    data.fallbackDouble = u16(options.fixedDouble ? options.fixedDouble : options.pixelSize);
    for (Rendered& r : glyphs) {
        data.glyphs.push_back(r.glyph);
    }
    std::sort(data.glyphs.begin(), data.glyphs.end(),
              [](const Engine::GlyphRecord& a, const Engine::GlyphRecord& b) { return a.code < b.code; });
    if (data.pageCount > Engine::kSffMaxPages) {
        error = "too many pages";
        return false;
    }
    return true;
}

}  // namespace FontBake
