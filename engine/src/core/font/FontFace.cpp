/*
 * Builds a font face from a font file and its page pictures. LoadFontFace reads and parses the
 * table, decodes each page, and passes both to MakeFontFace, which checks the page sizes and
 * creates the textures. The finished FontFace owns those textures and finds glyphs through a table
 * indexed by character code. On failure the loaders return null and leave the reason in the error
 * string.
 */
#include "font/FontFace.h"

#include "render/FileBytes.h"

namespace Engine {

// The index has one entry for each possible u16 code, so Find needs no bounds check; codes without
// a glyph keep kNone.
FontFace::FontFace(FontData data, std::vector<Texture*> pages)
    : m_Data(std::move(data)), m_Pages(std::move(pages)), m_Index(0x10000, kNone) {
    // The reader allows at most 65536 glyphs; the last index stays free as the "none" mark.
    for (size_t i = 0; i < m_Data.glyphs.size() && i < kNone; ++i) {
        m_Index[m_Data.glyphs[i].code] = u16(i);
    }
}

FontFace::~FontFace() {
    // These are the references the constructor took over from its caller.
    for (Texture* page : m_Pages) {
        page->Release();
    }
}

namespace {

// A page whose texels carry a colour other than white (an outlined font: white glyphs on a dark
// outline) keeps its colours, tinted by the text colour as it is drawn; any other page is
// coverage only.
bool HasColour(const Image& image) {
    if (!image.hasAlpha || image.isGrey) return false;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        // Fully transparent texels are skipped, because their stored colour never shows and would
        // wrongly mark a coverage page as coloured.
        if (image.rgba[i + 3] != 0 && (image.rgba[i] != 255 || image.rgba[i + 1] != 255 || image.rgba[i + 2] != 255)) {
            return true;
        }
    }
    return false;
}

std::vector<u8> Coverage(const Image& image) {
    std::vector<u8> alpha(size_t(image.width) * image.height);
    // Pictures without alpha give their first channel, which holds the grey of a grey picture.
    // With alpha, texel 5 reads byte 5 × 4 + 3 = 23.
    const size_t channel = image.hasAlpha ? 3 : 0;
    for (size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = image.rgba[i * 4 + channel];
    }
    return alpha;
}

}  // namespace

std::unique_ptr<FontFace> MakeFontFace(FontData data, std::vector<Image> pages, const std::string& label,
                                       const std::string& pageExt, std::string& error) {
    if (pages.size() != data.pageCount) {
        error = label + ": expected " + std::to_string(data.pageCount) + " pages";
        return nullptr;
    }
    // Every page is checked before the first texture is created, so this error return has no
    // textures to release.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].width != data.pageWidth || pages[i].height != data.pageHeight) {
            error = label + ": page " + std::to_string(i) + " is not " + std::to_string(data.pageWidth) + "x" +
                    std::to_string(data.pageHeight);
            return nullptr;
        }
    }
    std::vector<Texture*> textures;
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string name = PageFileName(label, u32(i), pageExt);
        // The choice is made page by page, so one font may mix coloured and coverage pages.
        if (HasColour(pages[i])) {
            textures.push_back(Texture::FromImage(std::move(name), std::move(pages[i]), TextureOptions{}));
        } else {
            textures.push_back(Texture::FromAlpha(std::move(name), pages[i].width, pages[i].height, Coverage(pages[i])));
        }
    }
    return std::make_unique<FontFace>(std::move(data), std::move(textures));
}

std::unique_ptr<FontFace> LoadFontFace(IFileAccess* access, const std::string& file, const std::string& pageExt,
                                       bool fromRoot, std::string& error) {
    // Both readers report through the same error string, to which the callers below add the file
    // name in front.
    auto read = [&](const std::string& name, std::vector<u8>& bytes) {
        return fromRoot ? ReadWholeFileFromRoot(access, name, bytes, error)
                        : ReadWholeFile(access, name, bytes, error);
    };
    std::vector<u8> bytes;
    FontData data;
    if (!read(file, bytes)) {
        error = file + ": " + error;
        return nullptr;
    }
    if (!ReadSff(bytes, data, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    std::vector<Image> pages(data.pageCount);
    for (u32 i = 0; i < data.pageCount; ++i) {
        const std::string name = PageFileName(file, i, pageExt);
        // The buffer that held the font file is reused for each page; the glyph table was already
        // parsed into data.
        if (!read(name, bytes) || !DecodeImage(bytes, pages[i], error)) {
            error = name + ": " + error;
            return nullptr;
        }
    }
    // A name read through the current folder is resolved to its full game path, so the label does
    // not depend on that folder later.
    const std::string label = fromRoot ? file : ResolveGamePath(access, file);
    return MakeFontFace(std::move(data), std::move(pages), label, pageExt, error);
}

}  // namespace Engine
