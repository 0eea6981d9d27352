// The train road's script in process, on the headless engine and the generated packs: the
// camera modes the pad's camera key steps through, the head car on the other track after the
// two change steps, and the crash on the merge with its event camera, slow motion and return.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RaceRoad.h"
#include "race/TrainRoadScript.h"
#include "support/FatalCatcher.h"
#include "vant/MapData.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cVant_Mgr.h"

namespace {

using namespace TrainRoad;

constexpr s32 kMergeRail = 13;  // course 1's merge

bool OnLane(const cCarState* car, s32 lane) {
    for (s32 b = 0; b < 2; ++b) {
        if (car->m_Track[0].m_Bogie[b].m_FrontRailPos.m_nLanePoint / 100 != lane) return false;
    }
    return true;
}

// What the race showed at one frame.
struct Moment {
    s32 camera = -1;  // -1: the race has not started
    f32 speed = 0.0f;
    bool headOnRightTrack = false;
    bool headOnLeftTrack = false;
};

TEST(TrainRoadTest, CamerasTrackChangeAndCrashOnTheMerge) {
#if !VANT_SAMPLE_DATA_BUILT
    GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    RaceFolder folder(kLastFrame + 10);
    folder.UseInput(Script());
    cRoadRace race;
    race.kind = kKind;
    race.map = kMap;
    race.story = kStory;
    race.trains = kTrains;
    RaceApp app(race);
    ASSERT_TRUE(app.Start());

    std::vector<Moment> moments(kLastFrame + 1);
    s32 eventFrame = -1, eventCar = -1, eventRail = -1, returnFrame = -1;
    u32 eventFlags = 0;
    f32 slowest = 1.0f;
    for (unsigned f = 1; f <= kLastFrame; ++f) {
        ASSERT_TRUE(app.Frame()) << f;
        cVant_Mgr* mgr = app.Manager();
        if (!mgr->IsRaceStarted()) continue;
        cCameraState* camera = mgr->GetCameraState(0);
        cTrainState* train = mgr->GetTrainState(0);
        Moment& m = moments[f];
        m.camera = camera->m_nMode;
        m.speed = train->m_Speed;
        m.headOnRightTrack = OnLane(train->GetCarState(0), 1);
        m.headOnLeftTrack = OnLane(train->GetCarState(0), 0);
        if (m.camera == 12 && eventFrame < 0) {
            eventFrame = s32(f);
            EXPECT_EQ(camera->m_nEventTrain, 0);
            eventCar = camera->m_nEventParam;
            const cCarState* car = train->GetCarState(eventCar);
            eventFlags = car->m_Flags;
            eventRail = car->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail;
        }
        if (eventFrame >= 0 && returnFrame < 0 && m.camera != 12) returnFrame = s32(f);
        slowest = std::min(slowest, mgr->GetTimeScale());
    }

    // The race runs with the train at rest before the first key.
    EXPECT_NE(moments[kFirstKey - 1].camera, -1);
    EXPECT_EQ(moments[kFirstKey - 1].speed, 0.0f);
    // The camera key: cab, then (front) chase and rear at the shots.
    EXPECT_EQ(moments[kCabShot].camera, 0);
    EXPECT_EQ(moments[kChaseShot].camera, 2);
    EXPECT_EQ(moments[kRearShot].camera, 4);
    // The change: the head car on the left-hand track at first, both bogies on the right-hand one
    // once the second step has moved its rear bogie (by the time the car behind it crashes).
    EXPECT_TRUE(moments[kCabShot].headOnLeftTrack);
    EXPECT_FALSE(moments[kRearShot].headOnLeftTrack) << "the head car astride both tracks";
    EXPECT_FALSE(moments[kRearShot].headOnRightTrack);
    EXPECT_TRUE(moments[kEventShot].headOnRightTrack);
    // The crash: a car of the player's train still changing on the merge; the event camera
    // watches it while the game runs slowly, then the cab view returns.
    ASSERT_GT(eventFrame, s32(kRearShot)) << "no crash";
    EXPECT_LT(eventFrame, s32(kEventShot));
    EXPECT_EQ(moments[kEventShot].camera, 12);
    EXPECT_GT(eventCar, 0) << "the head car crossed before the merge";
    EXPECT_EQ(eventFlags & (kCarFlagCrash | kCarFlagCrashStarted), kCarFlagCrash | kCarFlagCrashStarted);
    EXPECT_EQ(eventRail, kMergeRail);
    EXPECT_LT(slowest, 0.5f) << "slow motion";
    EXPECT_GT(returnFrame, eventFrame + 30) << "the event camera's 30 counted in slowed steps";
    EXPECT_EQ(moments[kLastFrame].camera, 0);
}

}  // namespace
