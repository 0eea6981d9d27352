/*
 * Walks the text once, moving a pen from the request's origin and recording the furthest right it
 * gets, so measuring and drawing share one path. LayoutText builds a Layouter and runs it: Run
 * deals with tags and the character limit, then PlaceChar decodes each character, appends a quad
 * if there is a list and a glyph with pixels, and advances the pen. Without a quad list the same
 * walk just measures.
 */
#include "font/TextLayout.h"

#include <algorithm>

#include "font/Cp932.h"

namespace Engine {

// Converts the baked metrics to the drawn size: a base size of 32 drawn at 16 gives a scale of
// 0.5, which halves them. The base size must not be 0. The fixed advances stay 0, which leaves
// them off.
LayoutStyle LayoutStyle::ForSize(const FontData& data, s32 size) {
    LayoutStyle style;
    style.scale = f32(size) / f32(data.baseSize);
    style.lineAdvance = data.lineHeight * style.scale;
    style.ascent = data.ascent * style.scale;
    style.fallbackSingle = data.fallbackSingle * style.scale;
    style.fallbackDouble = data.fallbackDouble * style.scale;
    return style;
}

namespace {

constexpr int kTabSpaces = 4;

class Layouter {
public:
    Layouter(const FontFace* face, const LayoutStyle& style, const LayoutRequest& request,
             std::vector<DrawQuad>* quads)
        : m_pFace(face), m_Style(style), m_Request(request), m_pQuads(quads), m_Color(request.color) {
        m_PenX = request.origin.x;
        m_LineTop = request.origin.y;
        m_Result.right = request.origin.x;
    }

    LayoutResult Run() {
        const char* p = m_Request.text ? m_Request.text : "";
        for (;;) {
            if (*p == '\0') {
                m_Result.complete = true;
                break;
            }
            // Tags come before the limit check, so with a limit of 0 a leading tag still runs. A
            // result of 0 or less leaves the '<' to be laid out as an ordinary character.
            if (*p == '<' && m_Request.tagCallback) {
                const s32 skip = m_Request.tagCallback(0, 0, 0, 0, p, m_Request.drawing ? &m_Color : nullptr);
                if (skip > 0) {
                    p = SkipTag(p, skip);
                    continue;
                }
            }
            if (m_Request.maxChars >= 0 && m_Result.chars >= m_Request.maxChars) {
                break;
            }
            ++m_Result.chars;
            p += PlaceChar(p);
        }
        // A text of one line feed counts one character and ends on the second line: its bottom is
        // the origin plus one line advance plus the ascent.
        m_Result.bottom = m_Result.chars > 0 ? m_LineTop + m_Style.ascent : m_Request.origin.y;
        return m_Result;
    }

private:
    // Steps over the '<' and up to `skip` characters after it, never past the terminator.
    static const char* SkipTag(const char* p, s32 skip) {
        ++p;
        for (s32 i = 0; i < skip && *p != '\0'; ++i) {
            ++p;
        }
        return p;
    }

    // Lays out the character at p; returns its length in bytes.
    int PlaceChar(const char* p) {
        if (*p == '\n') {
            m_PenX = m_Request.origin.x;
            m_LineTop += m_Style.lineAdvance;
            return 1;
        }
        if (*p == '\t') {
            Advance(kTabSpaces * SingleAdvance(m_pFace ? m_pFace->Find(' ') : nullptr));
            return 1;
        }
        u16 code;
        const int length = Cp932::NextChar(p, code);
        const GlyphRecord* glyph = m_pFace ? m_pFace->Find(code) : nullptr;
        // A glyph without pixels, as a space may be, makes no quad but still advances the pen.
        if (glyph && m_pQuads && glyph->width > 0 && glyph->height > 0) {
            AddQuad(*glyph);
        }
        Advance(length == 2 ? DoubleAdvance(glyph) : SingleAdvance(glyph));
        return length;
    }

    f32 SingleAdvance(const GlyphRecord* glyph) const {
        // A fixed advance is used as it stands, unscaled, even when the glyph is missing.
        if (m_Style.fixedSingle > 0) {
            return m_Style.fixedSingle;
        }
        return glyph ? glyph->advance * m_Style.scale : m_Style.fallbackSingle;
    }
    f32 DoubleAdvance(const GlyphRecord* glyph) const {
        if (m_Style.fixedDouble > 0) {
            return m_Style.fixedDouble;
        }
        return glyph ? glyph->advance * m_Style.scale : m_Style.fallbackDouble;
    }

    void Advance(f32 by) {
        m_PenX += by;
        m_Result.right = std::max(m_Result.right, m_PenX);
    }

    void AddQuad(const GlyphRecord& g) {
        const f32 s = m_Style.scale;
        DrawQuad quad;
        quad.dst = {m_PenX + g.offsetX * s, m_LineTop + g.offsetY * s, g.width * s, g.height * s};
        quad.src = {f32(g.x), f32(g.y), f32(g.width), f32(g.height)};
        quad.page = m_pFace->GetPage(g.page);
        quad.color = m_Color;
        m_pQuads->push_back(quad);
    }

    const FontFace* m_pFace;
    // Held by reference: the style and the request must outlive Run, as they do within
    // LayoutText's single expression.
    const LayoutStyle& m_Style;
    const LayoutRequest& m_Request;
    std::vector<DrawQuad>* m_pQuads;
    cArgbColor m_Color;
    f32 m_PenX = 0;
    f32 m_LineTop = 0;
    LayoutResult m_Result;
};

}  // namespace

LayoutResult LayoutText(const FontFace* face, const LayoutStyle& style, const LayoutRequest& request,
                        std::vector<DrawQuad>* quads) {
    return Layouter(face, style, request, quads).Run();
}

}  // namespace Engine
