// The message window on a test font whose glyphs are 12 × 24 pixels (line height 28): reveal
// timing, the wait, page and line-break tags, scrolling on overflow, colour tags through the
// font callback, texts cut inside a tag, and the empty text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/cFontColorTag.h"
#include "Core/cMessageWindow.h"
#include "LoaderFakes.h"
#include "support/FatalCatcher.h"

using testing::ElementsAre;

namespace {

// Drives one comic window frame by frame and reads the result back from the window's state and
// from what the fake font last drew.
class MessageWindowTest : public testing::Test {
protected:
    MessageWindowTest()
        : font(new FakeFont(&app.log, 24, 12)), window(cMessageWindow::CreateComicWindow(font, app.renderer)) {}
    ~MessageWindowTest() override { font->Release(); }

    // One frame as its owners run it: Update, then the 2D pass.
    s32 Frame() {
        // Update's result is 0 while text is still to come and 1 once it is complete. Drawing
        // follows so that the font holds the text as of this frame.
        const s32 result = window->Update();
        window->Draw();
        return result;
    }
    // Frames until the display text holds `c`; the frame number (1-based), or 0 within 500.
    s32 FramesUntil(char c) {
        // Counts from the call and not from SetText, so frames run before it must be added by the
        // test. The character must not be in the display text already.
        for (s32 frame = 1; frame <= 500; ++frame) {
            Frame();
            if (std::strchr(window->GetDisplayText(), c)) return frame;
        }
        return 0;
    }
    void RunToEnd() {
        // Frame runs inside the condition, so the loop ends on the first non-zero result. It gives
        // up silently after 500 frames, which leaves it to the checks that follow to notice a
        // stuck text.
        for (s32 frame = 0; frame < 500 && Frame() == 0;) ++frame;
    }
    std::string Drawn() const {
        std::string text;
        // The fake font records line feeds as glyphs too, so they show up here as "\n". A frame
        // that draws no text leaves the earlier glyphs in place.
        for (const FakeFont::Glyph& glyph : font->lastDrawn) text += glyph.c;
        return text;
    }

    // Declared first so that it is built before the font and window that use its log and renderer,
    // and destroyed after the window.
    LoaderTestApp app;
    FakeFont* font;
    std::unique_ptr<cMessageWindow> window;
};

TEST_F(MessageWindowTest, RevealsACharacterEveryOtherFrameThenStaysComplete) {
    window->SetText("ABCD");
    EXPECT_TRUE(window->IsActive());
    // SetText itself reveals the first character, before any frame has run.
    EXPECT_EQ(window->GetRevealed(), 1);
    std::vector<s32> revealed;
    std::vector<s32> results;
    for (s32 i = 0; i < 8; ++i) {
        results.push_back(Frame());
        revealed.push_back(window->GetRevealed());
    }
    // New characters come on frames 1, 3 and 5. Frame 7 would bring the next one but finds the end
    // of the text, so that is the first frame to return 1.
    EXPECT_THAT(revealed, ElementsAre(2, 2, 3, 3, 4, 4, 4, 4));
    EXPECT_THAT(results, ElementsAre(0, 0, 0, 0, 0, 0, 1, 1));
    EXPECT_TRUE(window->IsIdle());
    EXPECT_EQ(Drawn(), "ABCD");
}

TEST_F(MessageWindowTest, ALineBreakGoesOnOnTheNextLineWithoutScrolling) {
    window->SetText("AB<BR>CD");
    // The display text grows one segment at a time: the break is already a line feed, but "CD" is
    // added only once this part has been revealed.
    EXPECT_STREQ(window->GetDisplayText(), "AB\n");
    RunToEnd();
    EXPECT_STREQ(window->GetDisplayText(), "AB\nCD");
    EXPECT_EQ(window->GetScroll(), 0.0f);
    EXPECT_EQ(Drawn(), "AB\nCD");
}

TEST_F(MessageWindowTest, AWaitPausesForItsFramesAndOneFrameGoesOnAtOnce) {
    window->SetText("A<WAIT060>B");
    EXPECT_FALSE(window->IsIdle());
    Frame();
    Frame();  // the wait is taken: 60 frames
    EXPECT_FALSE(window->IsIdle());
    // The two frames above are added back to count from SetText. The next character comes one
    // frame after the wait's value: 60 + 1 = 61 here and 1 + 1 = 2 below.
    EXPECT_EQ(FramesUntil('B') + 2, 61);

    window->SetText("A<WAIT001>B");
    EXPECT_EQ(FramesUntil('B'), 2);
}

TEST_F(MessageWindowTest, APageScrollsUpTwoLinesOverFiveFramesBeforeTheNextCharacter) {
    // The page's three line feeds overflow the box by one line first; the page itself then
    // scrolls two more, so the next text starts at the top of the box.
    window->SetText("AB<PAGE>CD");
    std::vector<f32> scroll;
    std::vector<f32> revealedWhileScrolling;
    for (s32 frame = 0; frame < 60; ++frame) {
        const f32 before = window->GetScroll();
        const s32 revealedBefore = window->GetRevealed();
        Frame();
        const f32 now = window->GetScroll();
        if (now != before) scroll.push_back(now);
        // A character may come only once the text rests on a whole line.
        if (window->GetRevealed() != revealedBefore && now != -28.0f * s32(now / -28.0f)) {
            revealedWhileScrolling.push_back(now);
        }
    }
    // Stops the test here if the count is wrong, because the next checks index up to scroll[9].
    // The first five steps move one line to -28, the other five two more lines to -84.
    ASSERT_EQ(scroll.size(), 10u);
    EXPECT_EQ(scroll[4], -28.0f);
    EXPECT_EQ(scroll[9], -84.0f);
    for (size_t i = 1; i < scroll.size(); ++i) EXPECT_LT(scroll[i], scroll[i - 1]);
    EXPECT_TRUE(revealedWhileScrolling.empty()) << "nothing is revealed while the text scrolls";
    EXPECT_STREQ(window->GetDisplayText(), "AB\n\n\nCD");
    EXPECT_EQ(Drawn(), "AB\n\n\nCD");
}

TEST_F(MessageWindowTest, TheFourthLineScrollsOneLineBeforeItsFirstCharacter) {
    window->SetText("L1<BR>L2<BR>L3<BR>L4");
    // Stays at -1 if nothing scrolls within 100 frames, which then fails the check below.
    s32 revealedAtScroll = -1;
    for (s32 frame = 0; frame < 100 && revealedAtScroll < 0; ++frame) {
        Frame();
        if (window->GetScroll() < 0.0f) revealedAtScroll = window->GetRevealed();
    }
    // Line feeds count as revealed characters: "L1\nL2\nL3" is 2 + 1 + 2 + 1 + 2 = 8.
    EXPECT_EQ(revealedAtScroll, 8) << "three lines shown; the line feed that opens the fourth comes next";
    RunToEnd();
    EXPECT_EQ(window->GetScroll(), -28.0f);
    EXPECT_EQ(Drawn(), "L1\nL2\nL3\nL4");
}

TEST_F(MessageWindowTest, ColourTagsTintTheirWordAndRestoreTheColourBefore) {
    window->SetText("<FC#255000000>RED</FC>W<FC#999000000>X");
    RunToEnd();
    ASSERT_EQ(Drawn(), "REDWX");
    std::vector<std::string> colors;
    for (const FakeFont::Glyph& glyph : font->lastDrawn) colors.push_back(ColorText(glyph.color));
    // W is white again because the closing tag restores the colour saved before RED. The 999 wraps
    // in an 8-bit channel: 999 - 3 * 256 = 231.
    EXPECT_THAT(colors, ElementsAre("255,0,0,255", "255,0,0,255", "255,0,0,255", "255,255,255,255", "231,0,0,255"));
}

TEST_F(MessageWindowTest, OneSavedColourIsSharedByEveryWindow) {
    cArgbColor first(10, 20, 30, 40);
    cArgbColor second(1, 2, 3, 4);
    // The tag is 14 bytes long, and the result leaves out its '<', as the font's skipping expects.
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, "<FC#000000255>", &first), 13);
    EXPECT_EQ(ColorText(first), "0,0,255,40") << "alpha stays";
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, "<FC#000255000>", &second), 13);
    // The second opening tag has replaced the saved 10,20,30,40 with 1,2,3,4, so that is what
    // `first` receives. Closing brings back alpha as well, although opening leaves it alone.
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, "</FC>", &first), 4);
    EXPECT_EQ(ColorText(first), "1,2,3,4") << "the last saved colour, from the other text";
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, "<FC#000000255>", nullptr), 13) << "measuring changes nothing";
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, "<BR>", &first), 0);
}

TEST_F(MessageWindowTest, ATextEndingInsideATagIsNeverReadPastItsEnd) {
    // Bytes after each terminator that would change the result if they were read.
    const char wait[] = "AB<WAIT0\0" "99>CD";
    char display[cFontColorTag::kSegmentLimit] = {};
    s32 code = 0;
    s32 value = 0;
    // "AB<WAIT0" is 8 bytes long, so index 8 is the terminator. Parsing again from there must
    // return 8 once more and add nothing to the display text.
    const s32 next = cFontColorTag::ParseSegment(wait, display, 0, &code, &value);
    EXPECT_EQ(code, cFontColorTag::kTagWait);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(next, 8) << "stops at the terminator";
    code = -1;
    EXPECT_EQ(cFontColorTag::ParseSegment(wait, display, next, &code, &value), 8);
    EXPECT_STREQ(display, "AB");

    // The literal is split because "\000000>" would be read as the octal escape \000, swallowing
    // two of the zeros meant to follow the terminator.
    const char color[] = "<FC#2550\0" "00000>";
    cArgbColor white(255, 255, 255, 255);
    EXPECT_EQ(cFontColorTag::OnTag(0, 0, 0, 0, color, &white), 0) << "not a whole tag: shown as text";
    EXPECT_EQ(ColorText(white), "255,255,255,255");

    window->SetText("AB<WAIT0");
    RunToEnd();
    EXPECT_TRUE(window->IsIdle());
    window->SetText("AB<FC#2550");
    RunToEnd();
    // The callback refuses the cut tag, so its characters are drawn one by one like any others.
    EXPECT_EQ(Drawn(), "AB<FC#2550");
}

TEST_F(MessageWindowTest, AnEmptyTextLeavesTheWindowIdleWithNothingDrawn) {
    window->SetText("");
    // The very first frame already reports the end, and the log checks below show that neither box
    // nor text is drawn for it.
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(window->IsIdle());
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(app.log.With("FillRect").empty());
    EXPECT_TRUE(app.log.With("font DrawText").empty());

    window->SetText("<WAIT003>A");  // a text that opens with a wait still reaches its end
    RunToEnd();
    EXPECT_EQ(Drawn(), "A");
}

TEST_F(MessageWindowTest, UnwantedTagsAreFatal) {
    ScopedFatalThrow fatal;
    for (const char* text : {"A<NAME>", "<TAGE>B"}) {
        try {
            // The tag lies in the first segment, which SetText parses itself, so the error comes
            // without running a frame.
            window->SetText(text);
            ADD_FAILURE() << text;
        } catch (const FatalError& error) {
            EXPECT_EQ(error.Message(), "不要のタグ");
        }
    }
}

TEST(MessageWindowConfigTest, TheGamesThreeWindowsDrawTheirBoxAndText) {
    LoaderTestApp app;
    FakeFont* font = new FakeFont(&app.log, 28, 14);
    // `clip` and `text` are complete log lines. The text starts 10 pixels inside the menu box and
    // 5 inside the other two, and the closing 1 is the number of characters revealed by SetText.
    struct Case {
        cMessageWindow* (*create)(Engine::IBitmapFont*, Engine::IRenderer*);
        Rect2D<f32> box;
        const char* clip;
        const char* text;
    };
    const Case cases[] = {
        {&cMessageWindow::CreateMenuWindow, {190, 360, 590, 115}, "SetClipRect 190 360 590 115",
         "font DrawText 200 370 1"},
        {&cMessageWindow::CreateComicWindow, {10, 381, 590, 94}, "SetClipRect 10 381 590 94",
         "font DrawText 15 386 1"},
        {&cMessageWindow::CreateBattleWindow, {10, 550, 800, 160}, "SetClipRect 10 550 800 160",
         "font DrawText 15 555 1"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<cMessageWindow> window(c.create(font, app.renderer));
        window->SetText("AB");
        // Cleared after SetText so that the comparison sees only Draw's own calls. The fills pile
        // up from case to case, so they are emptied as well.
        app.log.Clear();
        app.renderer->fills.clear();
        window->Draw();
        ASSERT_EQ(app.renderer->fills.size(), 1u);
        EXPECT_EQ(app.renderer->fills[0].first, c.box);
        EXPECT_EQ(ColorText(app.renderer->fills[0].second), "0,192,255,128");
        // The box is filled before the clip is set, and the clip is lifted last so that it doesn't
        // cut later drawing. No " all" follows the text line, since 'B' is still hidden.
        EXPECT_THAT(app.log.Lines(), ElementsAre("FillRect", c.clip, "font Begin 0", c.text, "font End", "font Render",
                                                 "SetClipRect null"));
        // An inactive window must leave the renderer untouched, down to the clip rectangle.
        window->SetActive(0);
        app.log.Clear();
        window->Draw();
        EXPECT_TRUE(app.log.Lines().empty());
    }
    // Released only after the loop, because all three windows draw with this one font.
    font->Release();
}

}  // namespace
