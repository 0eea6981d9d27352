// The pause menu worked by player 0's pad as a person would: sequences of pushed buttons from
// the opening to the closed menu, what the race scene then reads (resume or quit), what each
// item plays, and that a banner shuts the menu away.
#include <memory>
#include <string>

#include "Core/cGameObj.h"
#include "RaceDispFixture.h"
#include "vant/cPauseMenu.h"

namespace {

class PauseMenuTest : public RaceDispFixture {
protected:
    void SetUp() override { NewDisplay(); }
    // A fresh display 0 of a one-screen race, started.
    void NewDisplay() {
        m_pDisplay = std::make_unique<cRaceDisp>();
        InitDisplay(*m_pDisplay, 0, 1);
        StartDisplay(*m_pDisplay);
    }
    cPauseMenu* Menu() { return m_pDisplay->GetPauseMenu(); }
    bool Plays(s32 object, s16 pattern) { return Menu()->GetObject(object)->IsAnime(3, pattern); }
    // One race frame: the pads' snapshot, then the menu's step.
    void Frame() {
        app->StepFrame();
        m_pDisplay->UpdatePauseMenu();
    }
    // The keys go down in one frame and come up in the next.
    void Push(std::initializer_list<s32> keys) {
        for (s32 key : keys) app->SetKey(0, key, true);
        Frame();
        for (s32 key : keys) app->SetKey(0, key, false);
        Frame();
    }
    bool WaitFor(s32 state) {
        for (s32 i = 0; i < 120 && Menu()->GetState() != state; ++i) Frame();
        return Menu()->GetState() == state;
    }
    // Runs a sequence: "open", "hide", "wait" (until selecting), "close" (until closed), or the
    // keys "decide", "cancel", "up", "down", "decide+down" pushed for a frame.
    void RunSequence(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            if (step == "open") {
                m_pDisplay->OpenPauseMenu();
            } else if (step == "hide") {
                m_pDisplay->ClosePauseMenu();
            } else if (step == "wait") {
                ASSERT_TRUE(WaitFor(cPauseMenu::kStateSelecting));
            } else if (step == "close") {
                ASSERT_TRUE(WaitFor(cPauseMenu::kStateClosed));
            } else if (step == "frame") {
                Frame();
            } else if (step == "decide") {
                Push({kKeyDecide});
            } else if (step == "cancel") {
                Push({kKeyCancel});
            } else if (step == "up") {
                Push({kKeyUp});
            } else if (step == "down") {
                Push({kKeyDown});
            } else if (step == "decide+down") {
                Push({kKeyDecide, kKeyDown});
            } else {
                FAIL() << "unknown step";
            }
        }
    }

    std::unique_ptr<cRaceDisp> m_pDisplay;
};

// Pause sequences: the menu's state and cursor afterwards and what the race scene reads.
TEST_F(PauseMenuTest, Sequences) {
    const struct {
        const char* name;
        std::vector<std::string> steps;
        s32 state, cursor;
        bool resume, quit;
    } rows[] = {
        {"resume", {"open", "wait", "decide", "close"}, 4, 1, true, false},
        {"quit", {"open", "wait", "down", "decide", "close"}, 4, 2, false, true},
        {"up from the first wraps to the second", {"open", "wait", "up", "decide", "close"}, 4, 2, false, true},
        {"down from the second wraps to the first", {"open", "wait", "down", "down", "decide", "close"}, 4, 1, true,
         false},
        {"cancel resumes wherever the cursor is", {"open", "wait", "down", "cancel"}, 4, 1, true, false},
        {"buttons while opening do nothing", {"open", "decide", "down", "wait"}, 2, 1, false, false},
        {"closed by the pause button while opening", {"open", "frame", "hide"}, 4, 1, true, false},
        {"closed by the pause button while selecting the second", {"open", "wait", "down", "hide"}, 4, 1, true,
         false},
        {"buttons after deciding do nothing", {"open", "wait", "down", "decide", "up", "cancel", "close"}, 4, 2, false,
         true},
        {"decide comes before a move in the same frame", {"open", "wait", "decide+down", "close"}, 4, 1, true, false},
        {"decided, not yet closed", {"open", "wait", "decide"}, 3, 1, false, false},
        {"opened again after quitting", {"open", "wait", "down", "decide", "close", "open"}, 1, 1, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NewDisplay();
        EXPECT_EQ(Menu()->GetState(), cPauseMenu::kStateIdle);
        RunSequence(row.steps);
        EXPECT_EQ(Menu()->GetState(), row.state);
        EXPECT_EQ(Menu()->GetCursor(), row.cursor);
        EXPECT_EQ(m_pDisplay->IsPauseResume(), row.resume);
        EXPECT_EQ(m_pDisplay->IsPauseQuit(), row.quit);
    }
}

TEST_F(PauseMenuTest, OpeningPlaysTheBodyAndBothItems) {
    RunSequence({"open"});
    EXPECT_EQ(Menu()->GetState(), cPauseMenu::kStateOpening);
    const s16 patterns[] = {0, 5, 6, 8, 9};
    for (s32 i = 0; i < 5; ++i) EXPECT_TRUE(Plays(i, patterns[i])) << "object " << i;
    RunSequence({"wait"});
    EXPECT_TRUE(Plays(0, 1)) << "the body holds open";
    EXPECT_EQ(DrawSprites(*m_pDisplay, true).size(), 5u) << "body and both items";
}

TEST_F(PauseMenuTest, TheItemUnderTheCursorIsHighlighted) {
    RunSequence({"open", "wait", "down"});
    EXPECT_TRUE(Plays(1, 12) && Plays(2, 12)) << "first item plain";
    EXPECT_TRUE(Plays(3, 11) && Plays(4, 11)) << "second item highlighted";
    RunSequence({"down"});
    EXPECT_TRUE(Plays(1, 11) && Plays(2, 11));
    EXPECT_TRUE(Plays(3, 12) && Plays(4, 12));
}

TEST_F(PauseMenuTest, DecidingFlashesTheChosenItemThenEveryObjectFoldsAway) {
    RunSequence({"open", "wait", "down", "decide"});
    EXPECT_EQ(Menu()->GetState(), cPauseMenu::kStateDecided);
    EXPECT_TRUE(Plays(3, 13) && Plays(4, 13)) << "the chosen item flashes";
    EXPECT_FALSE(Plays(1, 13));
    RunSequence({"close"});
    for (s32 i = 0; i < 5; ++i) EXPECT_TRUE(Plays(i, 14)) << "object " << i;
    for (s32 i = 0; i < 8; ++i) Frame();
    for (s32 i = 0; i < 5; ++i) EXPECT_FALSE(Menu()->GetObject(i)->IsInUse()) << "object " << i;
    EXPECT_TRUE(DrawSprites(*m_pDisplay, true).empty());
    EXPECT_TRUE(m_pDisplay->IsPauseQuit()) << "the outcome stays until the menu opens again";
}

// Once a banner has played, the display neither opens nor closes its menu.
TEST_F(PauseMenuTest, ABannerShutsTheMenuAway) {
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        NewDisplay();
        RunSequence({"open", "wait"});
        finish ? m_pDisplay->ShowFinish() : m_pDisplay->PlayGoal();
        m_pDisplay->ClosePauseMenu();
        EXPECT_EQ(Menu()->GetState(), cPauseMenu::kStateSelecting);
        RunSequence({"cancel"});
        m_pDisplay->OpenPauseMenu();
        EXPECT_EQ(Menu()->GetState(), cPauseMenu::kStateClosed);
    }
}

}  // namespace
