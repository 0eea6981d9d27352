#include "Baker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <string>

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
    std::vector<u8> coverage;  // width × height: the alpha of the glyph
    std::vector<u8> white;     // width × height with an outline: the glyph's share of each texel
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

// Grows the glyph by `width` texels on every side and lays a black outline under it: each
// texel's outline is the strongest coverage within `width` of it (a round pen), doubled so a
// thin outline stays solid, and the glyph is painted white over that. The white fades into the
// outline more steeply than the coverage does, so the glyph's soft edge is dark as well and the
// text's edge keeps its contrast against whatever it is drawn on.
void AddOutline(Rendered& r, u32 width) {
    const s32 w = r.glyph.width, h = r.glyph.height, o = s32(width);
    const s32 ow = w + 2 * o, oh = h + 2 * o;
    auto coverageAt = [&](s32 x, s32 y) -> f32 {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : f32(r.coverage[size_t(y) * size_t(w) + size_t(x)]) / 255.0f;
    };
    std::vector<u8> alpha(size_t(ow) * size_t(oh)), white(alpha.size());
    for (s32 y = 0; y < oh; ++y) {
        for (s32 x = 0; x < ow; ++x) {
            f32 ring = 0;
            for (s32 dy = -o; dy <= o; ++dy) {
                for (s32 dx = -o; dx <= o; ++dx) {
                    if (dx * dx + dy * dy <= o * o + o) ring = std::max(ring, coverageAt(x - o + dx, y - o + dy));
                }
            }
            ring = std::min(1.0f, ring * 2.0f);
            const f32 fill = coverageAt(x - o, y - o);
            const f32 a = fill + ring * (1.0f - fill);
            const f32 share = a > 0 ? fill / a : 0.0f;
            alpha[size_t(y) * size_t(ow) + size_t(x)] = u8(a * 255.0f + 0.5f);
            white[size_t(y) * size_t(ow) + size_t(x)] = u8(share * share * 255.0f + 0.5f);
        }
    }
    r.coverage = std::move(alpha);
    r.white = std::move(white);
    r.glyph.width = u16(ow);
    r.glyph.height = u16(oh);
    r.glyph.offsetX = s16(r.glyph.offsetX - o);
    r.glyph.offsetY = s16(r.glyph.offsetY - o);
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
    const bool coloured = options.outline > 0;
    auto newPage = [&]() {
        Engine::Image page;
        page.width = page.height = side;
        page.isGrey = !coloured;
        page.hasAlpha = coloured;
        page.rgba.assign(size_t(side) * side * 4, 0);
        for (size_t i = 3; i < page.rgba.size() && !coloured; i += 4) {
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
                const size_t at = size_t(row) * w + col;
                if (coloured) {
                    p[0] = p[1] = p[2] = r->white[at];
                    p[3] = r->coverage[at];
                } else {
                    p[0] = p[1] = p[2] = r->coverage[at];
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

bool OpenFace(const FtLibrary& lib, const std::string& ttf, u32 pixelSize, FtFace& face, std::string& error) {
    if (FT_New_Face(lib.lib, ttf.c_str(), 0, &face.face) != 0) {
        error = "cannot open " + ttf;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face.face, 0, pixelSize) != 0) {
        error = ttf + " has no size " + std::to_string(pixelSize);
        return false;
    }
    return true;
}

std::string BesideMainTtf(const BakeOptions& options) {
    if (options.singleTtf.find('/') != std::string::npos) return options.singleTtf;
    const size_t slash = options.ttf.rfind('/');
    return slash == std::string::npos ? options.singleTtf : options.ttf.substr(0, slash + 1) + options.singleTtf;
}

}  // namespace

bool BakeFont(const BakeOptions& options, const std::vector<CharEntry>& chars, BakedFont& out, std::string& error) {
    out = {};
    if (options.pixelSize == 0 || options.pixelSize > 1024 || options.pageSize < 16 ||
        options.pageSize > Engine::kSffMaxPageSide) {
        error = "bad size or page size";
        return false;
    }
    FtLibrary lib;
    FtFace face, singleFace;
    if (FT_Init_FreeType(&lib.lib) != 0 || !OpenFace(lib, options.ttf, options.pixelSize, face, error)) {
        return false;
    }
    if (!options.singleTtf.empty() && !OpenFace(lib, BesideMainTtf(options), options.pixelSize, singleFace, error)) {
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
    const s32 room = options.outlineRoom ? s32(options.outline) : 0;
    const s32 lineHeight = options.lineHeight ? s32(options.lineHeight) : natural + 2 * room;
    const s32 ascent = std::clamp(options.ascent >= 0 ? options.ascent : ascender + (lineHeight - natural) / 2, 0,
                                  lineHeight);

    std::vector<Rendered> glyphs;
    for (const CharEntry& entry : chars) {
        Rendered r;
        const FT_Face from = entry.code < 0x100 && singleFace.face ? singleFace.face : face.face;
        if (RenderChar(from, entry, r)) {
            if (options.outline > 0 && r.glyph.width > 0 && r.glyph.height > 0) AddOutline(r, options.outline);
            r.glyph.offsetX = s16(r.glyph.offsetX + room);
            r.glyph.advance = u16(r.glyph.advance + 2 * room);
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
    data.ascent = u16(room > 0 ? lineHeight : std::max(0, ascent));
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
