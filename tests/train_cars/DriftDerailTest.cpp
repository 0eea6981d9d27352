// The drift and derailment steps of a car state: the side flags, the derail limit widened by the
// margin and the body lean, contacts, settling, the drift timer, and a derailment from its
// slide to the re-railing and the recovery.
#include <gtest/gtest.h>

#include "vant/CarState.h"
#include "vant/Vant_Struct.h"

namespace {

// Drives one car state by hand, with no course, train or game behind it. Each test writes inputs
// such as the drift angle, force, contact flags or step distance straight into the state, advances
// it and reads back flags, tweens and timers. The formation info supplies the limits and recovery
// settings to the derail step, while the drift step works from the state alone. Where both run,
// drift goes first, because the derail step judges the angle it leaves.
class DriftDerailTest : public ::testing::Test {
protected:
    DriftDerailTest() {
        info.Init();
        s.Reset();
        s.m_StepDistance = 1.0f;
    }
    cFormationInfo info;
    cCarState s;
};

TEST_F(DriftDerailTest, TheDriftAngleSetsItsSideAndDerailsPastTheLimit) {
    struct Case {
        f32 angle;
        f32 margin;
        f32 lean;     // body lean, degrees
        f32 derailAngle;
        u32 flags;    // after one step with no force
    };
    // The limit itself still holds: 20 drifts and 20.5 derails. A margin of 5.5 moves it to 25.5,
    // so 25 stays on. The lean rows bracket a limit of 32, which fits 20 + 3 x 4, and a lean of -4
    // widens it for both drift directions.
    const Case cases[] = {
        {2.0f, 0, 0, 20, 0},
        {2.5f, 0, 0, 20, kCarFlagDriftPlus},
        {-2.5f, 0, 0, 20, kCarFlagDriftMinus},
        {20.0f, 0, 0, 20, kCarFlagDriftPlus},
        {20.5f, 0, 0, 20, kCarFlagDerailedPlus},
        {-20.5f, 0, 0, 20, kCarFlagDerailedMinus},
        {25.0f, 5.5f, 0, 20, kCarFlagDriftPlus},
        {31.9f, 0, -4.0f, 20, kCarFlagDriftPlus},
        {32.1f, 0, -4.0f, 20, kCarFlagDerailedPlus},
        {-32.1f, 0, -4.0f, 20, kCarFlagDerailedMinus},
        {500.0f, 0, 0, 90, kCarFlagDriftPlus},  // held at 90: a drift alone never passes 90
    };
    for (const Case& c : cases) {
        s.Reset();
        s.m_StepDistance = 1.0f;
        info.m_DerailAngle = c.derailAngle;
        s.m_DriftAngle = c.angle;
        s.m_DerailMargin = c.margin;
        s.m_BodyLean.Jump(c.lean);
        // The drift step holds the angle before the derail step compares it: 500 becomes 90, which
        // is not past a limit of 90.
        s.UpdateDrift(1.0f);
        s.UpdateDerail(1.0f, &info);
        // Compares the whole flag word, so a drift flag left standing beside the derailed one
        // fails too.
        EXPECT_EQ(s.m_Flags, c.flags) << c.angle << " lean " << c.lean;
        if (c.flags & kCarFlagDerailed) {
            EXPECT_EQ(s.m_DriftAngle, 0.0f) << "a derailment resets the drift";
        }
    }
    // Runs without the derail step, whose reset to 0 would hide the held value.
    s.Reset();
    s.m_DriftAngle = 200.0f;
    s.UpdateDrift(1.0f);
    EXPECT_EQ(s.m_DriftAngle, 90.0f);
}

TEST_F(DriftDerailTest, AContactDerailsToItsSideOnlyWhenTheCarIsOnTheRails) {
    s.SetFlag(kCarFlagTouchedA, true);
    s.UpdateDerail(1.0f, &info);
    EXPECT_EQ(s.m_Flags, u32(kCarFlagDerailedPlus));
    EXPECT_EQ(s.m_DerailLean.GetTarget(), -5.0f);
    // A contact on the other side must neither switch the side nor stay pending until the car is
    // back on the rails.
    s.SetFlag(kCarFlagTouchedB, true);
    s.UpdateDerail(1.0f, &info);
    EXPECT_EQ(s.m_Flags, u32(kCarFlagDerailedPlus)) << "only cleared while derailed";
    s.Reset();
    s.SetFlag(kCarFlagTouchedB, true);
    s.UpdateDerail(1.0f, &info);
    EXPECT_EQ(s.m_Flags, u32(kCarFlagDerailedMinus));
    EXPECT_LT(s.GetDerailSlide().x, 0.0f) << "the slide runs from the step that derails";
    for (s32 f = 0; f < 10; ++f) s.UpdateDerail(1.0f, &info);
    EXPECT_EQ(s.GetDerailSlide().x, -1.5f);
    EXPECT_EQ(s.GetDerailSlide().y, -0.5f);
    EXPECT_EQ(s.GetDerailLean(), 5.0f);
}

// Derailed at a step x running factor of 0.5, the car stays off for 30 time units, then slides
// back while it moves, hops up (unless crashed) and recovers with both drift cool-downs.
TEST_F(DriftDerailTest, ADerailedCarSlidesBackAndRecoversWhileItMoves) {
    s.m_StepDistance = 0.5f;
    s.StartDerailPositive(&info);
    EXPECT_EQ(s.m_DerailSlideLen, 30.0f);
    s32 frames = 0;
    // The cap ends the loop if re-railing never starts; the count below then fails.
    while (!s.TestFlag(kCarFlagRerailing) && frames < 100) {
        s.UpdateDerail(1.0f, &info);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(s.m_Swing.GetTarget(), info.m_RecoverSwing);
    EXPECT_EQ(s.m_DerailSlide.GetX(), 1.5f) << "sliding back starts now";
    // The extra step makes up for the fraction the cast drops: a recover time of 45 would give 22
    // + 1 steps for 22.5 units.
    for (s32 f = 0; f < s32(info.m_RecoverTime / 2) + 1; ++f) s.UpdateDerail(1.0f, &info);
    EXPECT_FALSE(s.IsDerailed());
    EXPECT_FALSE(s.TestFlag(kCarFlagRerailing));
    EXPECT_TRUE(s.TestFlag(kCarFlagDriftEndedMinus | kCarFlagDriftEndedPlus));
    EXPECT_EQ(s.m_DriftCoolLeft, 10.0f);
    EXPECT_EQ(s.m_DriftCoolRight, 10.0f);

    // A crashed car recovers without the hop; a car that has stopped stays derailed.
    for (bool crashed : {true, false}) {
        s.Reset();
        s.m_StepDistance = 0.5f;
        s.StartDerailNegative(&info);
        if (crashed) s.SetFlag(kCarFlagCrash, true);
        // Stopped only after the derailment has begun, so both cases start from the same slide.
        if (!crashed) s.m_StepDistance = 0.0f;
        // 40 steps outlast the 30 spent off the rails, so a moving car is already sliding back but
        // not yet recovered.
        for (s32 f = 0; f < 40; ++f) s.UpdateDerail(1.0f, &info);
        EXPECT_EQ(s.TestFlag(kCarFlagRerailing), false) << crashed;
        if (crashed) {
            EXPECT_GT(s.m_DerailSlide.GetX(), -1.5f) << "sliding back";
        } else {
            EXPECT_EQ(s.m_DerailSlide.GetX(), -1.5f) << "stays slid out";
        }
        EXPECT_TRUE(s.IsDerailed());
    }
}

TEST_F(DriftDerailTest, BrakingOrALongHardDriftSettlesIt) {
    // Braking settles a drift over 10 at once; without a drift nothing starts.
    s.SetFlag(kCarFlagBraking, true);
    s.m_DriftAngle = 0.5f;
    s.UpdateDrift(1.0f);
    EXPECT_FALSE(s.TestFlag(kCarFlagDriftSettling));
    s.m_DriftAngle = 25.0f;
    s.m_StepDistance = 0.4f;
    s.UpdateDrift(1.0f);
    ASSERT_TRUE(s.TestFlag(kCarFlagDriftSettling));
    // The settling starts from the shown angle, not the real one: 25 is held to 10, then scaled by
    // 0.4.
    EXPECT_EQ(s.m_DriftSettle.GetValue(), 4.0f) << "10 x the step 0.4";
    EXPECT_EQ(s.m_DriftSettle.GetDuration(), 10.0f);
    // The step scales the settling value once more when it is shown: 4 x 0.4 = 1.6.
    EXPECT_EQ(s.GetVisualDriftAngle(), 4.0f * 0.4f);
    for (s32 f = 0; f < 10; ++f) s.UpdateDrift(1.0f);
    EXPECT_FALSE(s.TestFlag(kCarFlagDriftSettling | kCarFlagDriftPlus));
    EXPECT_TRUE(s.TestFlag(kCarFlagDriftEndedPlus));
    EXPECT_EQ(s.m_DriftAngle, 0.0f);

    // The timer rises while the force is strong and falls inside the band; at 30 the drift
    // settles over 60.
    s.Reset();
    s.m_StepDistance = 1.0f;
    // The sign of the force does not matter and 0.3 already counts as strong, so the timer goes 1,
    // 2, then back through 1 to 0.
    const f32 forces[] = {0.3f, -0.5f, 0.29f, 0.0f};
    const f32 timer[] = {1.0f, 2.0f, 1.0f, 0.0f};
    for (s32 k = 0; k < 4; ++k) {
        s.m_DriftForce = forces[k];
        s.UpdateDrift(1.0f);
        EXPECT_EQ(s.m_DriftTime, timer[k]) << k;
    }
    s.m_DriftForce = 0.4f;
    // The timer starts from 0 and gains 1 a step, so the 30 steps allowed are just enough to reach
    // 30.
    for (s32 f = 0; f < 30 && !s.TestFlag(kCarFlagDriftSettling); ++f) s.UpdateDrift(1.0f);
    EXPECT_TRUE(s.TestFlag(kCarFlagDriftSettling));
    EXPECT_EQ(s.m_DriftTime, 30.0f);
    EXPECT_EQ(s.m_DriftSettle.GetDuration(), 60.0f);
}

TEST_F(DriftDerailTest, ADriftThatDiesOutStartsItsCoolDown) {
    s.m_DriftAngle = -3.0f;
    s.UpdateDrift(1.0f);
    ASSERT_TRUE(s.TestFlag(kCarFlagDriftMinus));
    s.m_DriftAngle = 0.0f;
    // The cool-down needs the side flag from the step before; an angle of 0 from the outset would
    // end no drift.
    s.UpdateDrift(1.0f);
    EXPECT_EQ(s.m_Flags, u32(kCarFlagDriftEndedMinus));
    EXPECT_EQ(s.m_DriftCoolLeft, 10.0f);
    for (s32 f = 0; f < 10; ++f) s.UpdateDrift(1.0f);
    EXPECT_EQ(s.m_Flags, 0u);
    EXPECT_EQ(s.m_DriftCoolLeft, 0.0f);
}

TEST_F(DriftDerailTest, LeanTargetsDoNotRestartWhenRepeated) {
    s.SetLeanPlus();
    s.UpdateLeanTweens(10.0f);
    const f32 lean = s.GetBodyLean();
    s.SetLeanPlus();
    EXPECT_EQ(s.GetBodyLean(), lean);
    // The full lean is reached 30 units after the first call, counting the 10 that ran before the
    // repeated one.
    s.UpdateLeanTweens(20.0f);
    EXPECT_EQ(s.GetBodyLean(), 10.0f);
    EXPECT_EQ(s.GetBodyLeanRatio(), 1.0f);
    s.SetLeanRest();
    EXPECT_EQ(s.m_BodyLean.GetDuration(), 15.0f);
    EXPECT_EQ(s.m_BodyLeanRatio.GetDuration(), 60.0f);
    s.SetLeanMinus();
    s.UpdateLeanTweens(30.0f);
    EXPECT_EQ(s.GetBodyLean(), -10.0f);
}

TEST_F(DriftDerailTest, TheShownDriftIsHeldScaledAndNoneWhileDerailed) {
    struct Case {
        f32 angle, step;
        u32 flags;
        f32 shown;
    };
    // At a step of 2 an angle of 25 shows 10, not 20: a long step never lifts the shown drift over
    // 10, while a short one shrinks it, 5 x 0.5 = 2.5.
    const Case cases[] = {{25.0f, 2.0f, 0, 10.0f}, {-25.0f, 2.0f, 0, -10.0f}, {5.0f, 0.5f, 0, 2.5f},
                          {5.0f, 1.0f, kCarFlagDerailedMinus, 0.0f}};
    for (const Case& c : cases) {
        s.Reset();
        s.m_DriftAngle = c.angle;
        s.m_StepDistance = c.step;
        s.m_Flags = c.flags;
        EXPECT_EQ(s.GetVisualDriftAngle(), c.shown) << c.angle;
    }
}

}  // namespace
