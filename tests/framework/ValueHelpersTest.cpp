// The dialog widgets' colour fade and clamped values, and the general helpers beside them.
#include <gtest/gtest.h>

#include <cmath>

#include "ValueHelpers.h"
#include "support/FatalCatcher.h"

namespace {

// Steps fades, followers and clamped values by hand and compares them with results worked out in
// advance. Each object is first given a value and its targets or bounds, then changed by step or
// add calls, and read back through its getters. Colour channels are given as bytes but move as
// fractions from 0 to 1, so packing them rounds down. Forty steps are well above the eleven that a
// channel needs to cross its full range.
void StepUntilSettled(cColorFade& fade) {
    for (int i = 0; i < 40; ++i) fade.Step();
}

}  // namespace

TEST(ColorFade, PackedTargetIsReachedChannelByChannel) {
    cColorFade fade;
    fade.SetAll(0, 0, 0, 0);
    fade.SetARGB(0x80FF0000u);
    StepUntilSettled(fade);
    const cArgbColor c = fade.Pack();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 128);
}

TEST(ColorFade, ChannelsOutsideAByteKeepTheirTargets) {
    cColorFade fade;
    fade.SetAll(40, 50, 60, 70);
    // The order is red, green, blue, alpha. 300 and -1 do not fit in a byte, so red and green keep
    // 40 and 50 while blue and alpha move to 10 and 20.
    fade.SetChannels(300, -1, 10, 20);
    StepUntilSettled(fade);
    EXPECT_EQ(fade.Pack().GetARGB(), cArgbColor(40, 50, 10, 20).GetARGB());
}

TEST(ColorFade, EaseCoversASixthPerCallWithAMinimumStep) {
    cColorFade fade;
    fade.SetAll(0, 0, 0, 0);
    fade.SetChannels(255, 0, 0, 0);
    int calls = 0;
    while (fade.GetRed() != 255 && calls < 100) {
        fade.Step();
        ++calls;
    }
    // Each call covers a sixth of what is left, but at least 0.08. From a distance of 1 five calls
    // leave about 0.402; five steps of 0.08 then leave about 0.002, and the eleventh call lands on
    // the target.
    EXPECT_EQ(calls, 11);

    cValueFollower down;
    down.Set(1.0f, 0.0f, 0.0f);
    calls = 0;
    while (down.GetValue() != 0.0f && calls < 100) {
        down.Ease();
        ++calls;
    }
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(down.GetStep(), 0.0f);

    cValueFollower near;
    near.Set(0.95f, 1.0f, 0.0f);
    // A full step of 0.08 would overshoot to 1.03, so the value is set to the target and the step
    // is cleared.
    near.Ease();  // a sixth of 0.05 is below the minimum step of 0.08
    EXPECT_EQ(near.GetValue(), 1.0f);
    EXPECT_EQ(near.GetStep(), 0.0f);
}

TEST(ColorFade, PackTruncatesTheChannelFraction) {
    cColorFade fade;
    fade.SetAll(0, 0, 0, 0);
    fade.SetChannels(255, 255, 255, 255);
    // Two frames for the whole range give a step of 0.5, and 0.5 × 255 = 127.5 is cut to 127, or
    // 0x7F.
    fade.SetStepByFrames(2.0f);
    fade.StepWrap(true);  // every channel at 0.5
    EXPECT_EQ(fade.GetRed(), 127);
    EXPECT_EQ(fade.Pack().GetARGB(), 0x7F7F7F7Fu);
    fade.StepWrap(true);
    EXPECT_EQ(fade.Pack().GetARGB(), 0xFFFFFFFFu);
}

TEST(ClampedValues, AddStopsAtMaxThenMinAndMinWinsWhenTheyCross) {
    cIntValue value;
    value.Set(0, 10, 0);
    value.Add(15);
    EXPECT_EQ(value.GetValue(), 10);
    value.Add(-25);
    EXPECT_EQ(value.GetValue(), 0);

    // The maximum is applied first and takes 5 down to 1; the minimum then lifts it to 3.
    value.Set(5, 1, 3);  // max below min
    value.Add(0);
    EXPECT_EQ(value.GetValue(), 3);

    cFloatValue f;
    f.Set(0.5f, 1.0f, 0.0f);
    f.Add(0.75f);
    EXPECT_EQ(f.GetValue(), 1.0f);
    f.Add(-3.0f);
    EXPECT_EQ(f.GetValue(), 0.0f);

    cShortValue s;
    s.Set(100, 120, -120);
    s.Add(50);
    EXPECT_EQ(s.GetValue(), 120);
}

TEST(ValueFollower, StepWrapClampsOrWrapsBack) {
    cValueFollower angle;
    angle.Set(350.0f, 360.0f, 15.0f);
    // With false, 365 goes past the limit and comes back as 5, and the step is kept so that the
    // motion goes on.
    angle.StepWrap(false, 360.0f);
    EXPECT_FLOAT_EQ(angle.GetValue(), 5.0f);
    EXPECT_EQ(angle.GetStep(), 15.0f);

    angle.Set(10.0f, 0.0f, -15.0f);
    // With true, -5 is held at the target 0 and the step is cleared, which ends the motion.
    angle.StepWrap(true, 360.0f);
    EXPECT_EQ(angle.GetValue(), 0.0f);
    EXPECT_EQ(angle.GetStep(), 0.0f);

    cValueFollower spin;
    spin.Set(6.0f, 100.0f, 1.0f);
    spin.StepAngle(0.5f, false);  // past 2π: one turn off
    EXPECT_NEAR(spin.GetValue(), 6.5f - 6.2831855f, 1e-6f);
}

TEST(IntFollower, TurnTowardStepsByTwoOrSnaps) {
    // The result of a step is not brought back into the range of a turn, which is why one step
    // backward from 0 gives -2.
    const struct {
        s32 value, target, expected;
    } rows[] = {
        {0, 100, 2},      // difference 100: forward
        {0, 200, -2},     // 200: the other way round
        {0, 20, 20},      // close enough: snaps
        {0, 400, 400},    // beyond 329: snaps
        {100, 0, 0},      // difference wraps to 65436: snaps
    };
    for (const auto& row : rows) {
        cIntFollower f;
        f.Set(row.value, row.target, 0);
        f.TurnToward();
        EXPECT_EQ(f.GetValue(), row.expected) << row.value << " -> " << row.target;
    }

    ScopedFatalThrow fatal;
    cIntFollower f;
    f.Set(0, 10, 0);
    // The distance is divided by the frame count, so zero frames must be refused. Integer division
    // makes 10 over 3 frames a step of 3.
    EXPECT_THROW(f.SetStepByFrames(0), FatalError);
    f.SetStepByFrames(3);
    EXPECT_EQ(f.GetStep(), 3);
}

TEST(Oscillator, WaveWrapsItsPhaseAndAddsTheBase) {
    cOscillator wave;
    wave.Set(2.0f, 0.0f, 60.0f, 10.0f, 1.0f);  // one radian per frame
    wave.StepCos();
    EXPECT_FLOAT_EQ(wave.GetPhase(), 1.0f);
    EXPECT_NEAR(wave.GetValue(), std::cos(1.0f) * 2.0f + 1.0f, 1e-6f);
    EXPECT_NEAR(wave.GetTotal(), 10.0f + std::cos(1.0f) * 2.0f + 1.0f, 1e-5f);
    for (int i = 0; i < 6; ++i) wave.StepCos();
    EXPECT_NEAR(wave.GetPhase(), 7.0f - 6.2831855f, 1e-5f);

    wave.Set(1.0f, 0.0f, 60.0f, 0.0f, 0.0f);
    for (int i = 0; i < 7; ++i) wave.StepSin();
    // StepSin runs the phase backward: seven steps give -7, and one turn is added once it has
    // passed -2π.
    EXPECT_NEAR(wave.GetPhase(), -7.0f + 6.2831855f, 1e-5f);
}

TEST(SmallHelpers, SignsCarriesAndMixedRadix) {
    EXPECT_EQ(SignVector(3.0f, -0.5f, 0.0f), Engine::Math::Vector3D(1.0f, -1.0f, 0.0f));
    // The signs point from the first three coordinates to the last three: 0 to 1 is positive, 5 to
    // 5 is zero, 2 to -2 is negative.
    EXPECT_EQ(DirectionSigns(0, 5, 2, 1, 5, -2), Engine::Math::Vector3D(1.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(DegToRad(180.0f), 3.14159274f);

    u32 low = 250, high = 1;
    // 250 holds two whole hundreds, so 50 stays and the high part goes from 1 to 3.
    CarryOver(&low, &high, 100);
    EXPECT_EQ(low, 50u);
    EXPECT_EQ(high, 3u);

    low = 5000;
    high = 0;
    CarryOver(&low, &high, 100);  // at most twenty units per call
    EXPECT_EQ(low, 3000u);
    EXPECT_EQ(high, 20u);

    u32 a = 30, b = 2;
    // Only the first value is multiplied; the second just receives the carry, 2 + 2 = 4.
    ScaleCarryPair(&a, &b, 5, 60);  // 150 = 2 × 60 + 30
    EXPECT_EQ(a, 30u);
    EXPECT_EQ(b, 4u);

    s32 x = 3, y = 1, unused = 0;
    AddMixedRadix(&x, &y, &unused, 4, 2, 10);  // (3 + 10) + (4 + 20) = 37
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7);

    ScopedFatalThrow fatal;
    EXPECT_THROW(AddMixedRadix(&x, &y, &unused, 0, 0, 0), FatalError);
}
