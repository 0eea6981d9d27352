// Bitmap-font layout through IBitmapFont on a font of fixed metrics: the DrawText result and
// maximum, line feeds, the tag callback (skip and colour) while drawing and measuring, the
// measures, scaling, characters without glyphs, and queuing until Render.
#include <gtest/gtest.h>

#include <cstring>

#include "RenderTestSupport.h"

namespace {

using namespace RenderTest;
using Engine::DrawOp;
using Engine::IBitmapFont;

// The message window's colour tags, as its handler reads them: "<FC#rrrgggbbb?" sets red,
// green and blue (saving the colour), "</FC>" restores the saved one.
cArgbColor g_Saved(0xFFFFFFFFu);
int g_CallsWithColour = 0;
int g_CallsWithoutColour = 0;

s32 ColourTag(s32, s32, s32, s32, const char* text, cArgbColor* color) {
    ++(color ? g_CallsWithColour : g_CallsWithoutColour);
    if (std::strncmp(text, "<FC#", 4) == 0) {
        if (color) {
            g_Saved = *color;
            auto digits = [&](int at) { return u8((text[at] - '0') * 100 + (text[at + 1] - '0') * 10 + (text[at + 2] - '0')); };
            color->r = digits(4);
            color->g = digits(7);
            color->b = digits(10);
        }
        return 13;
    }
    if (std::strncmp(text, "</FC>", 5) == 0) {
        if (color) {
            *color = g_Saved;
        }
        return 4;
    }
    return 0;
}

s32 SkipTooMuch(s32, s32, s32, s32, const char*, cArgbColor*) { return 1000; }

// Size 20: single-byte characters 10 px, double-byte 20 px, lines 24 px, baseline 16 px down.
class FontLayoutTest : public HeadlessRendererTest {
protected:
    void SetUp() override {
        HeadlessRendererTest::SetUp();
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 20, 10, 20, 24, 16);
        ASSERT_NE(m_pFont, nullptr);
        g_CallsWithColour = g_CallsWithoutColour = 0;
    }
    void TearDown() override {
        if (m_pFont) {
            m_pFont->Release();
        }
        HeadlessRendererTest::TearDown();
    }
    // Draws one text and returns its record.
    Engine::DrawCall DrawOne(const char* text, f32 x = 0, f32 y = 0, s32 max = -1, s32* result = nullptr) {
        m_pFont->Begin(0);
        const s32 r = m_pFont->DrawText(text, x, y, kWhite, max);
        if (result) {
            *result = r;
        }
        m_pFont->End();
        m_pFont->Render();
        const auto& calls = Engine::Headless::GetPendingCalls(m_pRenderer);
        return calls.empty() ? Engine::DrawCall{} : calls.back();
    }

    IBitmapFont* m_pFont = nullptr;
};

TEST_F(FontLayoutTest, DrawTextReportsWhetherTheWholeTextFitTheMaximum) {
    const struct {
        const char* text;
        s32 max;
        s32 result;
        size_t glyphs;
    } cases[] = {
        {"AB", -1, 1, 2},  {"AB", 2, 1, 2},      {"AB", 1, 0, 1},   {"AB", 0, 0, 0},
        {"", 0, 1, 0},     {"あい", 2, 1, 2},    {"あい", 1, 0, 1}, {"A\nB", 2, 0, 1},
        {"A\nB", 3, 1, 2}, {"Aあ\nい", 4, 1, 3},
    };
    for (const auto& c : cases) {
        s32 result = -1;
        const Engine::DrawCall call = DrawOne(c.text, 0, 0, c.max, &result);
        EXPECT_EQ(result, c.result) << c.text << " max " << c.max;
        EXPECT_EQ(call.quads.size(), c.glyphs) << c.text << " max " << c.max;
    }
    EXPECT_NE(m_pFont->DrawText(nullptr, 0, 0, kWhite, -1), 0);
}

TEST_F(FontLayoutTest, GlyphsAdvanceByTheirWidthAndLineFeedsStartANewLine) {
    const Engine::DrawCall call = DrawOne("Aあ\nB", 100, 50);
    EXPECT_EQ(call.op, DrawOp::Text);
    EXPECT_EQ(call.font, "fixed");
    ASSERT_EQ(call.quads.size(), 3u);
    EXPECT_EQ(call.quads[0].dst, Rect2D<f32>(100, 50, 20, 20));
    EXPECT_EQ(call.quads[1].dst, Rect2D<f32>(110, 50, 20, 20));
    EXPECT_EQ(call.quads[2].dst, Rect2D<f32>(100, 74, 20, 20));
    EXPECT_EQ(call.quads[0].src, Rect2D<f32>(0, 0, 20, 20));
}

TEST_F(FontLayoutTest, TagCallbackSkipsTagsAndItsColourReachesTheFollowingGlyphs) {
    m_pFont->SetTagCallback(ColourTag);
    s32 result = 0;
    const cArgbColor start(255, 255, 255, 200);
    m_pFont->Begin(0);
    result = m_pFont->DrawText("A<FC#255000000>B</FC>C<X", 0, 0, start, -1);
    m_pFont->End();
    m_pFont->Render();
    const Engine::DrawCall call = Engine::Headless::GetPendingCalls(m_pRenderer).back();
    EXPECT_EQ(result, 1);
    // A, B, C, then the '<' of an unknown tag (callback result 0) is an ordinary character, and X.
    ASSERT_EQ(call.quads.size(), 5u);
    EXPECT_EQ(call.quads[0].color, start);
    EXPECT_EQ(call.quads[1].color, cArgbColor(255, 0, 0, 200));  // alpha stays
    EXPECT_EQ(call.quads[2].color, start);
    EXPECT_EQ(call.quads[1].dst.x, 10);  // the tag takes no room
    EXPECT_EQ(call.quads[3].dst.x, 30);
    EXPECT_EQ(g_CallsWithColour, 3);

    // Measuring runs the callback too, without a colour, and skips the same characters.
    const cPointF size = m_pFont->MeasureText("A<FC#255000000>B</FC>C<X");
    EXPECT_EQ(size.x, 50);
    EXPECT_EQ(g_CallsWithoutColour, 3);
}

TEST_F(FontLayoutTest, TagsCountNoCharactersAndNeverCarryPastTheEnd) {
    m_pFont->SetTagCallback(ColourTag);
    s32 result = 0;
    // Tags do not count toward the maximum; a tag after the last character still completes the text.
    EXPECT_EQ(DrawOne("<FC#255000000>AB", 0, 0, 2, &result).quads.size(), 2u);
    EXPECT_EQ(result, 1);
    DrawOne("AB</FC>", 0, 0, 2, &result);
    EXPECT_EQ(result, 1);
    DrawOne("AB<FC#000255000>C", 0, 0, 2, &result);
    EXPECT_EQ(result, 0);
    // A callback that asks to skip more than is left stops at the terminator.
    m_pFont->SetTagCallback(SkipTooMuch);
    EXPECT_EQ(DrawOne("A<B", 0, 0, -1, &result).quads.size(), 1u);
    EXPECT_EQ(result, 1);
}

TEST_F(FontLayoutTest, MeasuresRunToTheBaselineOfTheLastLine) {
    const struct {
        const char* text;
        cPointF size;
    } cases[] = {
        {"", {0, 0}},        {"AB", {20, 16}},        {"A\nあい", {40, 40}},
        {"A\n", {10, 40}},   {"あ\n\nA", {20, 64}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pFont->MeasureText(c.text), c.size) << c.text;
    }
    s32 w = 0, h = 0;
    m_pFont->SetSize(30);  // × 1.5: "A" is 15 wide, its baseline 24 down
    m_pFont->MeasureTextEx("AA", &w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 24);
    m_pFont->MeasureTextEx("A", &w, &h);
    EXPECT_EQ(w, 15);
}

TEST_F(FontLayoutTest, MeasureTextRangeGivesTheFarCornerOfTheFirstCharacters) {
    f32 out[2] = {-1, -1};
    m_pFont->MeasureTextRange(out, "AB\nCD", 0, 0, 4);  // "AB", the line feed and "C"
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 40);
    m_pFont->MeasureTextRange(out, "AB\nCD", 5, -24, 2);  // moved by an offset, like a scroll
    EXPECT_EQ(out[0], 25);
    EXPECT_EQ(out[1], -8);
    m_pFont->MeasureTextRange(out, "AB\nCD", 0, 0, -1);
    EXPECT_EQ(out[1], 40);
    // A window of three lines of 24 px holds three lines and not a fourth.
    m_pFont->MeasureTextRange(out, "A\nB\nC", 0, 0, -1);
    EXPECT_LT(out[1], 3 * 24);
    m_pFont->MeasureTextRange(out, "A\nB\nC\n", 0, 0, -1);
    EXPECT_GE(out[1], 3 * 24);
}

TEST_F(FontLayoutTest, SetSizeScalesGlyphsFromTheBakedSize) {
    EXPECT_EQ(m_pFont->GetSize(), 20);
    m_pFont->SetSize(40);
    EXPECT_EQ(m_pFont->GetSize(), 40);
    m_pFont->SetSize(0);
    EXPECT_EQ(m_pFont->GetSize(), 40);
    const Engine::DrawCall call = DrawOne("AB\nC");
    ASSERT_EQ(call.quads.size(), 3u);
    EXPECT_EQ(call.quads[1].dst, Rect2D<f32>(20, 0, 40, 40));
    EXPECT_EQ(call.quads[2].dst, Rect2D<f32>(0, 48, 40, 40));
    EXPECT_EQ(call.quads[2].src, Rect2D<f32>(0, 0, 20, 20));
}

TEST_F(FontLayoutTest, BrokenDoubleByteCharactersNeverSwallowWhatFollows) {
    // A lead byte before a line feed, a tag or the end is a character of its own (without a
    // glyph: it advances by the fallback width).
    m_pFont->SetTagCallback(ColourTag);
    const Engine::DrawCall call = DrawOne("A\x82\nB\x82<FC#255000000>C\x82");
    ASSERT_EQ(call.quads.size(), 3u);
    EXPECT_EQ(call.quads[1].dst, Rect2D<f32>(0, 24, 20, 20));  // B on the second line
    EXPECT_EQ(call.quads[2].dst, Rect2D<f32>(20, 24, 20, 20));
    EXPECT_EQ(call.quads[2].color, cArgbColor(255, 0, 0, 255));
}

TEST_F(FontLayoutTest, TextsWaitInTheQueueUntilRenderDrawsThemOnTheCurrentTarget) {
    Engine::ITexture* rt = m_pRenderer->CreateRenderTarget(64, 64, 4);
    m_pFont->Begin(0);
    m_pFont->DrawText("A", 0, 0, kWhite, -1);
    m_pRenderer->FillRect({0, 0, 8, 8}, kWhite);  // drawn at once, beneath the text
    m_pFont->DrawTextEx("B", {5, 6}, kWhite, -1);
    m_pFont->End();
    m_pRenderer->SetRenderTarget(rt);
    m_pFont->Render();
    m_pFont->Render();  // the queue is empty after a Render
    m_pRenderer->ResetRenderTarget();
    EXPECT_EQ(PendingText(),
              "FillRect dst=(0,0,8,8) color=ffffffff\n"
              "SetRenderTarget rt1 64x64\n"
              "Text font=fixed at=(0,0) color=ffffffff max=-1 glyphs=1 \"A\"\n"
              "Text font=fixed at=(5,6) color=ffffffff max=-1 glyphs=1 \"B\"\n"
              "ResetRenderTarget\n");
    EXPECT_EQ(Engine::Headless::GetPendingCalls(m_pRenderer)[2].target.pointer, rt);
    rt->Release();
}

}  // namespace
