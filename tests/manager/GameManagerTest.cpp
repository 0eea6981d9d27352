// The game manager's own state: construction values, the time scale and its slow motion, the
// race-state flags and their reconstruction per scene, counters, play time, the course music,
// the accessors' index checks, and start-up and clean-up.
#include <gtest/gtest.h>

#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "ManagerFixture.h"

namespace {

using ::testing::_;
using ::testing::Return;

// The member manager is only constructed, never started by the fixture, which suits tests of plain
// state. Tests that need formations use m_pManager from CreateManager instead.
class GameManagerTest : public ManagerFixture {
protected:
    // The base fixture is constructed first, so m_pApp already exists when the manager asks it for
    // its global access.
    GameManagerTest() : manager(m_pApp->GetGlobalAccess()) {}

    // The time scale after each of `calls` updates, 1-based.
    std::vector<f32> ScaleSequence(s32 calls) {
        // One entry more than the calls, so that values[i] is the scale after call i. Entry 0
        // stays 0 and stands for no call.
        std::vector<f32> values(std::size_t(calls) + 1, 0.0f);
        for (s32 i = 1; i <= calls; ++i) {
            manager.UpdateTimeScale();
            values[std::size_t(i)] = manager.GetTimeScale();
        }
        return values;
    }

    // Runs the call on the shared manager and returns the fatal error's message, or an empty text
    // if none was thrown. It takes a plain function pointer, so the lambdas passed in cannot
    // capture anything. Whatever the call changed before it failed stays changed.
    std::string Fails(void (*call)(cVant_Mgr&)) {
        try {
            call(manager);
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "";
    }

    cVant_Mgr manager;
};

// These are the values before Create and before any scene. Several use -1 for "none", such as the
// goal train, since 0 is a valid train number.
TEST_F(GameManagerTest, AFreshManagerHoldsTheStartValues) {
    EXPECT_EQ(manager.GetTimeScale(), 1.0f);
    EXPECT_EQ(manager.GetSlowMotionHold(), -1.0f);
    EXPECT_EQ(manager.GetPlayerCount(), 1);
    EXPECT_EQ(manager.GetScreenCount(), 1);
    EXPECT_EQ(manager.GetTrainCount(), 0);
    EXPECT_EQ(manager.GetGoalTrain(), -1);
    EXPECT_EQ(manager.GetPlayMode(), -1);
    EXPECT_EQ(manager.GetStoryNo(), 8);
    EXPECT_EQ(manager.GetCourseNo(), 4);
    EXPECT_EQ(manager.GetGameKind(), 0);
    EXPECT_EQ(manager.GetStateFlags(), 0u);
    EXPECT_EQ(manager.GetBgmVolume(), 100.0f);
    EXPECT_EQ(manager.IsObjectsFollowCamera(), 1);
    EXPECT_FALSE(manager.IsPause());
    EXPECT_EQ(manager.IsSystemSoundQueued(), 0);
    EXPECT_EQ(manager.GetGlobalAccess(), m_pApp->GetGlobalAccess());
    // The holder itself exists from construction on; only the scene inside it is still missing.
    EXPECT_EQ(manager.GetScene3DHolder()->GetScene3D(), nullptr);
    EXPECT_EQ(manager.GetGameObjMgr(), nullptr);
    EXPECT_EQ(manager.GetScreenScene(1), nullptr);
    EXPECT_EQ(manager.GetSoundChannel(11)->m_nCount, 2);
}

TEST_F(GameManagerTest, CrashSlowMotionEasesHoldsAndReturns) {
    // The arguments are the target scale, the number of updates to reach it and the hold. Going
    // from 1.0 to 0.25 in 15 updates takes 0.05 off each time, so the first gives 0.95.
    manager.StartSlowMotion(0.25f, 15.0f, 30.0f);
    const std::vector<f32> scale = ScaleSequence(70);
    EXPECT_NEAR(scale[1], 1.0f - 0.75f / 15.0f, 1e-6);
    EXPECT_EQ(scale[15], 0.25f);
    EXPECT_EQ(scale[29], 0.25f);
    // The hold runs out in the 30th call; the return starts and advances once in that call.
    EXPECT_NEAR(scale[30], 0.25f + 0.75f / 30.0f, 1e-6);
    // The return adds 0.025 per call and takes 30 calls. Its first step falls in call 30, so call
    // 58 stands at 0.975 and call 59 reaches 1.0.
    EXPECT_LT(scale[58], 1.0f);
    EXPECT_EQ(scale[59], 1.0f);
    EXPECT_EQ(scale[70], 1.0f);
}

// The hold is counted from the start of the slow motion, not from the end of the easing, so the 15
// easing updates are part of the 30.
TEST_F(GameManagerTest, HoldCountsFromTheCallAndEndsAtMinusOne) {
    manager.StartSlowMotion(0.25f, 15.0f, 30.0f);
    for (s32 i = 1; i <= 29; ++i) {
        manager.UpdateTimeScale();
        EXPECT_EQ(manager.GetSlowMotionHold(), 30.0f - f32(i));
    }
    // The 30th update would bring the counter to 0. It is set to -1 instead, which marks that no
    // hold is running and keeps later updates from starting the return again.
    manager.UpdateTimeScale();
    EXPECT_EQ(manager.GetSlowMotionHold(), -1.0f);
    manager.UpdateTimeScale();
    EXPECT_EQ(manager.GetSlowMotionHold(), -1.0f);
}

TEST_F(GameManagerTest, AHoldOfZeroOrLessNeverReturns) {
    // Both values mean a hold without end: after 200 updates the scale is still at the target.
    for (f32 hold : {0.0f, -1.0f}) {
        manager.StartSlowMotion(0.5f, 10.0f, hold);
        const std::vector<f32> scale = ScaleSequence(200);
        EXPECT_EQ(scale[10], 0.5f) << hold;
        EXPECT_EQ(scale[200], 0.5f) << hold;
        // With an easing time of 0 the scale is set inside the call, without an update. This puts
        // it back to 1.0 so the second round starts from the same place as the first.
        manager.StartSlowMotion(1.0f, 0.0f, -1.0f);
        EXPECT_EQ(manager.GetTimeScale(), 1.0f);
    }
}

TEST_F(GameManagerTest, ANewSlowMotionReplacesTheHold) {
    manager.StartSlowMotion(0.25f, 15.0f, 30.0f);
    // After 20 updates the first hold would have 10 left. If it survived the next call, the return
    // would not begin in the fifth update.
    ScaleSequence(20);
    manager.StartSlowMotion(0.5f, 0.0f, 5.0f);
    const std::vector<f32> scale = ScaleSequence(40);
    EXPECT_EQ(scale[4], 0.5f);
    EXPECT_GT(scale[5], 0.5f);  // returning from the 5th call of the new hold
    // The return takes 30 calls here too, although the hold was 5: it starts in call 5 and so ends
    // in call 34.
    EXPECT_EQ(scale[34], 1.0f);
}

// Flags from the old scene are cleared and at most one is set afterwards. If nothing is dropped,
// 0x10 is kept before 0x400, and with neither of them the word becomes 0x80. If drop is set, a
// word that had one of the two ends at 0, and any other ends at 0x80.
TEST_F(GameManagerTest, InitSceneStateRebuildsTheFlags) {
    struct Case {
        const char* what;
        u32 before;
        u8 drop;
        u32 after;
    };
    // As an example, the first word is 0x39. With drop at 0 the bits 0x20, 0x8 and 0x1 go and 0x10
    // stays. The sixth has the same 0x10 next to 0x80, but with drop at 1 both go.
    const Case cases[] = {
        {"record kept", 0x10 | 0x20 | 0x1 | 0x8, 0, 0x10},
        {"play kept", 0x400 | 0x40 | 0x4, 0, 0x400},
        {"record wins over play", 0x10 | 0x400, 0, 0x10},
        {"no direction locks", 0x2 | 0x100, 0, 0x80},
        {"lock alone stays locked", 0x80, 0, 0x80},
        {"record dropped", 0x10 | 0x80, 1, 0},
        {"play dropped", 0x400, 1, 0},
        {"nothing to drop locks", 0x1, 1, 0x80},
    };
    for (const Case& c : cases) {
        // A new manager for each case, because its flag word must start at 0 for the bits built up
        // below to be the ones under test.
        cVant_Mgr m(m_pApp->GetGlobalAccess());
        // Build the flag word through the operations that set each bit.
        if (c.before & 0x10) m.SetReplayMode(true);
        if (c.before & 0x400) m.SetReplayMode(false);
        if ((c.before & 0x410) == 0x410) m.SetReplayMode(true);  // both asked: record last
        if (c.before & 0x80) m.LockReplay(true);
        if (c.before & 0x1) m.SetGoal(0);
        if (c.before & 0x2) m.StartRace();
        if (c.before & 0x4) m.SetRaceEnd();
        if (c.before & 0x8) m.RequestEnd(4);
        if (c.before & 0x100) m.SetPause();
        // The counter is given a value so that the check after the call can tell whether it was
        // cleared.
        m.AddCounter(1, 5);
        m.InitSceneState(c.drop);
        EXPECT_EQ(m.GetStateFlags(), c.after) << c.what;
        EXPECT_EQ(m.GetGoalTrain(), -1) << c.what;
        EXPECT_FALSE(m.IsCounterAtLeast(1, 1)) << c.what;
    }
}

TEST_F(GameManagerTest, InitSceneStateLeavesPauseEndValueAndPlayTime) {
    // StartRace has to come first, since it sets the play time back to zero.
    manager.StartRace();
    // Sixty units make one second, so 61 gives one second with one unit left over.
    manager.AddPlayTime(61.0f);
    manager.RequestEnd(3);
    manager.SetPause();
    manager.InitSceneState(0);
    EXPECT_TRUE(manager.IsPause());
    EXPECT_EQ(manager.GetEndValue(), 3);
    EXPECT_EQ(manager.GetPlaySeconds(), 1);
    // Only the request flag is cleared. The end value of 3 remains readable, so the value alone
    // does not show that an end is still asked for.
    EXPECT_FALSE(manager.TestFlag(kStateEndRequested));
}

// There are three counters, 0 to 2, and both ends of the range are checked. Amounts may be
// negative: 3 and then -1 leave 2, which passes a limit of 2 and fails one of 3.
TEST_F(GameManagerTest, CountersAddAndCompare) {
    manager.AddCounter(0, 3);
    manager.AddCounter(0, -1);
    manager.AddCounter(2, 7);
    EXPECT_TRUE(manager.IsCounterAtLeast(0, 2));
    EXPECT_FALSE(manager.IsCounterAtLeast(0, 3));
    EXPECT_TRUE(manager.IsCounterAtLeast(1, 0));
    EXPECT_TRUE(manager.IsCounterAtLeast(2, 7));
    manager.ClearCounters();
    EXPECT_FALSE(manager.IsCounterAtLeast(2, 1));
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.AddCounter(3, 1); }), "エラー");
    EXPECT_EQ(Fails([](cVant_Mgr& m) { (void)m.IsCounterAtLeast(-1, 0); }), "エラー");
}

// Each call moves at most one second over from the units in hand, however many there are, and
// keeps the rest for later calls.
TEST_F(GameManagerTest, PlayTimeCarriesAtMostOneSecondPerStep) {
    for (s32 i = 0; i < 59; ++i) manager.AddPlayTime(1.0f);
    EXPECT_EQ(manager.GetPlaySeconds(), 0);
    manager.AddPlayTime(1.0f);
    EXPECT_EQ(manager.GetPlaySeconds(), 1);
    // With 150 units in hand one second is taken and 90 remain, although two seconds would fit.
    manager.AddPlayTime(150.0f);
    EXPECT_EQ(manager.GetPlaySeconds(), 2);
    manager.AddPlayTime(30.0f);  // 90 left over + 30
    EXPECT_EQ(manager.GetPlaySeconds(), 3);
    // A step of zero still moves a second over: 60 units are left from the call before, since 90
    // and 30 make 120 and one second took 60.
    manager.AddPlayTime(0.0f);   // 60 still in hand
    EXPECT_EQ(manager.GetPlaySeconds(), 4);
    manager.StartRace();
    EXPECT_EQ(manager.GetPlaySeconds(), 0);
    // Just short of 60, so no second may be counted; a part of a second is not rounded up.
    manager.AddPlayTime(59.5f);
    EXPECT_EQ(manager.GetPlaySeconds(), 0);
}

TEST_F(GameManagerTest, GoalEndAndResult) {
    manager.SetTrainCount(3);
    manager.SetGoal(2);
    // The first train to reach the goal keeps it, and a later call does not replace it.
    manager.SetGoal(0);
    EXPECT_EQ(manager.GetGoalTrain(), 2);
    EXPECT_TRUE(manager.IsGoalReached());
    // Starting a race forgets the goal train of the race before.
    manager.StartRace();
    EXPECT_EQ(manager.GetGoalTrain(), -1);
    EXPECT_TRUE(manager.IsRaceStarted());

    manager.RequestEnd(4);
    // The first end value wins here as well, so the 3 is ignored.
    manager.RequestEnd(3);
    EXPECT_EQ(manager.GetEndValue(), 4);

    manager.SetRaceResult(0);
    EXPECT_TRUE(manager.IsRaceFinished());
    EXPECT_EQ(manager.GetGoalTrain(), 1);  // kept as the game has it: 1 for finisher 0
    // Once the race is finished, a second result is a fatal error, and so is SetRaceEnd. The state
    // left by SetRaceResult above is what makes both calls fail.
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.SetRaceResult(1); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.SetRaceEnd(); }), "パラメーターが異常です");
}

TEST_F(GameManagerTest, GoalTrainIndexIsCheckedAgainstTheRace) {
    // With no goal train set, GetGoalTrain returns -1 quietly, while this accessor stops with an
    // error, so callers may use its result as an index.
    EXPECT_EQ(Fails([](cVant_Mgr& m) { (void)m.GetGoalTrainIndex(); }), "ゴール車輌が不明です");
    // One train: the result keeps the train that finished, since 1 would name no train.
    manager.SetTrainCount(1);
    // With three trains a finisher of 0 gives goal train 1. With one train that index would be out
    // of range, so 0 is kept and the index check below passes.
    manager.SetRaceResult(0);
    EXPECT_EQ(manager.GetGoalTrain(), 0);
    EXPECT_EQ(manager.GetGoalTrainIndex(), 0);
    // Train numbers run from 0 to 5, so 6 is the first one refused.
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.SetGoal(6); }), "パラメーターが異常です");
}

// Most cases use the first index past the end and a few use -1. The message is part of the check,
// as different accessors report the same kind of mistake in different words.
TEST_F(GameManagerTest, IndexChecksStopWithTheirMessages) {
    struct Case {
        const char* what;
        void (*call)(cVant_Mgr&);
        const char* message;
    };
    const Case cases[] = {
        {"train state past the count", [](cVant_Mgr& m) { m.SetTrainCount(2); (void)m.GetTrainState(2); },
         "パラメーター異常です"},
        {"sound slot 12", [](cVant_Mgr& m) { (void)m.GetSoundSlot(12); }, "パラメーターが異常です"},
        {"sound channel -1", [](cVant_Mgr& m) { (void)m.GetSoundChannel(-1); }, "パラメーターが異常です"},
        {"play mode 3", [](cVant_Mgr& m) { m.SetPlayMode(3); }, "パラメーターが異常です"},
        {"screen scene 2", [](cVant_Mgr& m) { (void)m.GetScreenScene(2); }, "パラメーターが異常です"},
        {"scene view 2", [](cVant_Mgr& m) { m.SetSceneView(2, nullptr); }, "パラメーターが異常です"},
        {"unregistered view", [](cVant_Mgr& m) { (void)m.GetSceneView(0); }, "データがありません"},
        {"set formation 6", [](cVant_Mgr& m) { m.SetFormation(6, 0); }, "編成情報設定失敗"},
        {"formation index -1", [](cVant_Mgr& m) { (void)m.GetFormationIndex(-1); }, "編成情報取得失敗"},
        {"formation type 11", [](cVant_Mgr& m) { m.SetFormation(0, 11); (void)m.GetFormationInfo(0); },
         "編成情報取得失敗"},
        {"set drive kind 6", [](cVant_Mgr& m) { m.SetDriveKind(6, 0); }, "設定失敗"},
        {"get drive kind 6", [](cVant_Mgr& m) { (void)m.GetDriveKind(6); }, "取得失敗"},
        {"input record after shrink",
         [](cVant_Mgr& m) {
             // The count goes up to 3 first, so that a record for train 2 has been asked for. The
             // access must still fail, because the check is against the present count and not the
             // highest one so far.
             m.SetTrainCount(3);
             m.SetTrainCount(2);
             (void)m.GetInputRecord(2);
         },
         "パラメーターが異常です"},
        {"option part model 3", [](cVant_Mgr& m) { (void)m.GetOptionPartModel(0, 3); }, "モデル数が異常です"},
        {"bogie model 6", [](cVant_Mgr& m) { (void)m.GetBogieModel(6); }, "トラック番号が異常です"},
        {"car body kind 3", [](cVant_Mgr& m) { (void)m.GetCarBodyModel(0, 3); }, "編成数が異常です"},
        {"extra model 7", [](cVant_Mgr& m) { (void)m.GetCarExtraModel(0, 7); }, "編成数が異常です"},
        {"head light 4", [](cVant_Mgr& m) { (void)m.GetTrainTableB(0, 4); }, "パラメーターが異常です"},
        {"tail lamp model 3", [](cVant_Mgr& m) { (void)m.GetTailLampModel(5, 3); }, "パラメーターが異常です"},
        {"stream 9", [](cVant_Mgr& m) { (void)m.GetTrainStreamSlot(5, 9); }, "パラメーターが異常です"},
        {"stream blocks of train 6", [](cVant_Mgr& m) { (void)m.GetTrainStreamBlocks(6, 0); }, "パラメーターが異常です"},
        {"train sounds outside a race", [](cVant_Mgr& m) { m.FadeOutTrainSE(0.0f); }, "ポインタがNULLです"},
    };
    for (const Case& c : cases) {
        // Each case gets its own manager, since some of them change the train count or a formation
        // before they fail.
        cVant_Mgr m(m_pApp->GetGlobalAccess());
        try {
            c.call(m);
            // Reached only when the call returned normally, as the fatal error would have left the
            // block before this line.
            ADD_FAILURE() << c.what << ": no fatal error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
}

TEST_F(GameManagerTest, FormationsAndDriversPerTrain) {
    // Type 0 is the full formation, named E223, and type 1 is a default one with an empty name, so
    // the name tells which of them a train uses.
    PutFormations({FullFormation(), formation::Formation()});
    m_pManager = CreateManager();
    cVant_Mgr& m = *m_pManager;
    // A train whose type was never set uses type 0.
    EXPECT_STREQ(m.GetFormationInfo(5)->m_pName, "E223");
    m.SetFormation(5, 1);
    m.SetDriveKind(5, cVant_Mgr::kDriveCpu);
    EXPECT_EQ(m.GetFormationIndex(5), 1);
    EXPECT_STREQ(m.GetFormationInfo(5)->m_pName, "");
    EXPECT_EQ(m.GetDriveKind(5), cVant_Mgr::kDriveCpu);
    // Clears the drivers along with the types: train 5 goes back to type 0 and to a human driver.
    m.ClearFormation();
    EXPECT_EQ(m.GetFormationIndex(5), 0);
    EXPECT_EQ(m.GetDriveKind(5), cVant_Mgr::kDriveHuman);
}

// Lowering the count and raising it again must not bring old input back. A key held in an earlier
// race would otherwise still count as held in the next one.
TEST_F(GameManagerTest, InputRecordsGrowWithTheTrainCountAndStartCleared) {
    manager.SetTrainCount(2);
    // Marks the record of train 1 so that a reused record could be told from a cleared one.
    manager.GetInputRecord(1)->m_nHeld = 0x10;
    manager.SetTrainCount(1);
    EXPECT_EQ(manager.GetInputRecord(0)->m_nHeld, 0u);
    manager.SetTrainCount(2);  // raised again: new cleared records
    EXPECT_EQ(manager.GetInputRecord(1)->m_nHeld, 0u);
    manager.SetTrainCount(6);
    // Joined with a bitwise or, the two words give 0 only if both are 0.
    EXPECT_EQ(manager.GetInputRecord(5)->m_nPushed | manager.GetInputRecord(5)->m_nReleased, 0u);
}

TEST_F(GameManagerTest, CourseMusicPlaysItsBlocksAndFollowsItsVolume) {
    manager.PlayBgm();  // no stream loaded: nothing to do
    manager.UpdateBgmVolume(1.0f);
    manager.StopBgm();

    // A NiceMock lets calls without an expectation pass without a warning. The manager's Release
    // later hands it back, and the mock deletes itself there.
    auto* stream = new ::testing::NiceMock<MockStream>;
    *manager.GetBgmSlot() = stream;
    // The second entry begins with -1, and the count of 2 expected by PlayBlocks includes it.
    manager.GetBgmBlocks()[0] = {1, 2.0f, -1.0f};
    manager.GetBgmBlocks()[1] = {-1, 5.0f, -1.0f};

    EXPECT_CALL(*stream, IsPlaying()).WillOnce(Return(0));
    EXPECT_CALL(*stream, PlayBlocks(manager.GetBgmBlocks(), 2));
    // A fade time of 0 sets the volume at once. It is set to 10 so that the return to 100 in
    // PlayBgm can be seen.
    manager.SetBgmVolume(10.0f, 0.0f);
    manager.PlayBgm();
    EXPECT_EQ(manager.GetBgmVolume(), 100.0f);
    ::testing::Mock::VerifyAndClearExpectations(stream);

    // A stream that is already playing must not be started again, or the music would jump back to
    // its beginning.
    EXPECT_CALL(*stream, IsPlaying()).WillOnce(Return(1));
    EXPECT_CALL(*stream, PlayBlocks(_, _)).Times(0);
    manager.PlayBgm();
    ::testing::Mock::VerifyAndClearExpectations(stream);

    // From 100 to 0 in 4 units is 25 per unit, so an update of 1 gives 75 and a further 3 end the
    // fade at 0.
    manager.SetBgmVolume(0.0f, 4.0f);
    EXPECT_CALL(*stream, IsPlaying()).WillRepeatedly(Return(1));
    EXPECT_CALL(*stream, SetVolume(75.0f));
    manager.UpdateBgmVolume(1.0f);
    ::testing::Mock::VerifyAndClearExpectations(stream);
    // A finished fade leaves the stream alone.
    EXPECT_CALL(*stream, IsPlaying()).WillRepeatedly(Return(1));
    // Exactly one call for two updates: the first ends the fade at 0 and the second finds nothing
    // left to change.
    EXPECT_CALL(*stream, SetVolume(0.0f)).Times(1);
    manager.UpdateBgmVolume(3.0f);
    manager.UpdateBgmVolume(1.0f);
    ::testing::Mock::VerifyAndClearExpectations(stream);

    EXPECT_CALL(*stream, Stop());
    manager.StopBgm();
    // The manager gives the stream back through Release, which is expected once. The object
    // deletes itself there as a real one would, so nothing may touch it afterwards and the slot
    // has to be null.
    EXPECT_CALL(*stream, Release()).WillOnce([stream] {
        delete stream;
        return 0;
    });
    manager.Release();
    EXPECT_EQ(*manager.GetBgmSlot(), nullptr);
}

// The loader as the race's requests reach it: kind, file, render mode and channel count.
class RequestLog : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    // Copies of the request's values, because the request is deleted as soon as it has been noted.
    struct Seen {
        s32 kind;
        std::string file;
        s32 mode;
        s32 channels;
    };
    // Takes the place of the real queue, so nothing is loaded. The loader owns a request once it
    // is pushed, so this override must delete it.
    void Push(cResRequest* request) override {
        m_Seen.push_back({request->m_nKind, request->m_szFile, request->m_RenderParam.m_nMode, request->m_nArgs[0]});
        delete request;
    }
    std::vector<Seen> m_Seen;
};

// The course music and the eight race sounds carry the render setting of every other race
// request; each sound gets one channel per train.
TEST_F(GameManagerTest, RaceSoundsAreRequestedWithTheRaceRenderSettingOnOneChannelPerTrain) {
    // Set before the request, since the number of trains at that moment becomes the channel count
    // of each sound.
    manager.SetTrainCount(3);
    RequestLog loader(m_pApp->GetCore(), m_pApp->GetFileAccess(), m_pApp->GetDevice(), m_pApp->GetRenderer(),
                      m_pApp->GetGlobalAccess());
    manager.RequestRaceSounds(&loader);
    // One stream and eight sounds. The check is fatal because entry 0 is read next and the loop
    // uses k - 1 as an index into the eight names.
    ASSERT_EQ(loader.m_Seen.size(), 9u);
    EXPECT_EQ(loader.m_Seen[0].kind, cResRequest::kKindStream);
    const char* const sounds[] = {"BREAKE.wav",   "HURANGE.wav",      "clash00.wav",      "clash01.wav",
                                  "clash02.wav",  "BREAKE_OUT00.wav", "BREAKE_OUT01.wav", "BREAKE_OUT02.wav"};
    for (std::size_t k = 0; k < loader.m_Seen.size(); ++k) {
        const RequestLog::Seen& seen = loader.m_Seen[k];
        // The race setting is that of a default-constructed cRenderParam, so it is taken from
        // there and not written out as a number.
        EXPECT_EQ(seen.mode, cRenderParam().m_nMode) << seen.file;
        // The music comes first and has no name or channel count to compare. The sounds follow in
        // a fixed order, so entry k belongs to name k - 1.
        if (k == 0) continue;
        EXPECT_EQ(seen.kind, cResRequest::kKindSound);
        EXPECT_EQ(seen.file, sounds[k - 1]);
        EXPECT_EQ(seen.channels, 3) << seen.file;
    }
}

TEST_F(GameManagerTest, CreateTwiceIsFatal) {
    PutFormations({FullFormation()});
    m_pManager = CreateManager();
    try {
        // CreateManager has already built this manager, and a second Create without a Release
        // between them must stop.
        m_pManager->Create();
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "既に構築されています");
    }
}

TEST_F(GameManagerTest, ReleaseFreesEverySlotOnceAndCanRunAgain) {
    PutFormations({FullFormation()});
    m_pManager = CreateManager();
    cVant_Mgr& m = *m_pManager;

    std::vector<MockModel*> models;
    // Puts a mock model into a slot and expects exactly one Release, which deletes it. A slot the
    // manager forgets leaves that expectation unmet, and one released twice would reach a deleted
    // object.
    auto place = [&models](Engine::IModelData** slot) {
        auto* model = new MockModel;
        EXPECT_CALL(*model, Release()).WillOnce([model] {
            delete model;
            return 0;
        });
        *slot = model;
        models.push_back(model);
    };
    // One slot from each kind of table, several of them at the last index, such as kind 2 of train
    // 5, so a clean-up loop that stops one short is noticed.
    place(m.GetCarBodyModel(5, 2));
    place(m.GetCarExtraModel(0, 6));
    place(m.GetOptionPartModel(3, 0));
    place(m.GetBogieModel(1));
    place(m.GetArcModel());
    place(m.GetTrackOutModel(4));
    place(m.GetTailLampModel(2, 2));

    m.Release();
    // The slot has to be cleared as well as released, because the second Release below walks over
    // the same slots.
    EXPECT_EQ(*m.GetCarBodyModel(5, 2), nullptr);
    EXPECT_EQ(*m.GetTailLampModel(2, 2), nullptr);
    EXPECT_EQ(m.GetGameObjMgr(), nullptr);
    EXPECT_EQ(Fails([](cVant_Mgr&) {}), "");
    m.Release();  // everything already cleared
    // The table is gone: a new Create builds it again.
    m.Create();
    EXPECT_STREQ(m.GetFormationInfo(0)->m_pName, "E223");
}

TEST_F(GameManagerTest, FrameTimerComesFromTheApplication) {
    // The application's timer is set to a known start before the two readings are compared.
    m_pApp->ResetFrameTimer();
    EXPECT_EQ(manager.GetFrameDelta(), m_pApp->GetFrameTime());
    // Resetting through the manager makes its next delta 0, so no time from before the reset
    // reaches the following frame.
    manager.ResetFrameTimer();
    EXPECT_EQ(manager.GetFrameDelta(), 0.0f);
}

}  // namespace

#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"

namespace {

TEST_F(GameManagerTest, LightTweenReachesTheViewsRaceSessionOnly) {
    cVant_Game game;
    cSceneView view;
    // Leaves the view without a game. It can then be registered, but a light tween finds no race
    // session behind it.
    view.Clear();
    manager.SetSceneView(0, &view);
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.StartLightTween(0, 0.5f, 60.0f, kEaseLinear); }), "シーンがありません");

    view.m_pGame = &game;
    // A duration of 0 puts the tween at its target at once, so the value can be read without any
    // update.
    manager.StartLightTween(0, 0.5f, 0.0f, kEaseLinear);
    EXPECT_FLOAT_EQ(game.GetLightTween().GetValue(), 0.5f);
    // View 1 was never registered, which is a different mistake from a view without a game and has
    // its own message.
    EXPECT_EQ(Fails([](cVant_Mgr& m) { m.StartLightTween(1, 0.5f, 0.0f, kEaseLinear); }), "データがありません");
    // The view and the game are local to this test and go away before the fixture's manager does,
    // so the manager must not keep the pointer.
    manager.SetSceneView(0, nullptr);
}

}  // namespace
