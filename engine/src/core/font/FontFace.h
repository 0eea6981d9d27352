#pragma once
// A loaded bitmap font: its glyph table with a direct lookup by code, and its page textures.
#include <memory>
#include <string>
#include <vector>

#include "font/FontData.h"
#include "render/Texture.h"

namespace Engine {

class IFileAccess;

class FontFace {
public:
    // Takes the font and one coverage texture per page (references are taken over).
    FontFace(FontData data, std::vector<Texture*> pages);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontData& GetData() const { return m_Data; }
    // The glyph of a code, or null when the font has none.
    const GlyphRecord* Find(u16 code) const {
        const u16 index = m_Index[code];
        return index == kNone ? nullptr : &m_Data.glyphs[index];
    }
    Texture* GetPage(u32 page) const { return page < m_Pages.size() ? m_Pages[page] : nullptr; }

private:
    static constexpr u16 kNone = 0xFFFF;

    FontData m_Data;
    std::vector<Texture*> m_Pages;
    std::vector<u16> m_Index;  // code → glyph index
};

// Loads "file" and its pages through the file access, from the calling thread's current
// folder (or from the root with `fromRoot`). Null with a message on any fault.
std::unique_ptr<FontFace> LoadFontFace(IFileAccess* access, const std::string& file, const std::string& pageExt,
                                       bool fromRoot, std::string& error);

// Builds a face from a font and its decoded pages (coverage: alpha when the picture has it,
// otherwise the grey). Null with a message when a page does not fit the font.
// `label` names the font file (its pages are labelled after it with `pageExt`).
std::unique_ptr<FontFace> MakeFontFace(FontData data, std::vector<Image> pages, const std::string& label,
                                       const std::string& pageExt, std::string& error);

}  // namespace Engine
