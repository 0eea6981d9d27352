// The script runner frame by frame: the command loop's limits, waits for a button, frames and
// the real-time clock, the skip window, restarts, the end and its music, labels, blocks,
// counters, chance and the wait-until time-outs, each on a small assembled script.
#include <string>

#include "ComicFixture.h"
#include "Core/ComicCodes.h"
#include "GlobalAccess.h"
#include "vant/Vant_Struct.h"

namespace {

constexpr u32 kButton8 = 0x1000;  // mapped button 8: skip

std::string Repeat(const std::string& line, s32 n) {
    std::string out;
    for (s32 i = 0; i < n; ++i) out += line + "\n";
    return out;
}

// A seed of the shared generator whose first draw over 0..100 gives `value`.
u32 SeedFor(s32 value) {
    for (u32 seed = 1;; ++seed) {
        Engine::Math::CRandom random(seed);
        if (random.GetInt(0, 100) == value) return seed;
    }
}

class Runner : public ComicFixture {
protected:
    bool Notified() { return m_pComics->GetScript(0)->TestFlag(COMIC_FLG_NOTIFY); }
};

TEST_F(Runner, AtMostOneHundredCommandsRunInAFrame) {
    cComicScript* script = Start(Repeat("AddCounter counter=0 value=1", 101) + "End\n");
    Frame();
    EXPECT_EQ(Counter(0), 100);
    EXPECT_EQ(script->GetCmdNo(), 100);
    Frame();
    EXPECT_EQ(Counter(0), 101);
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_END));
}

TEST_F(Runner, WaitButtonAdvancesOnAPushAndEndsTheFrame) {
    cComicScript* script = Start(u8"WaitButton\nAddCounter counter=0 value=1\nEnd\n");
    Frame(1.0f, 0, kDecideButton);  // held, not pushed in this frame
    EXPECT_EQ(script->GetCmdNo(), 0);
    Frame(1.0f, kDecideButton);
    EXPECT_EQ(script->GetCmdNo(), 1);
    EXPECT_EQ(Counter(0), 0);
    Frame();
    EXPECT_EQ(Counter(0), 1);
}

TEST_F(Runner, WaitFramesCountsTheScenesStepAndTheClockCountsRealTime) {
    struct Row {
        f32 dt;
        s32 waitFrames;  // frame in which WaitFrames frames=10 lets the script on
        s32 clockFrames;  // frame in which WaitClock frames=30 does (0.9375 real frames each)
    };
    for (const Row& row : {Row{1.0f, 11, 33}, Row{0.25f, 41, 33}}) {
        m_pComics->ReleaseScripts();
        Start(u8"WaitFrames frames=10\nNotify\nEnd\n");
        EXPECT_EQ(FramesUntil([&] { return Notified(); }, 100, row.dt), row.waitFrames) << row.dt;
        m_pComics->ReleaseScripts();
        Start(u8"ResetClock\nWaitClock frames=30\nNotify\nEnd\n");
        EXPECT_EQ(FramesUntil([&] { return Notified(); }, 100, row.dt), row.clockFrames) << row.dt;
    }
}

TEST_F(Runner, WaitUntilTestsItsConditionOncePerFrameUntilItsTimeOut) {
    m_pMgr->SetTrainCount(1);
    const char8_t* source =
        u8"WaitEmergencyBrake train=0 timeout=10 id=@b\n"
        u8"AddCounter counter=0 value=1\n"
        u8"EndWaitEmergencyBrake id=@b\n"
        u8"Notify\n"
        u8"End\n";
    // Never true: tested in exactly ten frames, then the guarded command is jumped over.
    cComicScript* script = Start(source);
    EXPECT_EQ(FramesUntil([&] { return Notified(); }, 20), 10);
    EXPECT_EQ(m_Race.m_nNotchReads, 10);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(script->GetWaitTimer(), 0.0f);

    // True in the frame in which the time runs out: it still counts.
    m_pComics->ReleaseScripts();
    Start(source);
    for (s32 n = 0; n < 9; ++n) Frame();
    m_Race.m_Trains[0].brakeNotch = 5;
    Frame();
    EXPECT_TRUE(Notified());
    EXPECT_EQ(Counter(0), 1);

    // True at once: the guarded commands run in the same frame.
    m_pComics->ReleaseScripts();
    Start(source);
    Frame();
    EXPECT_TRUE(Notified());
    EXPECT_EQ(Counter(0), 2);
}

TEST_F(Runner, WaitUntilWithoutTimeTimesOutAtOnceWithoutATest) {
    m_pMgr->SetTrainCount(2);
    m_pMgr->SetPlayerCount(1);
    m_Race.m_Trains[0].brakeNotch = 5;
    for (const char8_t* wait : {u8"WaitEmergencyBrake train=0 timeout=0 id=4\nAddCounter counter=0 value=1\n"
                                u8"EndWaitEmergencyBrake id=4\n",
                                u8"WaitCpuNear distance=1000 id=4 timeout=-1\nAddCounter counter=0 value=1\n"
                                u8"EndWaitCpuNear id=4\n"}) {
        m_pComics->ReleaseScripts();
        m_Race.m_nNotchReads = 0;
        Start(U(u8"unchecked\n") + U(wait) + "Notify\nEnd\n");
        Frame();
        EXPECT_TRUE(Notified());
        EXPECT_EQ(Counter(0), 0);
        EXPECT_EQ(m_Race.m_nNotchReads, 0);
    }
}

TEST_F(Runner, SearchesStopAtTheEndOfTheListAndBeforeIndex1000) {
    m_pMgr->SetTrainCount(1);
    // A partner standing before its opener is never found.
    Start(u8"unchecked\nEndIfGoalTrain id=1\nIfGoalTrain train=3 id=1\nEnd\n");
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("終端が無いかも"));

    // A label that no command holds: the end of a short list, index 999 of a long one.
    m_pComics->ReleaseScripts();
    Start(u8"unchecked\nGoto label=5\nEnd\n");
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("設定番号が異常です"));
    m_pComics->ReleaseScripts();
    Start("unchecked\nGoto label=5\n" + Repeat("Notify", 999) + "End\n");
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("スキップ先が無いかも"));

    // Every forward search that reaches index 1000 stops, also those of the blocks and waits
    // whose partner stands farther on.
    for (const std::string& opener : {std::string("IfGoalTrain train=3 id=1"), std::string("IfCounter counter=0 value=9"),
                                      std::string("WaitEmergencyBrake train=0 timeout=0 id=1")}) {
        m_pComics->ReleaseScripts();
        Start("unchecked\n" + opener + "\n" + Repeat("Notify", 1000) +
              "EndIfGoalTrain id=1\nEndIfCounter counter=0\nEndWaitEmergencyBrake id=1\nEnd\n");
        EXPECT_EQ(Fatal([&] { Frame(); }), InScript("途中で抜けるはず")) << opener;
    }
}

TEST_F(Runner, UnhandledCodesStopOnlyWhenRun) {
    for (s32 code : {0, 6, 8, 55, 205, -1, 124, 180}) {
        m_pComics->ReleaseScripts();
        cComicScript* script =
            Start("unchecked\nWaitButton\nraw " + std::to_string(code) + " 0 0 0 0 0 0 0 0 0 0\nEnd\n");
        Frame();
        EXPECT_EQ(script->GetCmdNo(), 0);
        EXPECT_EQ(Fatal([&] { Frame(1.0f, kDecideButton); Frame(); }), InScript("コマンドがありません")) << code;
    }
}

TEST_F(Runner, SkipJumpsToTheNextSkipTargetOrStaysOnOne) {
    cComicScript* script = Start(
        u8"AllowSkip on=1\nWaitButton\nAddCounter counter=0 value=1\nSkipTarget\nNotify\nEnd\n");
    Frame();
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_SKIP));
    Frame(1.0f, kButton8);
    EXPECT_TRUE(Notified());
    EXPECT_EQ(Counter(0), 0);
    EXPECT_FALSE(script->TestFlag(COMIC_FLG_SKIP));

    // The frame's last command leaves the runner on the skip target: the push keeps it there.
    m_pComics->ReleaseScripts();
    script = Start("AllowSkip on=1\n" + Repeat("AddCounter counter=1 value=1", 99) + "SkipTarget\nNotify\nEnd\n");
    Frame();
    EXPECT_EQ(script->GetCmdNo(), 100);
    Frame(1.0f, kButton8);
    EXPECT_TRUE(Notified());
    EXPECT_EQ(Counter(1), 99);

    // Without the window a push does nothing.
    m_pComics->ReleaseScripts();
    Start(u8"AllowSkip on=0\nWaitButton\nSkipTarget\nNotify\nEnd\n");
    Frame(1.0f, kButton8);
    EXPECT_FALSE(Notified());
}

TEST_F(Runner, RestartOfARepeatableRunnerStartsOverAndAOneShotStartsOnce) {
    PutScript(1, u8"AddCounter counter=0 value=1\nWaitFrames frames=100\nEnd\n");
    Load(1, {{0, 1}});
    m_pComics->RestartRepeatableByNumber(1);
    cComicScript* script = m_pComics->GetScript(0);
    Frame();
    script->GetActor(3)->MoveTo(0, 40.0f, -20.0f, 0.0f);
    EXPECT_TRUE(script->GetCamera()->IsWaiting());
    m_pComics->RestartRepeatableByNumber(1);
    EXPECT_FALSE(script->GetCamera()->IsWaiting());
    Frame();
    EXPECT_EQ(Counter(0), 2);
    EXPECT_EQ(script->GetCmdNo(), 1);
    EXPECT_EQ(script->GetActor(3)->GetX(), 40.0f);  // actors keep their place

    m_pComics->ReleaseScripts();
    Load(1, {{0, 1}});
    m_pComics->GetScriptRestarted(0);
    EXPECT_EQ(Fatal([&] { m_pComics->GetScriptRestarted(0); }), "再スタート");
    m_pComics->GetScript(0)->Stop();
    EXPECT_TRUE(m_pComics->GetScript(0)->TestFlag(COMIC_FLG_START));
    EXPECT_EQ(Fatal([&] { m_pComics->RestartByNumber(1); }), "再スタート");
}

TEST_F(Runner, ARestartLeavesAFirstWaitItsTimeOutLeft) {
    m_pMgr->SetTrainCount(1);
    PutScript(1, u8"WaitEmergencyBrake train=0 timeout=10 id=@b\nEndWaitEmergencyBrake id=@b\nEnd\n");
    Load(1, {{0, 1}});
    m_pComics->RestartRepeatableByNumber(1);
    cComicScript* script = m_pComics->GetScript(0);
    for (s32 n = 0; n < 3; ++n) Frame();
    EXPECT_EQ(script->GetWaitTimer(), 7.0f);
    m_pComics->RestartRepeatableByNumber(1);
    Frame();
    EXPECT_EQ(script->GetWaitTimer(), 6.0f);
}

TEST_F(Runner, EndWaitsForTheScriptsMusic) {
    cComicScript* script = Start(u8"bgm theme \"T.ogg\" a=0 b=1\nEnd\n");
    FakeStream stream;
    stream.m_nPlaying = 1;
    *script->GetData()->GetBgm(0)->GetStreamSlot() = &stream;
    Frame();
    Frame();
    EXPECT_FALSE(script->TestFlag(COMIC_FLG_END));
    stream.m_nPlaying = 0;
    Frame();
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_END));
    *script->GetData()->GetBgm(0)->GetStreamSlot() = nullptr;
}

TEST_F(Runner, CounterSectionsFollowEachOtherWhileTheirMarkersLetThemThrough) {
    Start(u8"AddCounter counter=0 value=2\n"
          u8"IfCounter counter=0 value=3\nAddCounter counter=1 value=1\n"
          u8"ElseIfCounter counter=0 value=2\nAddCounter counter=1 value=10\n"
          u8"ElseIfCounter counter=0 value=1\nAddCounter counter=1 value=100\n"
          u8"ElseCounter counter=0\nAddCounter counter=1 value=1000\n"
          u8"EndIfCounter counter=0\nEnd\n");
    Frame();
    EXPECT_EQ(Counter(1), 1110);

    m_pComics->ReleaseScripts();
    Start(u8"unchecked\nEndIfCounter counter=3\nEnd\n");
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("エラー"));
}

TEST_F(Runner, RandomBranchTakesTheFirstBranchFrom50) {
    const char8_t* source =
        u8"RandomIf id=@r\nAddCounter counter=0 value=1\nRandomElse id=@r\nAddCounter counter=0 value=10\n"
        u8"RandomEnd id=@r\n"
        u8"RandomIf id=@s\nAddCounter counter=1 value=1\nRandomEnd id=@s\nAddCounter counter=1 value=10\nEnd\n";
    struct Row {
        s32 draw;
        s32 counter0;
    };
    s32 before0 = 0, before1 = 0;
    for (const Row& row : {Row{50, 1}, Row{49, 10}}) {
        m_pComics->ReleaseScripts();
        Start(source);
        // Both branches draw: the second one with the generator's next value.
        Engine::Math::CRandom probe(SeedFor(row.draw));
        probe.GetInt(0, 100);
        const bool secondTaken = probe.GetInt(0, 100) >= 50;
        cGlobalAccess::GetRandom()->Seed(SeedFor(row.draw));
        Frame();
        EXPECT_EQ(Counter(0) - before0, row.counter0) << row.draw;
        EXPECT_EQ(Counter(1) - before1, secondTaken ? 11 : 10) << row.draw;
        before0 = Counter(0);
        before1 = Counter(1);
    }
}

TEST_F(Runner, JumpsByLabelFormationChanceAndButton) {
    const std::string tail = "Label label=@a\nAddCounter counter=0 value=1\nGoto label=@z\n"
                             "Label label=@b\nAddCounter counter=0 value=10\nLabel label=@z\nEnd\n";
    // A random jump over one label always takes label 0; so does a count of 0.
    for (const char* count : {"1", "0"}) {
        m_pComics->ReleaseScripts();
        Start(std::string("unchecked\nGotoRandom count=") + count +
              "\nAddCounter counter=1 value=5\nLabel label=0\nAddCounter counter=1 value=1\nEnd\n");
        Frame();
    }
    EXPECT_EQ(Counter(1), 2);

    m_pMgr->SetTrainCount(2);
    m_pMgr->SetFormation(1, 3);
    for (const char* formation : {"3", "4"}) {
        m_pComics->ReleaseScripts();
        Start(std::string("GotoByFormation train=1 formation=") + formation + " then=@a else=@b\n" + tail);
        Frame();
    }
    EXPECT_EQ(Counter(0), 11);

    // Not held: the second label at once. Held within the window: the first. Held with a window
    // no longer than the step: waits until the release, then the second.
    struct Row {
        const char* window;
        u32 held;
        s32 added;
    };
    for (const Row& row : {Row{"10", 0, 10}, Row{"10", kDecideButton, 1}}) {
        m_pComics->ReleaseScripts();
        Start(std::string("GotoByButton unused=0 window=") + row.window + " held=@a released=@b\n" + tail);
        const s32 before = Counter(0);
        Frame(1.0f, 0, row.held);
        EXPECT_EQ(Counter(0) - before, row.added) << row.window << " " << row.held;
    }
    m_pComics->ReleaseScripts();
    cComicScript* script = Start("GotoByButton unused=0 window=1 held=@a released=@b\n" + tail);
    const s32 before = Counter(0);
    Frame(1.0f, 0, kDecideButton);
    Frame(1.0f, 0, kDecideButton);
    EXPECT_EQ(script->GetCmdNo(), 0);
    Frame();
    EXPECT_EQ(Counter(0) - before, 10);
}

TEST_F(Runner, BlocksOnTheFirstFinisherAndThePlayTime) {
    const char8_t* source =
        u8"IfGoalTrain train=0 id=@g\nAddCounter counter=0 value=1\nEndIfGoalTrain id=@g\n"
        u8"IfPlayTime seconds=30\nAddCounter counter=1 value=1\nEndIfPlayTime\nEnd\n";
    m_pMgr->SetTrainCount(2);
    Start(source);
    for (s32 s = 0; s < 30; ++s) m_pMgr->AddPlayTime(60.0f);
    Frame();
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(1), 1);

    m_pComics->ReleaseScripts();
    Start(source);
    m_pMgr->SetGoal(0);
    m_pMgr->AddPlayTime(60.0f);
    Frame();
    EXPECT_EQ(Counter(0), 1);
    EXPECT_EQ(Counter(1), 1);
}

TEST_F(Runner, TheComicCameraDrivesViewZeroAndSpeedTweensHoldTheirTrains) {
    m_pMgr->SetTrainCount(3);
    cComicScript* script = Start(u8"WaitButton\nEnd\n");
    script->GetCamera()->MoveTo(0, Engine::Math::Vector3D(0, 0, -10), 0.0f);
    script->GetCamera()->LookAt(0, Engine::Math::Vector3D(0, 0, 0), 0.0f);
    script->SetFlag(COMIC_FLG_CAMERA, 1);
    cCameraState* view = m_pMgr->GetCameraState(0);
    view->m_fRoll = 0.5f;
    Frame();
    EXPECT_EQ(view->m_Eye, Engine::Math::Vector3D(0, 0, -10));
    EXPECT_EQ(view->m_LookAt, Engine::Math::Vector3D(0, 0, 0));
    EXPECT_EQ(view->m_fRoll, 0.0f);
    EXPECT_NEAR(view->m_Angle.y, 0.0f, 1e-6f);  // looking along +z
    EXPECT_NEAR(view->m_Angle.x, 0.0f, 1e-6f);  // level
    view->m_nMode = 13;
    view->m_nSubMode = 1;
    Frame();
    view->m_nSubMode = 0;
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("エラー"));
    script->SetFlag(COMIC_FLG_CAMERA, 0);

    // The speed tweens step by the plain frame step and hand their value to their train.
    script->GetSpeedTween(1)->Set(0, 0.0f, 10.0f, 10.0f);
    script->SetFlag(COMIC_FLG_SPEED1, 1);
    Frame(0.5f);
    ASSERT_EQ(m_Race.m_Speeds.size(), 1u);
    EXPECT_EQ(m_Race.m_Speeds[0].first, 1);
    EXPECT_FLOAT_EQ(m_Race.m_Speeds[0].second, 0.5f);
}

}  // namespace
