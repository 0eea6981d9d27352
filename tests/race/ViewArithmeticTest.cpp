// The race view's arithmetic on its own: the speed zoom blur by speed and camera mode, the
// camera button's cycle, the event cameras' return modes, the look angles, and the race step
// the scene hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/cVant_Game.h"
#include "Scene/SceneVant.h"
#include "support/FatalCatcher.h"
#include "vant/Vant_Struct.h"

namespace {

// Internal units per frame of a speed in km/h.
f32 Units(f32 kmh) { return kmh * 1.11f / 60.0f; }

// One speed and camera setting with the blur expected from it. Step and focus follow speed even
// when the blur flag is off; amount, layers and alpha then drop to zero.
struct BlurCase {
    f32 kmh;
    s32 mode;
    bool blur;
    f32 amount, step;
    s32 layers, alpha;
    f32 focus;
};

TEST(ZoomBlur, FollowsSpeedCameraModeAndBlurFlag) {
    // The rows fit step = (km/h - 50) / 22, amount = step / 5 capped at 0.9, and focus = (km/h -
    // 80) / 120 held between 0 and 0.9. At 100 km/h that gives 2.2727, 0.4545 and 0.1667. Mode 12
    // halves amount and focus after the cap, so 160 km/h gives 0.45, while step stays 5.
    const BlurCase cases[] = {
        {50.0f, 0, true, 0.0f, 0.0f, 0, 0, 0.0f},
        {100.0f, 0, true, 0.4545f, 2.2727f, 3, 14, 0.1667f},
        {160.0f, 0, true, 0.9f, 5.0f, 6, 28, 0.6667f},
        {200.0f, 0, true, 0.9f, 6.818f, 6, 28, 0.9f},
        {160.0f, 12, true, 0.45f, 5.0f, 3, 14, 0.3333f},
        {100.0f, 0, false, 0.0f, 2.2727f, 0, 0, 0.1667f},
        {70.0f, 0, true, 0.1818f, 0.909f, 1, 5, 0.0f},
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, mode " << c.mode << ", blur " << c.blur);
        const cZoomBlur z = cZoomBlur::Of(Units(c.kmh), true, c.mode, c.blur);
        EXPECT_NEAR(z.amount, c.amount, 1e-3f);
        EXPECT_NEAR(z.step, c.step, 1e-3f);
        EXPECT_EQ(z.layers, c.layers);
        EXPECT_EQ(z.alpha, c.alpha);
        EXPECT_NEAR(z.focus, c.focus, 1e-3f);
    }
}

// At 200 km/h with blur on, amount and focus would both sit at their 0.9 cap, so the zeros can
// only come from the false argument.
TEST(ZoomBlur, NothingWithoutTrains) {
    const cZoomBlur z = cZoomBlur::Of(Units(200.0f), false, 0, true);
    EXPECT_EQ(z.amount, 0.0f);
    EXPECT_EQ(z.layers, 0);
    EXPECT_EQ(z.focus, 0.0f);
}

TEST(CameraState, ButtonWalksTheModesAndClearsTheRoll) {
    struct Case {
        s32 mode, nextMode, nextSub;
    };
    // The button's cycle is 0, 1, 2, 4, 7 and back to 0; modes 5 and 6 join it at 7, the remaining
    // ones at 0.
    const Case cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 4, 2}, {4, 7, 1}, {5, 7, 1}, {6, 7, 1},
                          {7, 0, 0}, {3, 0, 0}, {12, 0, 0}, {13, 0, 0}};
    for (const Case& c : cases) {
        cCameraState s;
        // No row expects submode 9, so a submode left over from before the step fails the check.
        s.SetMode(c.mode, 9);
        s.m_nTargetTrain = 2;
        s.SetRoll(15.0f);
        s.NextMode();
        EXPECT_EQ(s.m_nMode, c.nextMode) << "from " << c.mode;
        EXPECT_EQ(s.m_nSubMode, c.nextSub) << "from " << c.mode;
        EXPECT_EQ(s.m_fRoll, 0.0f);
        EXPECT_EQ(s.m_nTargetTrain, 2);
    }
}

TEST(CameraState, TimedEventsKeepTheFirstReturnModeAndEndAfterTheirTime) {
    cCameraState s;
    s.SetMode(4, 2);
    s.SetEvent(1, 7, 30.0f);
    // The camera is already in mode 12 here; saving that as the return mode would leave it stuck
    // in the event view.
    s.SetEvent(2, 8, 30.0f);
    EXPECT_EQ(s.m_nMode, 12);
    EXPECT_EQ(s.m_nReturnMode, 4);
    // Steps 1 to 29 must stay in the event; the 30th uses up the time and returns to mode 4.
    for (s32 frame = 1; frame < 30; ++frame) {
        s.UpdateEvent(1.0f);
        ASSERT_EQ(s.m_nMode, 12) << "frame " << frame;
    }
    s.UpdateEvent(1.0f);
    EXPECT_EQ(s.m_nMode, 4);
    EXPECT_EQ(s.m_nEventTrain, -1);
    EXPECT_EQ(s.m_nEventParam, -1);
    EXPECT_EQ(s.m_fEventTimer, -1.0f);
}

TEST(CameraState, EventCameraDuringATimedEventSavesTheModeTheEventReturnsTo) {
    ScopedFatalThrow fatal;
    cCameraState s;
    s.SetMode(2, 1);
    s.SetEvent(0, 0, 30.0f);
    s.SetEventCamera(1, 5, 3);
    EXPECT_EQ(s.m_nMode, 11);
    // Mode 12 was current, but the saved mode is 2, the one the timed event would have returned
    // to.
    EXPECT_EQ(s.m_nSavedMode, 2);
    EXPECT_EQ(s.m_nInnerMode, 5);
    EXPECT_EQ(s.m_nInnerSubMode, 3);
    EXPECT_EQ(s.m_Tween[0].GetValue(), 30.0f);
    s.RestoreDefaults();
    EXPECT_EQ(s.m_nMode, 2);
    EXPECT_THROW(s.SetEventCamera(3, 0, 0), FatalError);
}

TEST(CameraState, LookAnglesFromEyeAndTarget) {
    struct Case {
        f32 dx, dy, dz;
        f32 pitch, yaw;
    };
    // Offsets from the eye: looking up is negative pitch, yaw turns from +z towards +x, and
    // straight back must be plus pi, not minus.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f, -1.5707963f, 0.0f},
        {1.0f, 0.0f, 0.0f, 0.0f, 1.5707963f},
        {0.0f, 0.0f, -1.0f, 0.0f, 3.1415927f},
    };
    for (const Case& c : cases) {
        cCameraState s;
        s.SetVectors(1.0f, 2.0f, 3.0f, 1.0f + c.dx, 2.0f + c.dy, 3.0f + c.dz);
        EXPECT_NEAR(s.m_Angle.x, c.pitch, 1e-5f) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_NEAR(s.m_Angle.y, c.yaw, 1e-5f) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(s.m_Angle.z, 0.0f);
    }
    // Eye and target coincide, so there is no direction; the angles must still be zero.
    cCameraState same;
    same.SetVectors(4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f);
    EXPECT_EQ(same.m_Angle.x, 0.0f);
    EXPECT_EQ(same.m_Angle.y, 0.0f);
}

TEST(RaceStep, NegativeStopsNotFiniteIsOneFastMotionStays) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        f32 in, out;
    };
    // Minus infinity gives 1, not 0, so being finite is decided before the sign.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
                          {2.5f, 2.5f},  {inf, 1.0f},  {-inf, 1.0f},  {nan, 1.0f}};
    for (const Case& c : cases) EXPECT_EQ(CSceneVant::SanitizeStep(c.in), c.out) << c.in;
}

}  // namespace
