// Push and check buttons: clicks, auto-repeat of the list parts, double clicks, the check's
// toggle, suspension, and how a caption is painted into the window's text layer.
#include "DialogFixture.h"
#include "Dlg/cDlgBtn.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// The button sits at (20, 40, 80, 24) in a window at (100, 100): its middle is (150, 150).
constexpr s32 kOverX = 150, kOverY = 150;
// Off the window, where a press starts no drag.
constexpr s32 kAwayX = 700, kAwayY = 500;

class DialogButtonTest : public DialogTest {
protected:
    // Works for any button type that is built from an owner and an id, so push and check buttons
    // share one place and one id.
    template <class Button = cDlgBtn>
    Button* WindowWithButton() {
        MakeWindow(0, 300, 200);
        auto* button = new Button(m_pOwner, 2);
        button->SetRect(20, 40, 80, 24);
        m_pWindow->AddControl(1, button);
        DrawFrame();  // the window's own painting of its layers
        return button;
    }

    // A button of a list part's type inside a stand-in list that records what it hears.
    cDlgBtn* PartInList(s32 type) {
        MakeWindow(0, 300, 200);
        m_pList = new RecordingWidget(m_pOwner, kDlgTypeList);
        m_pList->SetRect(0, 0, 300, 200);
        m_pWindow->AddControl(1, m_pList);
        auto* part = new cDlgBtn(m_pOwner, 9);
        // One class plays every part: the type decides whether it repeats, pages, drags or reports
        // double clicks.
        part->SetType(type);
        part->SetRect(20, 40, 80, 24);
        // Added to the list and not to the window, because the parent is the one that hears the
        // part.
        m_pList->AddChild(part, false);
        return part;
    }

    // The frames (counted from 0) in which the list heard `code`.
    std::vector<s32> FramesOf(const std::vector<MouseStep>& steps, s32 code) {
        std::vector<s32> frames;
        for (size_t i = 0; i < steps.size(); ++i) {
            // Entries from this index on are new in this frame. A frame that reports the code
            // twice is listed twice, so doubled notices do not go unseen.
            const size_t before = m_pList->log.size();
            Frame(steps[i]);
            for (size_t k = before; k < m_pList->log.size(); ++k) {
                if (m_pList->log[k].code == code) frames.push_back(s32(i));
            }
        }
        return frames;
    }

    // Set by PartInList, which has to run before FramesOf or any look at the list's log.
    RecordingWidget* m_pList = nullptr;
};

TEST_F(DialogButtonTest, AClickIsReportedOnceOnTheReleaseOverTheButton) {
    struct Row {
        const char* what;
        std::vector<MouseStep> steps;
        size_t clicks;
    };
    // A click is hover and release in the same frame. Where the press began does not count:
    // pressed at (700, 500) and released over the button gives one click, the reverse gives none.
    const Row rows[] = {
        {"press and release over it", Stay(kOverX, kOverY, true, 3) + Stay(kOverX, kOverY, false, 2), 1},
        {"press, leave, release outside", Stay(kOverX, kOverY, true, 2) + Stay(kAwayX, kAwayY, true, 1) +
                                              Stay(kAwayX, kAwayY, false, 1), 0},
        {"press elsewhere, release over it", Stay(kAwayX, kAwayY, true, 2) + Stay(kOverX, kOverY, true, 1) +
                                                 Stay(kOverX, kOverY, false, 1), 1},
        {"hover only", Stay(kOverX, kOverY, false, 3), 0},
    };
    for (const Row& row : rows) {
        WindowWithButton();
        Run(row.steps);
        // The notice carries the window's id 77, the button's id 2, the code and two values, which
        // are 0 for a plain click.
        const Notice click{77, 2, kDlgCodeClick, 0, 0};
        EXPECT_EQ(m_pOwner->log, std::vector<Notice>(row.clicks, click)) << row.what;
        // The window goes while the button still has the flags of the last frame, which must not
        // send the click a second time.
        m_pWindow->Terminate();
        m_pWindow->Release();
        m_pWindow = nullptr;
        EXPECT_EQ(m_pOwner->log.size(), row.clicks) << "closing in the frame of the click repeats nothing";
        // The log belongs to the owner scene and outlives the window, so it is emptied for the
        // next row.
        m_pOwner->log.clear();
    }
}

TEST_F(DialogButtonTest, TheClickIsSentOnTheReleaseFrameWithTheMouseTakenBit) {
    WindowWithButton();
    Frame({kOverX, kOverY, true});
    EXPECT_TRUE(m_pOwner->log.empty());
    Frame({kOverX, kOverY, false});
    EXPECT_EQ(m_pOwner->log.size(), 1u);
    // The bit tells that a control has used the mouse in this frame. It has to be gone one frame
    // later, or the window would go on treating the mouse as taken.
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgMouseTaken);
    Frame({kOverX, kOverY, false});
    EXPECT_FALSE(m_pWindow->GetFlags() & kDlgMouseTaken) << "cleared by the window's next update";
}

TEST_F(DialogButtonTest, AHeldArrowRepeatsAfter30FramesThenEverySecondFrameAndClicksOnRelease) {
    cDlgBtn* arrow = PartInList(kDlgTypeListArrow);
    // The 37 held frames are 0 to 36 and the release is frame 37. Repeats fall on 30, 32, 34 and
    // 36, and the release adds its own click at 37.
    const std::vector<s32> frames =
        FramesOf(Stay(kOverX, kOverY, true, 37) + Stay(kOverX, kOverY, false, 1), kDlgCodeClick);
    EXPECT_EQ(frames, std::vector<s32>({30, 32, 34, 36, 37}));
    // The notice names the part by its own id, so a list can tell one arrow from the other.
    EXPECT_EQ(m_pList->log[0].control, arrow->GetId());
    EXPECT_TRUE(m_pList->GetFlags() & kDlgMouseTaken) << "the part marks the list";
}

TEST_F(DialogButtonTest, AHeldArrowStopsRepeatingOffTheButton) {
    PartInList(kDlgTypeListArrow);
    // Frames 0 to 30 are over the arrow, 31 to 36 away, 37 back. The wait goes on while the cursor
    // is away, so the return reports at once and does not begin another 30 frames.
    const std::vector<s32> frames =
        FramesOf(Stay(kOverX, kOverY, true, 31) + Stay(kAwayX, kAwayY, true, 6) + Stay(kOverX, kOverY, true, 1),
                 kDlgCodeClick);
    EXPECT_EQ(frames, std::vector<s32>({30, 37})) << "back over it, the timer has run out";
}

TEST_F(DialogButtonTest, AHeldTrackPagesOnThePressThenRepeatsAndIsSilentOnRelease) {
    PartInList(kDlgTypeListTrack);
    const auto steps = Stay(kOverX, kOverY, true, 35) + Stay(kOverX, kOverY, false, 1);
    // Frame 0 is the press itself, which an arrow leaves silent. The repeats follow the arrow's
    // rhythm, and frame 35, the release, adds nothing.
    EXPECT_EQ(FramesOf(steps, kDlgCodeTrack), std::vector<s32>({0, 30, 32, 34}));
    // This counts the notices of all codes, so a click beside the four track notices would be
    // noticed.
    EXPECT_EQ(m_pList->log.size(), 4u) << "no click to the list";
    EXPECT_TRUE(m_pOwner->log.empty()) << "and none with the track's id to the window";
}

TEST_F(DialogButtonTest, ARowReportsItsClickAndADoubleClickWithoutAClickInThatFrame) {
    PartInList(kDlgTypeListRow);
    // Frame 0 presses, 1 releases, 2 presses again, 3 releases. The double click comes with the
    // second press, and the second release is still reported as a click.
    const auto steps = Click(kOverX, kOverY) + Stay(kOverX, kOverY, true, 1) + Stay(kOverX, kOverY, false, 1);
    for (size_t i = 0; i < steps.size(); ++i) {
        const size_t before = m_pList->log.size();
        Frame(steps[i]);
        std::vector<s32> codes;
        for (size_t k = before; k < m_pList->log.size(); ++k) codes.push_back(m_pList->log[k].code);
        // Holds one entry per frame, so a change to the steps above needs a matching entry here.
        const std::vector<s32> expected[] = {{}, {kDlgCodeClick}, {kDlgCodeDoubleClick}, {kDlgCodeClick}};
        EXPECT_EQ(codes, expected[i]) << "frame " << i;
    }
    EXPECT_TRUE(m_pOwner->log.empty());
}

TEST_F(DialogButtonTest, AHeldRowDoesNotRepeat) {
    PartInList(kDlgTypeListRow);
    // Held in frames 0 to 39 and released in frame 40: the release gives the only click.
    EXPECT_EQ(FramesOf(Stay(kOverX, kOverY, true, 40) + Stay(kOverX, kOverY, false, 1), kDlgCodeClick),
              std::vector<s32>({40}));
}

TEST_F(DialogButtonTest, TheThumbReportsItsDragEvenOffTheThumbUntilTheRelease) {
    cDlgBtn* thumb = PartInList(kDlgTypeListThumb);
    // Six frames: 0 and 1 over the thumb, 2 and 3 away but still held, 4 released, 5 pressed away
    // from the thumb.
    const auto steps = Stay(kOverX, kOverY, true, 2) + Stay(kAwayX, kAwayY, true, 2) + Stay(kAwayX, kAwayY, false, 1) +
                       Stay(kAwayX, kAwayY, true, 1);
    std::vector<std::vector<s32>> heard;
    for (const MouseStep& step : steps) {
        const size_t before = m_pList->log.size();
        Frame(step);
        std::vector<s32> codes;
        for (size_t k = before; k < m_pList->log.size(); ++k) codes.push_back(m_pList->log[k].code);
        heard.push_back(codes);
    }
    // The press gives a click and the first drag notice together. The release frame is silent, and
    // the press in frame 5 starts no drag because the cursor is not on the thumb.
    const std::vector<std::vector<s32>> expected = {{kDlgCodeClick, kDlgCodeThumbDrag}, {kDlgCodeThumbDrag},
                                                    {kDlgCodeThumbDrag}, {kDlgCodeThumbDrag}, {}, {}};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(thumb->IsDragging());
}

TEST_F(DialogButtonTest, ACheckButtonTogglesOnEachPressAndReportsTheNewState) {
    auto* check = WindowWithButton<cDlgChkBtn>();
    Run(Click(kOverX, kOverY));
    EXPECT_TRUE(check->GetCheck(0));
    // The long hold toggles once, to off, and the following click toggles once more, to on. With
    // the first click that makes the three notices 1, 0, 1.
    Run(Stay(kOverX, kOverY, true, 40) + Stay(kOverX, kOverY, false, 1) + Click(kOverX, kOverY));
    EXPECT_TRUE(check->GetCheck(0)) << "held and double-clicked: only the presses count";
    EXPECT_EQ(m_pOwner->log,
              std::vector<Notice>({{77, 2, kDlgCodeCheck, 1, 0}, {77, 2, kDlgCodeCheck, 0, 0},
                                   {77, 2, kDlgCodeCheck, 1, 0}}));
}

TEST_F(DialogButtonTest, ACheckTogglesOnThePressNotOnTheRelease) {
    auto* check = WindowWithButton<cDlgChkBtn>();
    Frame({kOverX, kOverY, true});
    EXPECT_EQ(m_pOwner->log.size(), 1u);
    EXPECT_TRUE(check->GetCheck(0));
    DrawFrame();
    // A check set by code changes the state at once but asks for no repaint; the changed target
    // colour makes the fade ask on a later update.
    check->SetCheck(0, false);
    EXPECT_FALSE(check->IsRedrawPending()) << "SetCheck leaves the repaint to the fade";
}

TEST_F(DialogButtonTest, ASuspendedButtonNeitherReportsNorDrawsButStaysOpen) {
    cDlgBtn* button = WindowWithButton();
    button->SetText(0, "OK");
    button->Suspend();
    // The update of a suspended button still returns 1, the same answer as a running one: it is
    // paused, not closed.
    EXPECT_EQ(button->Update(), 1);
    Run(Click(kOverX, kOverY));
    // Not updated, it is not under the cursor either: the press falls on the window's background.
    EXPECT_EQ(m_pOwner->log, std::vector<Notice>({{77, 0, kDlgCodeFocus, s32(kDlgFocused), 0}}));
    // The caption was set and has not been painted yet, so only the suspension can keep it from
    // being printed.
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::PrintText).empty());
    auto* check = new cDlgChkBtn(m_pOwner, 3);
    check->SetRect(20, 100, 80, 24);
    m_pWindow->AddControl(2, check);
    check->Suspend();
    // The frames away from the window let the last click's flags fade out first. (150, 210) is
    // then inside the check button, which covers y 200 to 223.
    Run(Stay(kAwayX, kAwayY, false, 3) + Click(kOverX, 210));
    EXPECT_FALSE(check->GetCheck(0));
}

// ---- painting ----

TEST_F(DialogButtonTest, ARepaintClearsTheOwnRectangleAndPrintsTheCaptionAsItStands) {
    cDlgBtn* button = WindowWithButton();
    // Fractions are cut off, not rounded: 20.7 becomes 20 and 80.9 becomes 80 in the clip
    // rectangle. The caption stands 4 pixels further in, at (24, 44).
    button->SetRect(20.7f, 40.2f, 80.9f, 24.5f);
    // The text must be printed as data. Used as a format string, %s would read an argument that
    // nobody passed.
    button->SetText(0, "100%s");
    const std::vector<DrawCall>& calls = DrawFrame();
    const std::vector<DrawCall> clears = CallsOf(calls, DrawOp::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_TRUE(clears[0].hasClip);
    EXPECT_EQ(clears[0].clip, Rect2D<s32>(20, 40, 80, 24));
    EXPECT_EQ(clears[0].colors[0], cArgbColor(0u));
    // Clearing and printing both go to the window's layer, which keeps the picture between frames.
    // The clip keeps the clear from wiping the neighbours on the same layer.
    EXPECT_EQ(clears[0].target.pointer, m_pWindow->GetLayerTexture());
    const std::vector<DrawCall> prints = CallsOf(calls, DrawOp::PrintText);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, "100%s");
    EXPECT_EQ(prints[0].position, cPointF(24, 44));
    EXPECT_EQ(prints[0].colors[0], cArgbColor(0, 0, 0, 255));
    EXPECT_EQ(prints[0].target.pointer, m_pWindow->GetLayerTexture());
    EXPECT_FALSE(button->IsRedrawPending());
    // The render target is back on the screen afterwards; whatever is drawn next would otherwise
    // land in the layer.
    EXPECT_EQ(Engine::Headless::GetRendererState(Renderer()).target.label, "screen");
}

TEST_F(DialogButtonTest, NothingIsPaintedAtRest) {
    cDlgBtn* button = WindowWithButton();
    button->SetText(0, "OK");
    // Once the fade rests nothing asks for a repaint, and the layer still holds the caption from
    // before.
    Settle();
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::PrintText).empty());
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::Clear).empty());
}

TEST_F(DialogButtonTest, HoverRepaintsTheCaptionInItsOwnColourWhileTheFadeMoves) {
    cDlgBtn* button = WindowWithButton();
    button->SetText(0, "OK");
    Settle();
    size_t repaints = 0;
    for (int i = 0; i < 15; ++i) {
        Frame({kOverX, kOverY});
        for (const DrawCall& c : CallsOf(DrawFrame(), DrawOp::PrintText)) {
            EXPECT_EQ(c.colors[0], cArgbColor(0, 0, 0, 255)) << "state colours only drive the fade";
            ++repaints;
        }
    }
    // Bounds and not an exact count: several frames must repaint, and the last of the 15 must not,
    // whatever the precise size of a fade step.
    EXPECT_GT(repaints, 2u);
    EXPECT_LT(repaints, 15u) << "the fade settles";
}

TEST_F(DialogButtonTest, WithTheFontTheCaptionIsCentredAndBlackBecomesWhite) {
    cDlgBtn* button = WindowWithButton();
    // Moves the caption from the PrintText call to the Text call, so the test filters for the
    // other operation.
    button->SetUseFont(0, true);
    button->SetText(0, "OK");
    const std::vector<DrawCall> texts = CallsOf(DrawFrame(), DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "OK");
    EXPECT_EQ(texts[0].colors[0], cArgbColor(255, 255, 255, 255));
    // The middle of the button is (20 + 40, 40 + 12) = (60, 52) within the window; half the
    // measured size is taken off to get the upper left corner.
    const cPointF size = m_App.GetFont()->MeasureText("OK");
    EXPECT_EQ(texts[0].position, cPointF(20 + 40 - size.x / 2, 40 + 12 - size.y / 2));
    EXPECT_EQ(texts[0].target.pointer, m_pWindow->GetLayerTexture());
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::PrintText).empty());
}

TEST_F(DialogButtonTest, ACheckedCaptionIsBlueInBothTextModes) {
    auto* check = WindowWithButton<cDlgChkBtn>();
    check->SetText(0, "ON");
    check->SetCheck(0, true);
    std::vector<DrawCall> prints = CallsOf(DrawFrame(), DrawOp::PrintText);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].colors[0], cArgbColor(0, 0, 255, 255));
    check->SetUseFont(0, true);
    // The first drawing has used up the pending repaint, so the second text mode needs a request
    // of its own to become visible.
    check->RequestRedraw();
    const std::vector<DrawCall> texts = CallsOf(DrawFrame(), DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Only black is swapped for white with the font; the blue of a checked button comes through
    // unchanged.
    EXPECT_EQ(texts[0].colors[0], cArgbColor(0, 0, 255, 255));
}

}  // namespace
