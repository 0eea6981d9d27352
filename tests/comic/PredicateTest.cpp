// The conditions the wait-until commands test, on a race whose trains the test describes:
// strict distances, the CPU train's front and rear, the player's actions, derailments, the
// speed at its km/h boundary and the rail under the head car.
#include <cmath>

#include "ComicFixture.h"

namespace {

using Engine::Math::Vector3D;

// Calls the condition methods of one loaded script directly and compares their answers with race
// state written straight into the fake trains, so most cases need no frame to run. Each test
// begins with three trains and one player, which makes train 0 the player's and trains 1 and 2 CPU
// trains. Raising the player count turns CPU trains into human ones, and a count of zero brings
// out the stop messages. The last two tests also run whole scripts frame by frame, where the
// notify flag shows that a wait was passed.
class Predicates : public ComicFixture {
protected:
    // The script has to be put in place before Load can bind it to slot 0. Its content does not
    // matter to the direct calls; tests that release the scripts go on with the pointer Start
    // returns.
    Predicates() {
        PutScript(1, u8"WaitButton\nEnd\n");
        Load(1, {{0, 1}});
        m_pScript = m_pComics->GetScript(0);
        m_pMgr->SetTrainCount(3);
        m_pMgr->SetPlayerCount(1);
    }
    FakeTrain& T(s32 i) { return m_Race.m_Trains[size_t(i)]; }

    cComicScript* m_pScript;
};

TEST_F(Predicates, ACpuTrainIsNearOnlyStrictlyWithinTheDistance) {
    // Distances of powers of 4 squared, which the approximate root gives exactly.
    T(1).cars = {Vector3D(4.0f, 0.0f, 0.0f)};
    T(2).cars = {Vector3D(0.0f, 0.0f, 64.0f)};
    // The nearer train is 4 away, and 4 < 4 fails.
    EXPECT_FALSE(m_pScript->IsCpuNear(4.0f));
    EXPECT_TRUE(m_pScript->IsCpuNear(4.001f));
    EXPECT_TRUE(m_pScript->IsCpuNear(65.0f));
    // Human trains are not looked at.
    m_pMgr->SetPlayerCount(2);
    // Train 1, at 4, would pass this limit if it still counted; train 2, at exactly 64, does not.
    EXPECT_FALSE(m_pScript->IsCpuNear(64.0f));
    EXPECT_TRUE(m_pScript->IsCpuNear(64.5f));
    m_pMgr->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { m_pScript->IsCpuNear(1.0f); }), "プレイヤーがいません");
}

TEST_F(Predicates, CpuOrderComparesTheFirstCpuTrainsFrontAndRear) {
    struct Row {
        std::vector<Vector3D> cars;
        Vector3D tail;
        bool kind0;  // the player is nearer the front; any other kind holds otherwise
    };
    // The player is at the origin. In the fourth row the front is 4 away and the last car 16, so
    // kind 0 holds; the tail point at 2 would give the opposite answer. The fifth row reverses
    // this: front 16, last car 4, unused tail 64.
    const Row rows[] = {
        {{Vector3D(4, 0, 0)}, Vector3D(8, 0, 0), true},    // one car: its "LAST" point is the rear
        {{Vector3D(8, 0, 0)}, Vector3D(4, 0, 0), false},
        {{Vector3D(4, 0, 0)}, Vector3D(-4, 0, 0), false},  // a tie counts for the other kinds
        {{Vector3D(4, 0, 0), Vector3D(0, 16, 0)}, Vector3D(2, 0, 0), true},  // the last car's position
        {{Vector3D(16, 0, 0), Vector3D(0, 4, 0)}, Vector3D(64, 0, 0), false},
    };
    for (const Row& row : rows) {
        T(1).cars = row.cars;
        // Keeps one flag word per car as the rows change the train's length.
        T(1).carFlags.assign(row.cars.size(), 0);
        T(1).tail = row.tail;
        EXPECT_EQ(m_pScript->IsCpuOrder(0), row.kind0);
        EXPECT_EQ(m_pScript->IsCpuOrder(1), !row.kind0);
        EXPECT_EQ(m_pScript->IsCpuOrder(-2), !row.kind0);
    }
    // The first CPU train's index equals the player count, so one train with one player leaves
    // none.
    m_pMgr->SetTrainCount(1);
    EXPECT_EQ(Fatal([&] { m_pScript->IsCpuOrder(0); }), "CPUがいません");
    m_pMgr->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { m_pScript->IsCpuOrder(0); }), "プレイヤーがいません");
}

TEST_F(Predicates, PlayerActionsReadTheHeadCarAndTheTrainsLean) {
    struct Row {
        u32 carFlags;
        u32 trainFlags;
        bool kinds[5];
    };
    // Kind 0 accepts any of the three car bits, kind 1 takes 0x8 or 0x10, kind 2 takes 0x8 or
    // 0x20, and kind 4 never holds. The last row sets all the bits below the tested ones, to show
    // that they are ignored.
    const Row rows[] = {
        {0x8, 0, {true, true, true, false, false}},
        {0x10, 0, {true, true, false, false, false}},
        {0x20, 0, {true, false, true, false, false}},
        {0, 0x80000, {false, false, false, true, false}},
        {0x7, 0x3FFFF, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        T(0).carFlags = {row.carFlags};
        T(0).flags = row.trainFlags;
        for (s32 kind = 0; kind < 5; ++kind) EXPECT_EQ(m_pScript->IsPlayerAction(kind), row.kinds[kind]) << kind;
    }
    m_pMgr->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { m_pScript->IsPlayerAction(0); }), "プレイヤーがいません");
}

TEST_F(Predicates, DerailKindsCountCarsAndTheirCrashFlags) {
    T(2).cars.assign(3, Vector3D(0, 0, 0));
    T(2).carFlags = {0, 0, 0};
    EXPECT_TRUE(m_pScript->IsDerailed(2, 0));
    EXPECT_FALSE(m_pScript->IsDerailed(2, 1));
    // The flag is on the last car, so a check of the head car alone would miss it. Kind 0 still
    // holds because it reads only the derailed count, which is 0.
    T(2).carFlags[2] = 0x100000;
    EXPECT_TRUE(m_pScript->IsDerailed(2, 1));
    EXPECT_TRUE(m_pScript->IsDerailed(2, 0));
    T(2).carFlags[2] = 0;
    // With no flag set, the count alone satisfies kind 1.
    T(2).derailedCars = 1;
    EXPECT_FALSE(m_pScript->IsDerailed(2, 0));
    EXPECT_TRUE(m_pScript->IsDerailed(2, 1));
    EXPECT_FALSE(m_pScript->IsDerailed(2, 2));
    // The train number is checked even for a kind that never holds.
    EXPECT_EQ(Fatal([&] { m_pScript->IsDerailed(3, 2); }), "パラメーターが以上です");
    EXPECT_EQ(Fatal([&] { m_pScript->IsDerailed(-1, 0); }), "パラメーター異常です");
}

TEST_F(Predicates, SpeedIsOverOnlyPastTheConvertedKmh) {
    T(1).lastStep = 1.11f;  // exactly 60 km/h
    EXPECT_FALSE(m_pScript->IsSpeedOver(1, 60.0f));
    T(1).lastStep = std::nextafter(1.11f, 2.0f);
    EXPECT_TRUE(m_pScript->IsSpeedOver(1, 60.0f));
    // A negative limit converts to a negative step, here -5 / 60 * 1.11 = -0.0925, which the
    // train's step exceeds.
    EXPECT_TRUE(m_pScript->IsSpeedOver(1, -5.0f));
    EXPECT_EQ(Fatal([&] { m_pScript->IsSpeedOver(3, 0.0f); }), "パラメーターが以上です");
}

TEST_F(Predicates, OnRailComparesTheRailAndThePointUnlessItIsNegative) {
    T(1).rail = 5;
    T(1).point = 203;
    EXPECT_TRUE(m_pScript->IsOnRail(1, 5, 203));
    EXPECT_FALSE(m_pScript->IsOnRail(1, 5, 204));
    EXPECT_TRUE(m_pScript->IsOnRail(1, 5, -1));
    EXPECT_FALSE(m_pScript->IsOnRail(1, 6, -1));
    EXPECT_EQ(Fatal([&] { m_pScript->IsOnRail(3, 5, -1); }), "パラメーター異常です");

    // A rail wait with point -1 behaves as the wait for any point of the rail.
    for (const char8_t* wait : {u8"WaitOnRail train=1 rail=5 point=-1 timeout=5\nNotify\nEndWaitOnRail train=1\nEnd\n",
                                u8"WaitOnRailAny train=1 rail=5 timeout=5\nNotify\nEndWaitOnRail train=1\nEnd\n"}) {
        m_pComics->ReleaseScripts();
        cComicScript* script = Start(wait);
        // One frame is less than the time-out of 5, so the notify comes from the condition and not
        // from the time running out.
        Frame();
        EXPECT_TRUE(script->TestFlag(COMIC_FLG_NOTIFY));
    }
}

TEST_F(Predicates, TrackChangeAndBrakeWaitsCheckTheirTrain) {
    for (const char8_t* wait : {u8"unchecked\nWaitEmergencyBrake train=3 timeout=5 id=1\nEndWaitEmergencyBrake id=1\nEnd\n",
                                u8"unchecked\nWaitTrackChange train=-1 timeout=5 id=1\nEndWaitTrackChange id=1\nEnd\n"}) {
        m_pComics->ReleaseScripts();
        Start(wait);
        // The train number is checked when the wait runs, so the stop comes in the frame and its
        // message names the script; too high and negative numbers share one text.
        EXPECT_EQ(Fatal([&] { Frame(); }), InScript("パラメーターが以上です"));
    }
    m_pComics->ReleaseScripts();
    cComicScript* script = Start(u8"WaitTrackChange train=2 timeout=5 id=@t\nNotify\nEndWaitTrackChange id=@t\nEnd\n");
    Frame();
    EXPECT_FALSE(script->TestFlag(COMIC_FLG_NOTIFY));
    // The wait stayed pending after the first frame; this head car bit, which player action kind 2
    // also reads, lets the next frame pass it.
    T(2).carFlags = {0x20};
    Frame();
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_NOTIFY));
}

}  // namespace
