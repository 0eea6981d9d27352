// The dialog window: construction, the drag within the screen, focus on the background, the
// close button, notifications to the owner, forwarding by table index and its two layers.
#include <algorithm>
#include <cstring>

#include "DialogFixture.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"
#include "support/FatalCatcher.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// A layout of 300 × 200 with the caption "100%s", client offset (4, 24) and two push buttons
// in entries 1 and 2 at (20, 40) and (20, 80).
const char kTwoButtons[] =
    "100%s,300,200\r\n255,255,255,255\r\nclient,4,24\r\n"
    "PUSHBTN,1,,20,40,80,24\r\nPUSHBTN,2,,20,80,80,24\r\n";

// The cases share the fixture's window, owner and application. Each builds its window first, then
// feeds cursor states frame by frame, and last reads the window, the owner's log or the recorded
// draw calls. Cursor positions are screen coordinates while control rectangles are relative to the
// window, so a control at (20, 40) in a window at (100, 100) starts at (120, 140).
class DialogWindowTest : public DialogTest {
protected:
    // A plain 300 × 200 window at (100, 100) with a button in entry 1 at (20, 40, 80, 24).
    cDlgBtn* PlainWindowWithButton(u32 style = 0) {
        MakeWindow(style, 300, 200);
        // The id is the table index plus one, the same relation a layout produces, so index 1
        // carries id 2. Tests that compare ids in the owner's log depend on it.
        auto* button = new cDlgBtn(m_pOwner, 2);
        button->SetRect(20, 40, 80, 24);
        m_pWindow->AddControl(1, button);
        return button;
    }
};

TEST_F(DialogWindowTest, APlainWindowIsAtLeast32PixelsWithClientOffset20) {
    // Only the width is below the minimum: 20 is raised to 32 while 500 stays. Both layers must be
    // created from the raised size, which is why their textures are measured as well.
    MakeWindow(0, 20, 500);
    EXPECT_EQ(m_pWindow->GetSize(), cPointF(32, 500));
    EXPECT_EQ(*m_pWindow->GetClientOffset(), cPointF(20, 0));
    EXPECT_EQ(m_pWindow->GetType(), kDlgTypeWindow);
    EXPECT_EQ(m_pWindow->GetChild(), nullptr);
    EXPECT_EQ(m_pWindow->GetHoverId(), -1);
    Engine::Headless::TextureInfo info;
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(m_pWindow->GetLayerTexture(), info));
    EXPECT_TRUE(info.isRenderTarget);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 500);
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(m_pWindow->GetBackLayer(), info));
    EXPECT_EQ(info.width, 32);
}

TEST_F(DialogWindowTest, AMissingLayoutLeavesAnEmptyWindowAndALayoutFillsIt) {
    {
        // The capture has to begin before the constructor runs, because the failed read of the
        // layout is reported from there.
        testing::internal::CaptureStderr();
        cDlgWnd window(m_pOwner, 1, 0, 100, 100, "Sample.txt");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window.GetSize(), cPointF(10, 10)) << "the base size, not the arguments";
        EXPECT_EQ(window.GetChild(), nullptr);
        EXPECT_STREQ(window.GetCaption(), "");
        EXPECT_NE(errors.find("Dlg/Sample.txt"), std::string::npos) << errors;
        // Counting line breaks proves that the missing file is reported exactly once.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    // The arguments 10 × 10 differ from the layout's 300 × 200 on purpose, so the size check can
    // tell which of the two won.
    MakeWindow(cDlgWnd::kStyleCloseButton, 10, 10, kTwoButtons);
    EXPECT_STREQ(m_pWindow->GetCaption(), "100%s");
    EXPECT_EQ(m_pWindow->GetSize(), cPointF(300, 200)) << "the layout's size, not the arguments";
    EXPECT_EQ(*m_pWindow->GetClientOffset(), cPointF(4, 24));
    EXPECT_EQ(m_pWindow->GetControl(1)->GetId(), 2);
    EXPECT_EQ(m_pWindow->GetControl(2)->GetId(), 3);
    EXPECT_EQ(m_App.Files().currentFolder, "Dlg") << "and it stays the current folder";
}

TEST_F(DialogWindowTest, TheCloseButtonIsEntryZeroWithId1AppendedLast) {
    MakeWindow(cDlgWnd::kStyleCloseButton, 10, 10, kTwoButtons);
    cDialogBase* close = m_pWindow->GetControl(0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetId(), 1);
    EXPECT_EQ(close->GetType(), kDlgTypeButton);
    EXPECT_EQ(close->GetOrder(), 1);
    // With a width of 24, x = 268 puts the right edge at 292, which leaves 8 pixels to the
    // window's edge, the same as the gap at the top.
    EXPECT_EQ(close->GetPos(), cPointF(300 - 32, 8));
    EXPECT_EQ(close->GetSize(), cPointF(24, 24));
    EXPECT_EQ(close->GetText(0), std::string());
    // Table index and place in the child list are independent: the button sits in entry 0 but
    // comes after the layout's controls, so the first child is entry 1.
    EXPECT_EQ(close->GetNext(), nullptr) << "the last child";
    EXPECT_EQ(m_pWindow->GetChild(), m_pWindow->GetControl(1));

    // Relative to the window this is (280, 20), inside the button's box of 268 to 292 by 8 to 32.
    Run(Click(100 + 280, 100 + 20));
    EXPECT_EQ(m_pOwner->log, std::vector<Notice>({{77, 1, kDlgCodeClick, 0, 0}}));
    EXPECT_EQ(m_pWindow->IsOpen(), 1) << "the owner decides whether to close";
}

TEST_F(DialogWindowTest, ThePlainWindowHasNoCloseButton) {
    MakeWindow(0, 300, 200);
    EXPECT_EQ(m_pWindow->GetControl(0), nullptr);
}

TEST_F(DialogWindowTest, APressOnTheBackgroundReleasesFocusAndMarksAndStartsADrag) {
    cDlgBtn* button = PlainWindowWithButton();
    // Both marks are set directly, without a click, so the log holds nothing but what the press on
    // the background causes.
    button->SetFlags(kDlgSelected | kDlgFocused, true);
    // The button ends at (200, 164) on the screen, so (250, 250) hits the window's own background.
    Frame({250, 250, true});
    // Two marks are cleared but a single notice is sent. It comes from id 0 and carries the focus
    // flag as its value.
    EXPECT_EQ(m_pOwner->log, std::vector<Notice>({{77, 0, kDlgCodeFocus, s32(kDlgFocused), 0}}));
    EXPECT_EQ(button->GetFlags() & (kDlgSelected | kDlgFocused), 0u);
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgDragging);
}

TEST_F(DialogWindowTest, APressOnAControlStartsNoDrag) {
    PlainWindowWithButton();
    // The point lies inside the button, which covers 120 to 200 by 140 to 164. Holding for three
    // frames shows that the drag does not start late either.
    Run(Stay(150, 150, true, 3));
    EXPECT_FALSE(m_pWindow->GetFlags() & kDlgDragging);
    EXPECT_TRUE(m_pOwner->log.empty());
}

TEST_F(DialogWindowTest, ADragMovesByTheCursorsWayAndTurnsTheWidgetsHalfTransparent) {
    cDlgBtn* button = PlainWindowWithButton();
    Frame({250, 250, true});
    // The press before the loop only fixes the grip. Five steps of 20 pixels then carry the window
    // from x = 100 to x = 200.
    for (s32 step = 1; step <= 5; ++step) {
        Frame({250 + 20 * step, 250, true});
        // This reads the target of the fade, not its current value, so 128 is expected from the
        // first step on although the visible alpha takes longer to get there.
        EXPECT_EQ(button->GetFade().PackTarget().a, 128) << "step " << step;
        EXPECT_EQ(m_pWindow->GetFade().PackTarget().a, 128);
    }
    EXPECT_EQ(m_pWindow->GetPos(), cPointF(200, 100));
    Frame({350, 250, false});
    EXPECT_FALSE(m_pWindow->GetFlags() & kDlgDragging);
    // The drag ends in the frame of the release. A further frame at the same point shows that the
    // window stays put, and the opaque fade target is checked after it.
    Frame({350, 250, false});
    EXPECT_EQ(m_pWindow->GetPos(), cPointF(200, 100));
    EXPECT_EQ(button->GetFade().PackTarget().a, 255);
}

TEST_F(DialogWindowTest, AFixedWindowFadesButStays) {
    PlainWindowWithButton(cDlgWnd::kStyleFixed);
    // The cursor moves by (20, 10) while held, which would take a movable window to (120, 110).
    // The dragging flag is still set, since the fade depends on the drag and not on movement.
    Run(Stay(250, 250, true, 1) + Stay(270, 260, true, 3));
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgDragging);
    EXPECT_EQ(m_pWindow->GetPos(), cPointF(100, 100));
}

TEST_F(DialogWindowTest, ADragEndsWhenTheCursorLeavesThe800By600Screen) {
    MakeWindow(0, 300, 200, nullptr, {500, 100});
    // The window is gripped 100 pixels from its left edge, so a cursor at 790 puts it at 690.
    Run(Stay(600, 150, true, 1) + Stay(700, 150, true, 1) + Stay(790, 150, true, 1));
    EXPECT_EQ(m_pWindow->GetPos(), cPointF(690, 100));
    // A drag that went on would reach 710 and then 730. The second position shows that it is not
    // resumed while the button stays down.
    Run(Stay(810, 150, true, 1) + Stay(830, 150, true, 1));
    EXPECT_EQ(m_pWindow->GetPos(), cPointF(690, 100));
    EXPECT_FALSE(m_pWindow->GetFlags() & kDlgDragging);
}

TEST_F(DialogWindowTest, AWindowKeepsFivePixelsOnTheScreenOfItsMode) {
    struct Row {
        s32 mode;
        cPointF size, from, to;
    };
    // The far limit is the screen size less 5, such as 800 - 5 = 795 or 1080 - 5 = 1075. The near
    // limit is 5 less the window's size: 5 - 100 = -95, and 5 - 80 = -75 for the lower window.
    const Row rows[] = {
        {1, {100, 100}, {2000, 50}, {795, 50}},     {1, {100, 100}, {-300, 50}, {-95, 50}},
        {0, {100, 100}, {50, 900}, {50, 595}},      {4, {100, 80}, {50, -300}, {50, -75}},
        {2, {100, 100}, {2000, 2000}, {1595, 895}}, {3, {100, 100}, {2000, 2000}, {1915, 1075}},
    };
    MakeWindow(0, 100, 100);
    for (const Row& row : rows) {
        m_App.SetMode(row.mode);
        m_pWindow->SetRect(row.from.x, row.from.y, row.size.x, row.size.y);
        // The position is read after a frame, so the check covers the limit as it stands once the
        // window has been updated in the new mode.
        Frame({1, 1});
        EXPECT_EQ(m_pWindow->GetPos(), row.to) << "mode " << row.mode << " from " << row.from.x << "," << row.from.y;
    }
}

TEST_F(DialogWindowTest, IdMinusOneBecomesTheControlUnderTheCursor) {
    MakeWindow(0, 300, 300);
    for (s32 index = 1; index <= 4; ++index) {
        // The four buttons get ids 2 to 5 and start at y = 50, 100, 150 and 200.
        auto* button = new cDlgBtn(m_pOwner, index + 1);
        button->SetRect(20, f32(50 * index), 80, 24);
        m_pWindow->AddControl(index, button);
    }
    // Relative to the window the cursor is at (50, 205), inside the fourth button, so -1 is
    // replaced by id 5.
    Frame({150, 100 + 200 + 5});
    m_pWindow->OnNotify(-1, kDlgCodeEnter, 0, 0, 0.0f, 0.0f);
    // Here the cursor is at (150, 10) in the window, over no button, so -1 reaches the owner
    // unchanged. This time the code comes through the text processor, whose target is the window.
    Frame({250, 110});
    g_ImeProc.Finish();
    EXPECT_EQ(m_pOwner->log,
              std::vector<Notice>({{77, 5, kDlgCodeEnter, 0, 0}, {77, -1, kDlgCodeEnter, 0, 0}}));
}

TEST_F(DialogWindowTest, TheBlockedPointZeroZeroReachesNoControl) {
    // With the window at the screen's origin, window and screen coordinates are equal, and the
    // button covers the blocked point itself.
    MakeWindow(0, 300, 200, nullptr, {0, 0});
    auto* button = new cDlgBtn(m_pOwner, 2);
    button->SetRect(0, 0, 50, 50);
    m_pWindow->AddControl(1, button);
    EXPECT_FALSE(m_pWindow->AcceptsMouseAt(0, 0));
    EXPECT_TRUE(m_pWindow->AcceptsMouseAt(0, 1));
    Frame({0, 0});
    EXPECT_FALSE(button->GetFlags() & kDlgHover);
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgHover) << "the window itself is not blocked";
    Frame({1, 0});
    EXPECT_TRUE(button->GetFlags() & kDlgHover);
}

TEST_F(DialogWindowTest, TheControlApiGoesToTheControlOfTheTableIndex) {
    MakeWindow(0, 300, 300);
    auto* check = new cDlgChkBtn(m_pOwner, 2);
    m_pWindow->AddControl(1, check);
    auto* list = new cDlgList(m_pOwner, 3, 20, 4);
    list->SetRect(10, 60, 200, 148);
    m_pWindow->AddControl(2, list);

    // The first argument is the table index and not the id: index 1 reaches the control with id 2.
    m_pWindow->SetText(1, "abc");
    EXPECT_STREQ(check->GetText(0), "abc");
    EXPECT_STREQ(m_pWindow->GetText(1), "abc");
    m_pWindow->SetCheck(1, true);
    EXPECT_TRUE(m_pWindow->GetCheck(1));
    m_pWindow->SetSelection(2, 3);
    EXPECT_EQ(m_pWindow->GetSelection(2), 3);
    // The window's first argument picks the list, while the list's own first argument is 0, so the
    // same row button is named by two different pairs.
    EXPECT_EQ(m_pWindow->GetRowButton(2, 1), list->GetRowButton(0, 1));

    // The list and its rows do not share one setting: the list stops using the font while its four
    // row buttons use it.
    m_pWindow->SetUseFont(2, false);
    EXPECT_FALSE(list->IsUsingFont());
    for (s32 row = 0; row < 4; ++row) EXPECT_TRUE(list->GetRowButton(0, row)->IsUsingFont()) << row;
    m_pWindow->SetUseFont(1, true);
    EXPECT_TRUE(check->IsUsingFont());
}

TEST_F(DialogWindowTest, TheWindowPaintsItsCaptionOutlinedAndAsPlainText) {
    MakeWindow(cDlgWnd::kStyleCaption, 10, 10, kTwoButtons);
    // The calls are taken before any frame has run, because the caption is painted into the back
    // layer while the window is being built.
    const std::vector<DrawCall> prints = CallsOf(Engine::Headless::GetPendingCalls(Renderer()), DrawOp::PrintText);
    ASSERT_EQ(prints.size(), 5u);
    // Four prints one pixel above, below, left and right of (9, 9) form the outline. The white one
    // in the middle must come last, or the outline would cover it.
    const cPointF at[5] = {{9, 8}, {9, 10}, {8, 9}, {10, 9}, {9, 9}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(prints[i].position, at[i]) << i;
        // The percent sign must survive as it is. A caption used as a format string would look for
        // an argument that nobody passed.
        EXPECT_EQ(prints[i].text, "100%s");
        EXPECT_EQ(prints[i].colors[0], i < 4 ? cArgbColor(0, 0, 32, 255) : cArgbColor(255, 255, 255, 255));
        EXPECT_EQ(prints[i].target.pointer, m_pWindow->GetBackLayer());
    }
}

TEST_F(DialogWindowTest, TheWindowDrawsItsBackgroundThenTheControlsThenTheTextLayerTinted) {
    MakeWindow(0, 300, 200, kTwoButtons);
    m_pWindow->SetText(1, "OK");
    // The cursor is kept off the window, which ends at (400, 300), so no hover state affects the
    // drawing.
    Frame({700, 500});
    const std::vector<DrawCall>& calls = DrawFrame();
    const std::vector<DrawCall> sprites = CallsOf(calls, DrawOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].texture.pointer, m_pWindow->GetBackLayer());
    EXPECT_EQ(sprites[1].texture.pointer, m_pWindow->GetLayerTexture());
    for (const DrawCall& s : sprites) {
        EXPECT_EQ(s.dst, Rect2D<f32>(100, 100, 300, 200));
        EXPECT_EQ(s.src, Rect2D<f32>(0, 0, 300, 200));
        EXPECT_EQ(s.colors[0], cArgbColor(255, 255, 255, 255));
        EXPECT_EQ(s.blendMode, 1);
        EXPECT_EQ(s.target.label, "screen");
    }
    // The buttons' captions (the second one empty, as its layout line gives it) went into the
    // text layer between the two sprites.
    auto at = [&](const DrawCall& c) { return &c - calls.data(); };
    const std::vector<DrawCall> prints = CallsOf(calls, DrawOp::PrintText);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].text, "OK");
    // Positions are found by subtracting addresses, which works only for elements of the full list
    // and not for the filtered copies. The loop therefore walks the full list again.
    ptrdiff_t print = -1, first = -1, second = -1;
    for (const DrawCall& c : calls) {
        if (c.op == DrawOp::PrintText) print = at(c);
        // The first sprite fills one variable and the next fills the other. This needs exactly two
        // sprites, as asserted above.
        if (c.op == DrawOp::DrawSprite) (first < 0 ? first : second) = at(c);
    }
    EXPECT_LT(first, print);
    EXPECT_LT(print, second);

    // While dragged the tint's alpha falls toward half.
    Run(Stay(250, 250, true, 1) + Stay(260, 250, true, 12));
    // Twelve frames of dragging are enough for the fade to reach its target, so the drawn alpha is
    // 128 and not a value on the way.
    EXPECT_EQ(CallsOf(DrawFrame(), DrawOp::DrawSprite)[0].colors[0].a, 128);
}

TEST_F(DialogWindowTest, TerminateOnAClosedWindowStillRemovesEveryControl) {
    MakeWindow(cDlgWnd::kStyleCloseButton, 10, 10, kTwoButtons);
    m_pWindow->Close();
    EXPECT_EQ(m_pWindow->Update(), 0);
    // The controls are still there after the update, so Terminate has to remove them itself.
    EXPECT_NE(m_pWindow->GetChild(), nullptr) << "a closed window's own update walks nothing";
    m_pWindow->Terminate();
    EXPECT_EQ(m_pWindow->GetChild(), nullptr);
    // Every slot is checked, including entry 0 with the close button and the slots that were never
    // filled.
    for (s32 i = 0; i < cDlgWnd::kControlSlots; ++i) EXPECT_EQ(m_pWindow->GetControl(i), nullptr) << i;
}

TEST_F(DialogWindowTest, AClosedControlLeavesTheTableAndTheTree) {
    MakeWindow(0, 10, 10, kTwoButtons);
    cDialogBase* second = m_pWindow->GetControl(2);
    m_pWindow->GetControl(1)->Close();
    // Closing only marks the control. The frame afterwards takes it out of both the table and the
    // child list.
    Frame({0, 0});
    EXPECT_EQ(m_pWindow->GetControl(1), nullptr);
    EXPECT_EQ(m_pWindow->GetChild(), second);
}

TEST_F(DialogWindowTest, TheNewestWindowIsTheProcessorsTargetUntilItGoes) {
    MakeWindow(0, 100, 100);
    EXPECT_EQ(ImeProc::GetTargetDialog(), m_pWindow);
    auto* second = new cDlgWnd(m_pOwner, 2, 0, 50, 50, "");
    EXPECT_EQ(ImeProc::GetTargetDialog(), second);
    EXPECT_EQ(m_pWindow->GetImeProc(), &g_ImeProc);
    second->Release();
    // The target is not handed back to the older window, although that one is still open.
    EXPECT_EQ(ImeProc::GetTargetDialog(), nullptr);
    g_ImeProc.Finish();
    EXPECT_TRUE(m_pOwner->log.empty()) << "a window that has gone receives no code 12";
}

}  // namespace
