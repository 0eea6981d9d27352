// The edit box: focus by a press, the text mirrored from the processor, number boxes that parse,
// clamp, reformat and report their changes, the wheel, the caret's place and blink, and the
// composition and candidates drawn beside the box and cleared when they go.
#include <cstring>
#include <string>

#include "DialogFixture.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDlgEdit.h"
#include "Dlg/cDlgText.h"
#include "Platform/Ime.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// Drives one edit box together with the global text processor. Keys go to the processor, and a
// focused box copies the processor's text on its next update, so each key needs a frame behind it
// before the box can be checked. A number box then parses the text, limits and reformats it, and
// reports the value to the owner scene's log. The processor and the platform's input state are
// shared by all tests, so the fixture resets the platform state around each one, and a press loads
// the box's text into the processor.
constexpr u32 kInt = cDlgEdit::kStyleValue;
// With this style typed numbers are held to the range. Without it they are not: the boxes below
// with a range of 0 to 0 accept 12 and −5.
constexpr u32 kIntMax = cDlgEdit::kStyleValue | cDlgEdit::kStyleMax;
constexpr u32 kFloat = cDlgEdit::kStyleValue | cDlgEdit::kStyleFloat;

// The box sits at (20, 40, 100, 22) in a window at (100, 100): (130, 150) is over it.
class DialogEditTest : public DialogTest {
protected:
    // The state is global, so it is reset before the test as well as after it: an open composition
    // must not leak either way.
    DialogEditTest() { Platform::GetImeState().Reset(); }
    ~DialogEditTest() override { Platform::GetImeState().Reset(); }

    // The maximum comes before the minimum, here and in the range setters. Float boxes have a
    // range of their own, so the style decides which setter is called.
    cDlgEdit* MakeBox(u32 style, s32 max = 0, s32 min = 0) {
        MakeWindow(0, 400, 300);
        m_pBox = new cDlgEdit(m_pOwner, 2, 8, style);
        m_pBox->SetRect(20, 40, 100, 22);
        if (style & cDlgEdit::kStyleFloat) {
            m_pBox->SetRangeF(0, f32(max), f32(min));
        } else {
            m_pBox->SetRange(0, max, min);
        }
        m_pWindow->AddControl(1, m_pBox);
        return m_pBox;
    }
    void Focus() { Run(Click(130, 150)); }
    // One key typed, then a frame for the box to follow it.
    void Type(s32 virtualKey) {
        // The key reaches only the processor. In the frame that follows, the cursor is at (300,
        // 350), on the window but off the box, so hovering plays no part.
        g_ImeProc.OnKeyDown(virtualKey);
        Frame({300, 350});
    }
    std::vector<Notice> Codes(s32 code) const {
        std::vector<Notice> out;
        for (const Notice& n : m_pOwner->log) {
            if (n.code == code) out.push_back(n);
        }
        return out;
    }

    cDlgEdit* m_pBox = nullptr;
};

TEST_F(DialogEditTest, APressFocusesTheBoxAndLoadsTheProcessorWithItsText) {
    MakeBox(0);
    m_pBox->SetText(0, "ab");
    Focus();
    EXPECT_TRUE(m_pBox->GetFlags() & kDlgFocused);
    EXPECT_EQ(m_pOwner->log.front(), (Notice{77, 2, kDlgCodeFocus, 0x40000, 0}));
    EXPECT_STREQ(g_ImeProc.GetText(), "ab");
    // Taking the focus puts the caret behind the loaded text, so typing continues at its end.
    EXPECT_EQ(g_ImeProc.GetCaret(), 2);
    Type('C');
    EXPECT_STREQ(m_pBox->GetText(0), "abc");
    // Three characters of 7 pixels each: 3 × 7 = 21.
    EXPECT_EQ(m_pBox->GetCaretOffset().x, 21.0f);
    g_ImeProc.InsertText("漢", 2);
    Frame({300, 350});
    // The new character counts as two bytes: 5 × 7 − 1 = 34.
    EXPECT_EQ(m_pBox->GetCaretOffset().x, 7.0f * 5 - 1) << "one less for the double-byte character";
    EXPECT_TRUE(Codes(kDlgCodeValue).empty()) << "a text box reports no values";

    // A press on the background takes the focus away; the text stays.
    Run(Click(300, 350));
    // The box has already copied the text on earlier updates, so losing the processor costs
    // nothing.
    EXPECT_FALSE(m_pBox->GetFlags() & kDlgFocused);
    EXPECT_STREQ(m_pBox->GetText(0), "abc漢");
}

TEST_F(DialogEditTest, TheBoxKeeps255BytesCutAtAWholeCharacter) {
    MakeBox(0);
    Focus();
    // 254 + 2 = 256 bytes would leave half a character in byte 255. The whole character is
    // dropped, and with it what follows.
    const std::string text = std::string(254, 'x') + "漢字";
    g_ImeProc.InsertText(text.c_str(), s32(text.size()));
    Frame({300, 350});
    EXPECT_EQ(std::strlen(m_pBox->GetText(0)), 254u);
    // Here 253 + 2 = 255 fits exactly, so the character stays. SetText obeys the same limit as
    // typed text.
    m_pBox->SetText(0, (std::string(253, 'y') + "字").c_str());
    EXPECT_EQ(std::strlen(m_pBox->GetText(0)), 255u);
}

// The expected notices end in the new and the old value: whole numbers in the first pair, floats
// in the second. {12, 1} means the value went from 1 to 12.
struct EditCase {
    const char* name;
    u32 style;
    s32 max, min;
    std::vector<s32> keys;  // typed one a frame after the box took the focus
    const char* text;       // the text at the end
    std::vector<Notice> values;  // every code 10, in order (window 77, control 2)
};

TEST_F(DialogEditTest, NumberBoxesParseClampReformatAndReport) {
    // A notice follows a changed text, not only a changed number: the minus typed behind 0 reports
    // 0 and 0, and the last notice of "-5." reports −5 and −5. In the clamping case 2 and then 5
    // make 25, which is cut to 10 and reported as 10 after 2.
    const EditCase cases[] = {
        {"letters are lost", kInt, 0, 0, {'1', '2', 'A'}, "12",
         {{77, 2, 10, 0, 0}, {77, 2, 10, 1, 0}, {77, 2, 10, 12, 1}}},
        {"a minus behind 0, then 5", kInt, 0, 0, {189, '5'}, "-5",
         {{77, 2, 10, 0, 0}, {77, 2, 10, 0, 0}, {77, 2, 10, -5, 0}}},
        {"a minus behind 5 is lost", kInt, 0, 0, {'5', 189}, "5", {{77, 2, 10, 0, 0}, {77, 2, 10, 5, 0}}},
        {"clamped to the maximum", kIntMax, 10, 0, {'2', '5'}, "10",
         {{77, 2, 10, 0, 0}, {77, 2, 10, 2, 0}, {77, 2, 10, 10, 2}}},
        {"a new box shows its minimum", kIntMax, 99, 3, {}, "3", {{77, 2, 10, 3, 0}}},
        {"a float box takes a minus", kFloat, 0, 0, {'5', 189}, "-5.",
         {{77, 2, 10, 0, 0}, {77, 2, 10, 0, 0, 5, 0}, {77, 2, 10, 0, 0, -5, 5}, {77, 2, 10, 0, 0, -5, -5}}},
        {"a float keeps its typed decimals", kFloat, 0, 0, {'1', 190, '5', '0'}, "1.5",
         {{77, 2, 10, 0, 0}, {77, 2, 10, 0, 0, 1, 0}, {77, 2, 10, 0, 0, 1, 1}, {77, 2, 10, 0, 0, 1.5f, 1}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBox(c.style, c.max, c.min);
        // The new box formats and reports its start value in this frame, so it is done before the
        // focus hands the text to the processor. It is the first notice of each case.
        Frame({300, 350});
        Focus();
        for (s32 key : c.keys) Type(key);
        Frame({300, 350});
        EXPECT_STREQ(m_pBox->GetText(0), c.text);
        EXPECT_EQ(Codes(kDlgCodeValue), c.values);
        EXPECT_EQ(g_ImeProc.GetCaret(), s32(std::strlen(c.text))) << "a number box's caret is at the end";
        // Each case needs a fresh box and an empty log, since the notices are compared as a whole.
        m_pWindow->Terminate();
        m_pWindow->Release();
        m_pWindow = nullptr;
        m_pOwner->log.clear();
    }
}

TEST_F(DialogEditTest, TheWheelStepsByOneOrAThousandthWithinTheLimits) {
    MakeBox(kInt, 5, -5);
    Focus();
    // One notch is 120: the two frames give 1 + 2 notches, so 0 becomes 3.
    Run({{300, 350, false, 120}, {300, 350, false, 240}});
    EXPECT_STREQ(m_pBox->GetText(0), "3");
    // Ten notches would give 13. The wheel keeps to the range even though this style leaves typed
    // numbers unlimited.
    Run({{300, 350, false, 1200}});
    EXPECT_STREQ(m_pBox->GetText(0), "5") << "clamped without PS_MAX";
    // −119 / 120 is 0 in whole numbers, so the value stays.
    Run({{300, 350, false, -119}});
    EXPECT_STREQ(m_pBox->GetText(0), "5") << "less than a notch truncates to nothing";
    m_pWindow->Terminate();
    m_pWindow->Release();

    MakeBox(kFloat, 3, 0);
    Frame({300, 350});
    // Set before the press, because the focus copies the text into the processor and the wheel
    // starts from there.
    m_pBox->SetValueF(0, 2.0f);
    Focus();
    Run({{300, 350, false, 120}});
    EXPECT_STREQ(m_pBox->GetText(0), "2.001");
    EXPECT_NEAR(m_pBox->GetValueF(0), 2.001f, 1e-6);
    // 5000 notches are 5.0, which would pass the maximum of 3. The text of a focused float box
    // keeps the point, hence "3."
    Run({{300, 350, false, 120 * 5000}});
    EXPECT_STREQ(m_pBox->GetText(0), "3.");
}

TEST_F(DialogEditTest, SetValueFormatsAndReportsAChangedText) {
    MakeBox(kFloat, 100, -100);
    Frame({300, 350});
    // Drops the notice of the start value, so that the comparison further down sees only what
    // SetValueF sends.
    m_pOwner->log.clear();
    m_pBox->SetValueF(0, 2.5f);
    EXPECT_STREQ(m_pBox->GetText(0), "2.5");
    // SetText sends no notice, but the next change reports 7 as the old value, because it is read
    // from the text.
    m_pBox->SetText(0, "7");
    m_pBox->SetValueF(0, 3.0f);
    EXPECT_STREQ(m_pBox->GetText(0), "3");
    // "3." already stands for 3, so the text is left as it was typed and nothing is reported. The
    // same holds for "-5" below.
    m_pBox->SetText(0, "3.");
    m_pBox->SetValueF(0, 3.0f);
    EXPECT_STREQ(m_pBox->GetText(0), "3.");
    m_pBox->SetText(0, "-5");
    m_pBox->SetValueF(0, -5.0f);
    EXPECT_STREQ(m_pBox->GetText(0), "-5");
    m_pBox->SetText(0, "-5-");
    // Called with false, the format keeps three decimals, where the values set above lost their
    // trailing zeros.
    m_pBox->FormatFloat(false);
    EXPECT_STREQ(m_pBox->GetText(0), "-5.000") << "one minus for a negative value";
    // Seven steps, two notices: equal values, plain text changes and the direct formatting stay
    // silent.
    EXPECT_EQ(Codes(kDlgCodeValue),
              (std::vector<Notice>{{77, 2, 10, 0, 0, 2.5f, 0}, {77, 2, 10, 0, 0, 3, 7}}));
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgMouseTaken);

    // A focused box takes the processor's text back on its next update.
    Focus();
    // While the box has the focus, a value set from outside does not last: the processor still
    // holds −5, and the next update copies that over the 50.
    m_pBox->SetValueF(0, 50.0f);
    Frame({300, 350});
    EXPECT_STREQ(m_pBox->GetText(0), "-5.");
}

TEST_F(DialogEditTest, EnterReportsTheFocusedBoxAndEmptiesANumberBox) {
    MakeBox(kInt, 99, 0);
    auto* label = new cDlgText(m_pOwner, 3);
    // On the screen the label starts at (120, 200), so (130, 205) hovers it while the box keeps
    // the focus.
    label->SetRect(20, 100, 100, 20);
    m_pWindow->AddControl(2, label);
    Frame({300, 350});
    Focus();
    Type('4');
    Type('2');
    Frame({130, 205});  // over the label
    m_pOwner->log.clear();
    // Enter is reported during the call itself, with no frame in between, which is why the log is
    // cleared just before.
    g_ImeProc.OnKeyDown(13);
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, kDlgCodeEnter, 0, 0}})) << "the focused box, not the hovered label";
    Frame({130, 205});
    // The box is emptied on its next update and shows 0 again, which counts as a change from 42.
    EXPECT_STREQ(m_pBox->GetText(0), "0");
    EXPECT_EQ(Codes(kDlgCodeValue), (std::vector<Notice>{{77, 2, 10, 0, 42}}));

    // The press on the background ends the focus. The frame after it moves the cursor over the
    // label, so that the hovered control is known before Enter arrives.
    Run(Click(300, 350));
    m_pOwner->log.clear();
    Frame({130, 205});
    g_ImeProc.OnKeyDown(13);
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 3, kDlgCodeEnter, 0, 0}})) << "without focus: the hovered control";
}

// The caret's FillRect: 1 pixel wide, box height − 8.
std::vector<DrawCall> Carets(const std::vector<DrawCall>& calls) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : CallsOf(calls, DrawOp::FillRect)) {
        // The draw list carries no names, so the caret is picked out by its size: 22 − 8 = 14
        // pixels high.
        if (c.dst.w == 1.0f && c.dst.h == 14.0f) out.push_back(c);
    }
    return out;
}

TEST_F(DialogEditTest, TheCaretStandsBehindTheTextAndBlinksEvery60Frames) {
    MakeBox(0);
    Focus();
    Type('A');
    Type('B');
    while (m_App.Core()->GetFrameCount() % 60 != 0) Frame({300, 350});
    std::vector<DrawCall> carets = Carets(DrawFrame());
    ASSERT_EQ(carets.size(), 1u);
    // Box at 20, inset 4, two characters of 7: the caret stands at 38.
    EXPECT_EQ(carets[0].dst, Rect2D<f32>(20 + 4 + 14, 44, 1, 14));
    // The caret is drawn even when it is invisible; the blink changes only its alpha. Where the
    // frame count divides by 60 it is 0.
    EXPECT_EQ(carets[0].colors[0].a, 0);
    // Half a period later the alpha must be full.
    for (s32 i = 0; i < 30; ++i) Frame({300, 350});
    carets = Carets(DrawFrame());
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0].colors[0].a, 255);
    EXPECT_EQ(carets[0].target.pointer, m_pWindow->GetLayerTexture());
}

TEST_F(DialogEditTest, CompositionAndCandidatesAreDrawnBesideTheBoxAndClearedWhenTheyGo) {
    MakeBox(0);
    auto* label = new cDlgText(m_pOwner, 3);
    // Placed where the candidates will appear, so that clearing them also wipes this label.
    label->SetRect(30, 70, 10, 10);
    label->SetText(0, "label");
    m_pWindow->AddControl(2, label);
    Focus();
    Type('A');
    // Uses up the label's own repaint; the print count below would otherwise include it.
    DrawFrame();  // the label's first paint
    Platform::ImeState& ime = Platform::GetImeState();
    ime.composition = "かな";
    ime.candidates = {"仮名", "かな", "カナ"};
    // The platform state is filled first, because the processor is only told that something
    // changed and has to fetch the strings itself.
    g_ImeProc.OnComposition(ImeProc::kCompositionString);
    g_ImeProc.OnNotify(ImeProc::kNotifyOpenCandidate, 0);
    Frame({300, 350});
    std::vector<DrawCall> calls = DrawFrame();
    std::vector<DrawCall> prints = CallsOf(calls, DrawOp::PrintText);
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[0].text, "a");
    EXPECT_EQ(prints[1].text, "かな");
    // The composition continues where the text ends: 20 + 4 + one character of 7 = 31. The
    // candidates start one line of 16 lower, at 60.
    EXPECT_EQ(prints[1].position, cPointF(20 + 4 + 7, 44));
    EXPECT_EQ(prints[1].colors[0], cArgbColor(0, 0, 255, 255));
    EXPECT_EQ(prints[2].text, "1. 仮名\n2. かな\n3. カナ\n");
    EXPECT_EQ(prints[2].position, cPointF(31, 60));
    EXPECT_EQ(prints[2].colors[0], cArgbColor(0, 0, 128, 255));
    const Rect2D<s32> outside = m_pBox->GetOutsideArea();
    // The area spans both: 47 wide for "1. " plus two wide characters of 13, and 58 high for the
    // composition line of 16 and three candidate lines of 14.
    EXPECT_EQ(outside, Rect2D<s32>(31, 44, 7 * 3 + 2 * 13, 16 + 3 * 14));

    // Candidates closed, focus gone: the area is cleared and the label under it paints again.
    ime.candidates.clear();
    ime.composition.clear();
    g_ImeProc.OnNotify(ImeProc::kNotifyCloseCandidate, 0);
    g_ImeProc.OnEndComposition();
    Run(Click(300, 350));
    calls = DrawFrame();
    ptrdiff_t cleared = -1, labelPrinted = -1;
    // Looks for the clip set to the old area with a clear right behind it. A clear on its own
    // could belong to any widget, so the pair is needed.
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        if (calls[i].op == DrawOp::SetClipRect && calls[i + 1].op == DrawOp::Clear &&
            calls[i].clip == Rect2D<s32>(31, 44, 47, 58)) {
            cleared = ptrdiff_t(i);
        }
        if (calls[i].op == DrawOp::PrintText && calls[i].text == "label") labelPrinted = ptrdiff_t(i);
    }
    EXPECT_GE(cleared, 0) << Engine::Headless::FormatFrame(calls);
    // The order matters as much as the call: a label printed before the clear would be wiped
    // again.
    EXPECT_GT(labelPrinted, cleared) << "the label under the candidates paints again";
    // A width of 0 marks that nothing is drawn beside the box any more, so later frames have no
    // area to clear.
    EXPECT_EQ(m_pBox->GetOutsideArea().w, 0);
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::Clear).empty()) << "and then all rests";
}

}  // namespace
