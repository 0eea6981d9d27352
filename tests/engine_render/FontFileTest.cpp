// The ".sff" font file: writer and reader round trip, refusal of malformed files, and fonts
// created from a folder with their page pictures.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "font/FontData.h"
#include "image/TgaWriter.h"

namespace {

using namespace RenderTest;
using Engine::FontData;
using Engine::GlyphRecord;

// Checks the font file format in memory first, then through the renderer with files on disk. The
// tests start from this one small font, whose four glyphs cover an empty picture, a second page,
// negative offsets and a double-byte code. The format tests write it to bytes, damage those bytes
// and read them back; the fixture's tests store it with flat grey pages, create it from the "Font"
// folder and inspect the queued draw call. Expected positions and page values follow from the
// numbers set here, so changing a glyph means recomputing them.
FontData SmallFont() {
    FontData f;
    f.baseSize = 16;
    f.lineHeight = 18;
    f.ascent = 14;
    f.pageCount = 2;
    f.pageWidth = f.pageHeight = 32;
    f.fallbackSingle = 8;
    f.fallbackDouble = 16;
    // Each row is code, page, x, y, width, height, x offset, y offset and advance. Rows must rise
    // by code, or the reader refuses the file.
    f.glyphs = {
        {0x20, 0, 0, 0, 0, 0, 0, 0, 8},            // space: no picture
        {0x41, 0, 0, 0, 8, 12, 0, 2, 8},           // A
        {0x42, 1, 4, 4, 8, 12, -1, 2, 9},          // B, on the second page
        {0x82A0, 0, 10, 0, 16, 16, 0, -1, 16},     // あ
    };
    return f;
}

// All four channels get the same value, so a texel read from the page tells which page it came
// from.
Engine::Image GreyPage(u8 value) {
    Engine::Image page;
    page.width = page.height = 32;
    page.rgba.assign(32 * 32 * 4, value);
    return page;
}

TEST(SffFile, RoundTripKeepsEveryField) {
    const FontData font = SmallFont();
    FontData back;
    std::string error;
    ASSERT_TRUE(Engine::ReadSff(Engine::WriteSff(font), back, error)) << error;
    EXPECT_EQ(back, font);
}

TEST(SffFile, RefusesMalformedFiles) {
    const Bytes good = Engine::WriteSff(SmallFont());
    // Field offsets: header fields from 4, glyph records of 20 bytes from 32.
    auto patched = [&](size_t at, std::initializer_list<u8> bytes) {
        // Works on a fresh copy and overwrites in place, so the length stays right and each case
        // differs from the good file only at the patched bytes.
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    // Records 1 and 2 of the table: A starts at byte 52 and B at byte 72.
    const size_t glyphA = 32 + 20, glyphB = 32 + 40;
    // Numbers are stored low byte first, so patching one byte changes a small value whole. B's
    // code becomes 0x41, equal to A's, which shows that duplicates break the order too. Page 2 is
    // one past the last of two pages, and x 30 plus width 8 reaches 38 on a page 32 wide.
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"magic", patched(0, {'X'}), "not a font"},
        {"version", patched(4, {2}), "version"},
        {"header size", patched(6, {8}), "header size"},
        {"base size 0", patched(8, {0, 0}), "base size"},
        {"line height 0", patched(10, {0, 0}), "line metrics"},
        {"page count", patched(14, {0xFF, 0xFF}), "pages"},
        {"page size 0", patched(16, {0, 0}), "page size"},
        {"glyph count", patched(24, {5}), "glyph table"},
        {"trailing bytes", [&] { Bytes b = good; b.push_back(0); return b; }(), "glyph table"},
        {"code order", patched(glyphB, {0x41}), "order"},
        {"lone lead byte", patched(glyphA, {0x81}), "cp932"},
        {"page out of range", patched(glyphB + 2, {2}), "page out of range"},
        {"rectangle outside its page", patched(glyphA + 4, {30}), "outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontData out;
        std::string error;
        EXPECT_FALSE(Engine::ReadSff(c.file, out, error));
        // Matching the reason shows that the intended check refused the file, not an earlier one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.glyphs.empty());
    }
    // Cuts the file at every length from empty to one byte short.
    for (size_t n = 0; n < good.size(); ++n) {
        FontData out;
        std::string error;
        EXPECT_FALSE(Engine::ReadSff(Bytes(good.begin(), good.begin() + std::ptrdiff_t(n)), out, error)) << n;
    }
}

TEST(SffFile, PagesAreNamedAfterTheFont) {
    EXPECT_EQ(Engine::PageFileName("Font.sff", 0, "tga"), "Font_0.tga");
    EXPECT_EQ(Engine::PageFileName("StationFont2-48.sff", 12, "tga"), "StationFont2-48_12.tga");
    // The dot in the folder name is not taken for an extension, and an empty page extension falls
    // back to "tga".
    EXPECT_EQ(Engine::PageFileName("Sub.dir/Rpg", 1, ""), "Sub.dir/Rpg_1.tga");
}

class FontFileTest : public HeadlessRendererTest {
protected:
    void WriteFont(const std::string& folder, const std::string& name, const FontData& font) {
        WriteData(folder + "/" + name + ".sff", Engine::WriteSff(font));
        for (u32 i = 0; i < font.pageCount; ++i) {
            // Page i is filled with 100 + i, under the name that PageFileName gives it.
            WriteData(folder + "/" + name + "_" + std::to_string(i) + ".tga",
                      Engine::EncodeTga(GreyPage(u8(100 + i)), Engine::TgaKind::Grey8, true));
        }
    }
    // The name is looked up in "Font", so tests must write their files there. The caller releases
    // the font.
    Engine::IBitmapFont* Create(const char* file) {
        m_pFiles->SetCurrentFolder("Font");
        return m_pRenderer->CreateFont(file, "tga", 0x400, 1, 0x100);
    }
};

TEST_F(FontFileTest, CreateFontReadsTheFontAndItsPagesFromTheCurrentFolder) {
    WriteFont("Font", "Small", SmallFont());
    Engine::IBitmapFont* font = Create("Small.sff");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSize(), 16);
    font->Begin(0);
    EXPECT_NE(font->DrawText("AB あZ", 1, 2, cArgbColor(0xFFFFFFFFu), -1), 0);
    font->End();
    font->Render();
    const Engine::DrawCall call = Engine::Headless::GetPendingCalls(m_pRenderer).back();
    EXPECT_EQ(call.font, "Font/Small.sff");
    // Z has no glyph: it takes the fallback width and draws nothing; the space draws nothing.
    ASSERT_EQ(call.quads.size(), 3u);
    // The pen starts at (1, 2). A adds its y offset of 2 and advances 8; B lands at 1 + 8 - 1 = 8
    // and advances 9; the space advances 8, which puts あ at 26, raised by 1.
    EXPECT_EQ(call.quads[0].dst, Rect2D<f32>(1, 4, 8, 12));
    EXPECT_EQ(call.quads[1].dst, Rect2D<f32>(8, 4, 8, 12));
    EXPECT_EQ(call.quads[2].dst, Rect2D<f32>(26, 1, 16, 16));
    EXPECT_EQ(call.quads[1].src, Rect2D<f32>(4, 4, 8, 12));
    EXPECT_EQ(font->MeasureText("AB あZ").x, 8 + 9 + 8 + 16 + 8);

    // Pages are coverage textures: the grey value of the page file is the alpha.
    Engine::Headless::TextureInfo page;
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(const_cast<Engine::ITexture*>(call.quads[1].page), page));
    EXPECT_EQ(page.label, "Font/Small_1.tga");
    EXPECT_TRUE(page.isAlphaOnly);
    // B lies on the second page, which WriteFont filled with 101.
    EXPECT_EQ((*page.pixels)[0], 101);
    font->Release();
}

TEST_F(FontFileTest, MissingOrMismatchedPagesRefuseTheFont) {
    FontData font = SmallFont();
    WriteFont("Font", "NoPage", font);
    std::filesystem::remove(DataPath("Font/NoPage_1.tga"));
    WriteFont("Font", "Wrong", font);
    // Page 0 becomes 16 wide where the font file says 32; the pixels shrink with it, so the
    // picture itself is valid and only the mismatch can refuse it.
    Engine::Image small = GreyPage(0);
    small.width = 16;
    small.rgba.resize(16 * 32 * 4);
    WriteData("Font/Wrong_0.tga", Engine::EncodeTga(small, Engine::TgaKind::Grey8, false));
    // Ends inside the header, right after the first byte of the version.
    WriteData("Font/Broken.sff", {'V', 'S', 'F', 'F', 1});
    EXPECT_EQ(Create("NoPage.sff"), nullptr);
    EXPECT_EQ(Create("Wrong.sff"), nullptr);
    EXPECT_EQ(Create("Broken.sff"), nullptr);
    EXPECT_EQ(Create("Missing.sff"), nullptr);
}

}  // namespace
