// Static text: painted only when due, erasing the area of the text before it at 14 pixels a
// byte, then printing unclipped, black with the system font or white with the main font.
#include "DialogFixture.h"
#include "Dlg/cDlgText.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

class DialogTextTest : public DialogTest {
protected:
    cDlgText* WindowWithText() {
        MakeWindow(0, 300, 200);
        auto* text = new cDlgText(m_pOwner, 2);
        // The fractions show which drawing cuts the position to whole pixels: the erasing and the
        // system font use (12, 30), the main font keeps (12.9, 30.5).
        text->SetRect(12.9f, 30.5f, 10, 10);
        m_pWindow->AddControl(1, text);
        DrawFrame();
        return text;
    }

    // The erased rectangle and the printed text of one draw.
    void ExpectPaint(const std::vector<DrawCall>& calls, const Rect2D<s32>& erased, const std::string& text) {
        const std::vector<DrawCall> clears = CallsOf(calls, DrawOp::Clear);
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_TRUE(clears[0].hasClip);
        // The rectangle is in the window's layer, so the window's own (100, 100) isn't added.
        EXPECT_EQ(clears[0].clip, erased);
        EXPECT_EQ(clears[0].target.pointer, m_pWindow->GetLayerTexture());
        const std::vector<DrawCall> prints = CallsOf(calls, DrawOp::PrintText);
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].text, text);
        EXPECT_FALSE(prints[0].hasClip) << "the text itself is not clipped";
        EXPECT_EQ(prints[0].position, cPointF(12, 30));
        EXPECT_EQ(prints[0].colors[0], cArgbColor(0, 0, 0, 255));
    }
};

TEST_F(DialogTextTest, EachNewTextErasesTheAreaOfTheOneBefore) {
    cDlgText* text = WindowWithText();
    text->SetText(0, "");
    ExpectPaint(DrawFrame(), Rect2D<s32>(12, 30, 0, 14), "");
    text->SetText(0, "0123456789");
    // The width comes from the text painted before, not from the new one: the ten digits still
    // erase 0 pixels, "abc" after them erases 10 * 14 = 140, and the next text 3 * 14 = 42.
    ExpectPaint(DrawFrame(), Rect2D<s32>(12, 30, 0, 14), "0123456789");
    text->SetText(0, "abc");
    ExpectPaint(DrawFrame(), Rect2D<s32>(12, 30, 140, 14), "abc");
    // Setting the same text again still causes a repaint.
    text->SetText(0, "abc");
    ExpectPaint(DrawFrame(), Rect2D<s32>(12, 30, 42, 14), "abc");
    EXPECT_STREQ(text->GetText(0), "abc");
}

TEST_F(DialogTextTest, NothingIsPaintedAtRest) {
    cDlgText* text = WindowWithText();
    text->SetText(0, "label");
    // The paint caused by SetText has to be over before the frame that is checked.
    Settle();
    const std::vector<DrawCall>& calls = DrawFrame();
    EXPECT_TRUE(CallsOf(calls, DrawOp::PrintText).empty());
    EXPECT_TRUE(CallsOf(calls, DrawOp::Clear).empty());
}

TEST_F(DialogTextTest, WithTheFontTheTextIsWhite) {
    cDlgText* text = WindowWithText();
    text->SetUseFont(0, true);
    text->SetText(0, "日本語");
    const std::vector<DrawCall>& calls = DrawFrame();
    const std::vector<DrawCall> texts = CallsOf(calls, DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "日本語");
    EXPECT_EQ(texts[0].colors[0], cArgbColor(255, 255, 255, 255));
    EXPECT_EQ(texts[0].position, cPointF(12.9f, 30.5f));
    EXPECT_TRUE(CallsOf(calls, DrawOp::PrintText).empty());
}

TEST_F(DialogTextTest, ASuspendedTextNeitherUpdatesNorDraws) {
    cDlgText* text = WindowWithText();
    text->SetText(0, "x");
    text->Suspend();
    EXPECT_EQ(text->Update(), 1);
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::PrintText).empty());
    // The request made by SetText outlives the skipped draw, so the text is still due for
    // painting.
    EXPECT_TRUE(text->IsRedrawPending());
}

}  // namespace
