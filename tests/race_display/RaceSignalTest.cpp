// The start signals and the banners played from the game's "count.bin": their timing, what their
// commands ask of the game manager (a chosen replay at once, the race at green, the end of the
// race after a banner), the once-per-display banners, and which display shows a finish.
#include "Core/cGameObj.h"
#include "RaceDispFixture.h"
#include "vant/cReplay.h"

namespace {

class RaceSignalTest : public RaceDispFixture {
protected:
    void SetUp() override {
        InitDisplay(m_Display, 0, 1);
        StartDisplay(m_Display);
    }
    cGameObj* Signal() { return m_Display.GetSignalObject(); }
    void Run(s32 frames) {
        for (s32 i = 0; i < frames; ++i) m_Display.Update(1.0f);
    }
    // A replay the race scene would register, with the direction chosen and unlocked.
    void ChooseReplay(bool record) {
        Manager()->SetReplay(&m_Replay);
        Manager()->SetReplayMode(record);
        Manager()->LockReplay(false);
    }

    cRaceDisp m_Display;
    cReplay m_Replay;
};

// Both signals: a chosen replay starts with their first frame, the race at green (frame 150),
// and the signal is gone after 240 frames.
TEST_F(RaceSignalTest, SignalsStartTheReplayAtOnceAndTheRaceAtGreen) {
    for (const bool alternative : {false, true}) {
        SCOPED_TRACE(alternative);
        Manager()->InitSceneState(1);
        ChooseReplay(true);
        m_Display.PlaySignal(alternative);
        EXPECT_TRUE(Signal()->IsAnime(alternative ? 2 : 0, 0));
        EXPECT_TRUE(Manager()->TestFlag(kStateReplayRecording)) << "frame 0";
        EXPECT_TRUE(m_Replay.IsRecording());
        Run(149);
        EXPECT_FALSE(Manager()->IsRaceStarted());
        Run(1);
        EXPECT_TRUE(Manager()->IsRaceStarted()) << "green";
        Run(89);
        EXPECT_TRUE(Signal()->IsInUse());
        Run(1);
        EXPECT_FALSE(Signal()->IsInUse()) << "ends at 240";
        m_Replay.StopRecord();
    }
}

TEST_F(RaceSignalTest, SignalPlaysBackAChosenReplay) {
    ChooseReplay(false);
    m_Display.PlaySignal(false);
    EXPECT_TRUE(Manager()->TestFlag(kStateReplayPlaying));
    EXPECT_TRUE(m_Replay.IsPlaying());
}

TEST_F(RaceSignalTest, WithoutAChosenReplayTheSignalOnlyStartsTheRace) {
    Manager()->InitSceneState(1);  // no direction: the replay control is locked
    m_Display.PlaySignal(false);
    Run(150);
    EXPECT_TRUE(Manager()->IsRaceStarted());
    EXPECT_FALSE(Manager()->TestFlag(kStateReplayRecording | kStateReplayPlaying));
}

// The goal and the finish banners each play once per display and ask for the end of the race
// (end value 4, the selection) at their frame 180.
TEST_F(RaceSignalTest, BannersPlayOnceAndEndTheRace) {
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        Manager()->InitSceneState(1);
        cRaceDisp display;
        InitDisplay(display, 0, 1);
        StartDisplay(display);
        const auto show = [&] { finish ? display.ShowFinish() : display.PlayGoal(); };
        show();
        EXPECT_TRUE(display.GetSignalObject()->IsAnime(1, finish ? 1 : 0));
        EXPECT_TRUE(finish ? display.IsFinishShown() : display.IsGoalShown());
        for (s32 i = 0; i < 100; ++i) display.Update(1.0f);
        show();
        EXPECT_EQ(display.GetSignalObject()->GetTime(), 100.0f) << "not started again";
        for (s32 i = 0; i < 79; ++i) display.Update(1.0f);
        EXPECT_FALSE(Manager()->TestFlag(kStateEndRequested));
        display.Update(1.0f);
        EXPECT_TRUE(Manager()->TestFlag(kStateEndRequested));
        EXPECT_EQ(Manager()->GetEndValue(), 4);
    }
}

TEST_F(RaceSignalTest, FinishAfterTheGoalBannerStillPlays) {
    m_Display.PlayGoal();
    Run(10);
    m_Display.ShowFinish();
    EXPECT_TRUE(Signal()->IsAnime(1, 1));
    m_Display.PlayGoal();
    EXPECT_TRUE(Signal()->IsAnime(1, 1)) << "the goal has had its turn";
}

TEST_F(RaceDispFixture, SignalWaitsForTheLoaderAndDrawsOverTheMeter) {
    cRaceDisp display;
    InitDisplay(display, 0, 1);
    display.PlaySignal(false);
    app->GetLoader()->m_bHeld = true;
    display.Update(1.0f);
    EXPECT_EQ(display.GetSignalObject()->GetTime(), 0.0f);
    app->GetLoader()->m_bHeld = false;
    display.Update(1.0f);
    EXPECT_EQ(display.GetSignalObject()->GetTime(), 1.0f);
    const std::vector<Engine::DrawCall> sprites = DrawSprites(display);
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites.back().texture.label, "Vant/Img/CountSignal.tga");
    EXPECT_EQ(From(sprites, "CountSignal.tga").size(), 1u);
}

TEST(FinishScreenTest, OnlyADisplayThatExists) {
    const struct {
        s32 train, screens, display;
    } rows[] = {
        {0, 1, 0}, {1, 1, 0}, {5, 1, 0},   // one screen: display 0 whoever finishes
        {0, 2, 0}, {1, 2, 1},              // two screens: the finisher's own
        {2, 2, -1}, {5, 2, -1},            // a train with no screen of its own
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cRaceDisp::GetFinishScreen(row.train, row.screens), row.display)
            << "train " << row.train << " on " << row.screens;
    }
}

}  // namespace
