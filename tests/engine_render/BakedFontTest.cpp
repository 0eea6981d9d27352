// Fonts baked by tools/fontbake from the project's TTF: the system font's fixed metrics
// (7 px per single-byte, 13 px per double-byte character, 14 px lines at size 12) with and
// without its baked file, a baked main font that the message window's line arithmetic works
// with, and the main font's own options: proportional letters, a raised baseline and an outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "RenderTestSupport.h"
#include "font/FontData.h"
#include "render/RendererBase.h"

namespace {

using namespace RenderTest;

class BakedFontTest : public HeadlessRendererTest {
protected:
    // Bakes ASCII, half-width katakana and a few kanji into Vant_Data/<rel>.
    bool Bake(const std::string& rel, const std::string& options) {
        const fs::path chars = m_Root / "chars.txt";
        std::ofstream(chars, std::ios::binary) << reinterpret_cast<const char*>(u8"あい漢字。");
        fs::create_directories(DataPath(rel).parent_path());
        const std::string command = std::string(VANT_FONTBAKE) + " --ttf " + VANT_FONT_TTF + " --charset kana --chars " +
                                    chars.string() + " --page-size 256 --out " + DataPath(rel).string() + " " +
                                    options + " > /dev/null";
        return std::system(command.c_str()) == 0;
    }
    Engine::LayoutResult SystemLayout(const char* text) {
        Engine::LayoutRequest request;
        request.text = text;
        return dynamic_cast<Engine::RendererBase*>(m_pRenderer)->LayoutSystemText(request, nullptr);
    }
    Engine::DrawCall Printed(const char* text) {
        m_pRenderer->PrintText({100, 50}, kWhite, text);
        return Engine::Headless::GetPendingCalls(m_pRenderer).back();
    }
};

TEST_F(BakedFontTest, SystemTextAdvancesSevenPerByteLessOnePerDoubleByteCharacter) {
    // The dialog toolkit puts its caret at 7 × bytes − double-byte characters.
    const struct {
        const char* text;
        int bytes, doubles;
    } cases[] = {{"ABC", 3, 0}, {"あ", 2, 1}, {"AあB", 4, 1}, {"漢字ｶﾅ", 6, 2}, {"1.%s", 4, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SystemLayout(c.text).right, f32(7 * c.bytes - c.doubles)) << c.text;
    }
    EXPECT_EQ(SystemLayout("A\nB").bottom - SystemLayout("A").bottom, 14);
    EXPECT_EQ(SystemLayout("AB\nあいう").right, 39);
}

TEST_F(BakedFontTest, SystemFontDrawsBakedGlyphsInItsFixedCells) {
    ASSERT_TRUE(Bake("Font/System12.sff", "--size 12 --fixed 7,13 --line-height 14"));
    // The start-up leaves the current folder at "Font"; the system font is found from the root.
    m_pFiles->SetCurrentFolder("Font");
    m_pRenderer->SetSystemFont("ＭＳ ゴシック", 12, 1);
    const Engine::DrawCall call = Printed("Aあ\nB");
    EXPECT_EQ(call.op, Engine::DrawOp::PrintText);
    ASSERT_EQ(call.quads.size(), 3u);
    // Each glyph stays inside its cell: A in [100, 107), あ in [107, 120), B on the next line.
    EXPECT_GE(call.quads[0].dst.x, 100);
    EXPECT_LE(call.quads[0].dst.x + call.quads[0].dst.w, 107);
    EXPECT_GE(call.quads[1].dst.x, 107);
    EXPECT_LE(call.quads[1].dst.x + call.quads[1].dst.w, 120);
    EXPECT_GE(call.quads[2].dst.y, 64);
    EXPECT_LE(call.quads[2].dst.y + call.quads[2].dst.h, 78);
    EXPECT_EQ(SystemLayout("AあB").right, 27);

    // The baked file itself carries the same metrics.
    std::ifstream file(DataPath("Font/System12.sff"), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Engine::FontData data;
    std::string error;
    ASSERT_TRUE(Engine::ReadSff(bytes, data, error)) << error;
    EXPECT_EQ(data.lineHeight, 14);
    for (const Engine::GlyphRecord& g : data.glyphs) {
        ASSERT_EQ(g.advance, g.code < 0x100 ? 7 : 13) << g.code;
    }
}

TEST_F(BakedFontTest, PrintTextWithoutTheBakedFileKeepsItsLayout) {
    m_pRenderer->SetSystemFont("ＭＳ ゴシック", 12, 1);
    EXPECT_TRUE(Printed("Aあ").quads.empty());
    EXPECT_EQ(SystemLayout("Aあ").right, 20);
    EXPECT_EQ(Engine::Headless::FormatCall(Printed("%d%s")),
              "PrintText at=(100,50) color=ffffffff glyphs=0 \"%d%s\"\n");
}

TEST_F(BakedFontTest, BakedMainFontFitsTheMessageWindowsLines) {
    ASSERT_TRUE(Bake("Font/Font.sff", "--size 28"));
    m_pFiles->SetCurrentFolder("Font");
    Engine::IBitmapFont* font = m_pRenderer->CreateFont("Font.sff", "tga", 0x400, 1, 0x100);
    ASSERT_NE(font, nullptr);
    font->SetFontOption(1);
    font->SetSize(28);
    font->Begin(0);
    EXPECT_NE(font->DrawText("漢字あいｶﾅ", 0, 0, kWhite, -1), 0);
    font->End();
    font->Render();
    EXPECT_EQ(Engine::Headless::GetPendingCalls(m_pRenderer).back().quads.size(), 6u);
    // Three lines fit a window of three lines, and a fourth does not, both for the top menu's
    // line height (the font size) and the default one (size + 4).
    for (const f32 lineHeight : {28.0f, 32.0f}) {
        f32 size[2];
        font->MeasureTextRange(size, "あ\nい\nう", 0, 0, -1);
        EXPECT_LT(size[1], 3 * lineHeight);
        font->MeasureTextRange(size, "あ\nい\nう\nえ", 0, 0, -1);
        EXPECT_GE(size[1], 3 * lineHeight);
        // After the window scrolls up by one line, the fourth line fits.
        font->MeasureTextRange(size, "あ\nい\nう\nえ", 0, -lineHeight, -1);
        EXPECT_LT(size[1], 3 * lineHeight);
    }
    font->Release();
}

// The station captions' font: white glyphs in a dark rim of 5 pixels, so that white text reads
// over white clouds. Its pages keep their colours (the text's colour would otherwise tint the
// rim white too), and the rims lie inside what the text measures, so a caption drawn at its
// measured size loses none of them.
TEST_F(BakedFontTest, AnOutlinedFontDrawsWhiteGlyphsInADarkRimInsideTheirMeasure) {
    ASSERT_TRUE(Bake("Font/Plain.sff", "--size 48"));
    ASSERT_TRUE(Bake("Font/Rim.sff", "--size 48 --outline 5 --outline-room 1"));
    m_pFiles->SetCurrentFolder("Font");
    const char* const kText = "\x82\xa0";  // あ
    s32 plainW = 0, plainH = 0, rimW = 0, rimH = 0;
    Engine::IBitmapFont* plain = m_pRenderer->CreateFont("Plain.sff", "tga", 0x400, 1, 0x100);
    Engine::IBitmapFont* rim = m_pRenderer->CreateFont("Rim.sff", "tga", 0x400, 1, 0x100);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(rim, nullptr);
    plain->MeasureTextEx(kText, &plainW, &plainH);
    rim->MeasureTextEx(kText, &rimW, &rimH);
    EXPECT_EQ(rimW, plainW + 10) << "both rims widen the text";
    EXPECT_EQ(plainH, 42) << "a plain text measures down to its baseline";
    EXPECT_EQ(rimH, 48 + 10) << "an outlined one its whole line, heightened by both rims";

    rim->Begin(0);
    rim->DrawTextEx(kText, cPointF(0.0f, 0.0f), kWhite, -1);
    rim->End();
    rim->Render();
    const Engine::DrawCall call = Engine::Headless::GetPendingCalls(m_pRenderer).back();
    ASSERT_EQ(call.quads.size(), 1u);
    const Engine::DrawQuad& glyph = call.quads[0];
    EXPECT_GE(glyph.dst.x, 0.0f);
    EXPECT_GE(glyph.dst.y, 0.0f);
    EXPECT_LE(glyph.dst.x + glyph.dst.w, f32(rimW));
    EXPECT_LE(glyph.dst.y + glyph.dst.h, f32(rimH));

    Engine::Headless::TextureInfo page;
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(const_cast<Engine::ITexture*>(glyph.page), page));
    EXPECT_FALSE(page.isAlphaOnly) << "the page keeps its colours";
    s32 white = 0, dark = 0;
    for (s32 y = s32(glyph.src.y); y < s32(glyph.src.y + glyph.src.h); ++y) {
        for (s32 x = s32(glyph.src.x); x < s32(glyph.src.x + glyph.src.w); ++x) {
            const u8* texel = &(*page.pixels)[(size_t(y) * size_t(page.width) + size_t(x)) * 4];
            white += texel[3] == 255 && texel[0] == 255 ? 1 : 0;
            dark += texel[3] == 255 && texel[0] == 0 && texel[1] == 0 && texel[2] == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100) << "the glyph";
    EXPECT_GT(dark, white / 2) << "its rim";
    plain->Release();
    rim->Release();
}

TEST_F(BakedFontTest, OutlinedMainFontKeepsItsAdvancesAndDrawsWhiteGlyphsOnADarkEdge) {
    // Baked twice from the same letters: plain, and as the sample data bakes the main font.
    ASSERT_TRUE(Bake("Font/Plain.sff", "--size 28"));
    ASSERT_TRUE(Bake("Font/Main.sff", "--size 28 --single-ttf ipagp.ttf --ascent 21 --outline 1"));
    m_pFiles->SetCurrentFolder("Font");
    Engine::IBitmapFont* plain = m_pRenderer->CreateFont("Plain.sff", "tga", 0x400, 1, 0x100);
    Engine::IBitmapFont* main = m_pRenderer->CreateFont("Main.sff", "tga", 0x400, 1, 0x100);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(main, nullptr);
    // Fixed half-width letters against proportional ones; the kana keep their full width.
    EXPECT_EQ(plain->MeasureText("i").x, plain->MeasureText("W").x);
    EXPECT_LT(main->MeasureText("i").x * 2, main->MeasureText("W").x);
    EXPECT_EQ(main->MeasureText("あい").x, plain->MeasureText("あい").x);

    main->Begin(0);
    EXPECT_NE(main->DrawText("Button8", 0, 0, cArgbColor(255, 255, 32, 255), -1), 0);
    main->End();
    main->Render();
    const Engine::DrawCall call = Engine::Headless::GetPendingCalls(m_pRenderer).back();
    ASSERT_EQ(call.quads.size(), 7u);
    // Every glyph with its outline lies within the 22 pixels from the line's top that a pad
    // panel row leaves it (its table ends 22 pixels below the last row's top).
    for (const Engine::DrawQuad& quad : call.quads) {
        EXPECT_GE(quad.dst.y, 0);
        EXPECT_LE(quad.dst.y + quad.dst.h, 22);
    }
    // The page keeps its colours: white glyph texels and black outline texels, both opaque.
    Engine::Headless::TextureInfo page;
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(const_cast<Engine::ITexture*>(call.quads[0].page), page));
    EXPECT_FALSE(page.isAlphaOnly);
    bool white = false, black = false;
    for (size_t i = 0; i + 3 < page.pixels->size(); i += 4) {
        const u8* p = &(*page.pixels)[i];
        white = white || (p[0] == 255 && p[1] == 255 && p[3] == 255);
        black = black || (p[0] == 0 && p[1] == 0 && p[3] == 255);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
    plain->Release();
    main->Release();
}

}  // namespace
