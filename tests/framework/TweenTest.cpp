// Value tweens: the fourteen easings at the points the game relies on, the start, set, jump
// and update rules, the grouped tweens and the fast square root.
#include <gtest/gtest.h>

#include <cmath>

#include "Tween.h"

namespace {

// A tween of `type` from s to e over d, stepped to time t in one update.
f32 ValueAt(s32 type, f32 s, f32 e, f32 d, f32 t) {
    cTween tween;
    tween.Set(type, s, e, d);
    tween.Update(t);
    return tween.GetValue();
}

}  // namespace

TEST(Tween, EasingsAtTheirKnownPoints) {
    struct Row {
        s32 type;
        f32 t;
        f32 expected;
    };
    // s = 0, e = 100, d = 10 throughout.
    const Row rows[] = {
        {kEaseLinear, 2.5f, 25.0f},      {kEaseQuadIn, 5.0f, 25.0f},       {kEaseQuadOut, 5.0f, 75.0f},
        {kEaseQuartIn, 5.0f, 6.25f},     {kEaseQuartOut, 5.0f, 93.75f},    {kEaseOctIn, 5.0f, 0.390625f},
        {kEaseOctOut, 5.0f, 99.609375f}, {kEaseQuadInOut, 2.5f, 12.5f},    {kEaseQuadInOut, 5.0f, 50.0f},
        {kEaseQuadInOut, 7.5f, 87.5f},   {kEaseQuadOutIn, 2.5f, 37.5f},    {kEaseQuadOutIn, 7.5f, 62.5f},
        {kEaseQuartInOut, 2.5f, 3.125f}, {kEaseQuartInOut, 7.5f, 96.875f}, {kEaseQuartOutIn, 2.5f, 46.875f},
        {kEaseQuartOutIn, 7.5f, 53.125f}, {kEaseOctInOut, 2.5f, 0.1953125f}, {kEaseOctOutIn, 7.5f, 50.1953125f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(ValueAt(row.type, 0.0f, 100.0f, 10.0f, row.t), row.expected)
            << "type " << row.type << " at " << row.t;
    }
}

TEST(Tween, SineArcPeaksAtHalfTimeAndEndsOnTheTarget) {
    cTween tween;
    tween.Set(kEaseSineArc, 0.0f, 1.0f, 60.0f);
    tween.Update(15.0f);  // angle 8192, an eighth of a turn
    EXPECT_NEAR(tween.GetValue(), 0.70710678f, 1e-6f);
    tween.Update(15.0f);
    EXPECT_FLOAT_EQ(tween.GetValue(), 1.0f);
    tween.Update(15.0f);
    EXPECT_NEAR(tween.GetValue(), 0.70710678f, 1e-6f);
    tween.Update(15.0f);
    EXPECT_FLOAT_EQ(tween.GetValue(), 1.0f);  // the end sets the target, not the start
    EXPECT_TRUE(tween.IsDone());
}

TEST(Tween, StartSetJumpAndOvershootingUpdates) {
    cTween tween;
    EXPECT_TRUE(tween.IsDone());
    EXPECT_EQ(tween.GetValue(), 0.0f);

    tween.Start(kEaseLinear, 5.0f, 0.0f);  // duration 0: at once
    EXPECT_EQ(tween.GetValue(), 5.0f);
    EXPECT_TRUE(tween.IsDone());

    tween.Start(kEaseLinear, 15.0f, 10.0f);  // from the current value
    EXPECT_EQ(tween.GetValue(), 5.0f);
    EXPECT_FALSE(tween.IsDone());
    tween.Update(4.0f);
    EXPECT_FLOAT_EQ(tween.GetValue(), 9.0f);
    tween.Update(100.0f);  // past the end: exactly the target, elapsed clamped
    EXPECT_EQ(tween.GetValue(), 15.0f);
    EXPECT_TRUE(tween.IsDone());
    tween.SetElapsed(0.0f);  // a finished tween run again from the same start
    EXPECT_FALSE(tween.IsDone());
    tween.Update(5.0f);
    EXPECT_FLOAT_EQ(tween.GetValue(), 10.0f);

    tween.Set(kEaseQuadIn, 3.0f, 7.0f, 2.0f);
    EXPECT_EQ(tween.GetValue(), 3.0f);  // `from` until the first update
    tween.StartBy(kEaseLinear, 1.0f, 0.0f);
    EXPECT_EQ(tween.GetValue(), 8.0f);  // the target plus the delta
    EXPECT_EQ(tween.GetTarget(), 8.0f);

    tween.Jump(-2.0f);
    EXPECT_EQ(tween.GetValue(), -2.0f);
    EXPECT_TRUE(tween.IsDone());
    tween.Reset();
    EXPECT_EQ(tween.GetValue(), 0.0f);
    EXPECT_TRUE(tween.IsDone());
}

TEST(Tween, StartEqualToTargetGivesTheTargetForEveryType) {
    for (s32 type = 0; type < kEaseTypeCount + 2; ++type) {
        cTween tween;
        tween.Set(type, 4.0f, 4.0f, 10.0f);
        tween.Update(3.0f);
        EXPECT_EQ(tween.GetValue(), 4.0f) << "type " << type;
    }
}

TEST(Tween, UnknownTypeHoldsTheValueUntilTheEnd) {
    cTween tween;
    tween.Set(kEaseTypeCount, 1.0f, 9.0f, 10.0f);
    tween.Update(5.0f);
    EXPECT_EQ(tween.GetValue(), 1.0f);
    EXPECT_FALSE(tween.IsDone());
    tween.Update(5.0f);
    EXPECT_EQ(tween.GetValue(), 9.0f);
    EXPECT_TRUE(tween.IsDone());
}

TEST(Tween, SetStartValueMovesTheCurveNotTheClock) {
    cTween tween;
    tween.Set(kEaseLinear, 0.0f, 10.0f, 10.0f);
    tween.Update(5.0f);
    tween.SetStartValue(4.0f);
    EXPECT_EQ(tween.GetValue(), 4.0f);
    tween.Update(2.5f);  // 7.5 of 10 from 4 toward 10
    EXPECT_FLOAT_EQ(tween.GetValue(), 8.5f);
}

TEST(Tween, GroupedTweensMoveTogetherAndAreDoneTogether) {
    cTween2 point;
    point.Set(kEaseLinear, 0.0f, 10.0f, 100.0f, 20.0f, 4.0f);
    point.Update(1.0f);
    EXPECT_FLOAT_EQ(point.GetX(), 25.0f);
    EXPECT_FLOAT_EQ(point.GetY(), 12.5f);
    EXPECT_FALSE(point.IsDone());
    point.Start(kEaseLinear, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(point.IsDone());
    EXPECT_EQ(point.GetX(), 0.0f);

    cTween3 position;
    position.Set(kEaseLinear, 1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f, 0.0f);
    position.StartLinear(Engine::Math::Vector3D(11.0f, 22.0f, 33.0f), 10.0f);
    EXPECT_EQ(position.GetTargetVector(), Engine::Math::Vector3D(11.0f, 22.0f, 33.0f));
    position.Update(5.0f);
    EXPECT_EQ(position.GetVector(), Engine::Math::Vector3D(6.0f, 12.0f, 18.0f));
    EXPECT_FALSE(position.IsDone());
    position.Update(5.0f);
    EXPECT_TRUE(position.IsDone());
    position.Reset();
    EXPECT_EQ(position.GetVector(), Engine::Math::Vector3D(0.0f, 0.0f, 0.0f));
}

TEST(Tween, RetargetKeepsAMoveOfTheSameLengthAndStartIfNewTargetASameTarget) {
    cTween t;
    t.Set(kEaseLinear, 1.0f, 0.0f, 100.0f);
    t.Update(50.0f);
    t.Retarget(kEaseLinear, 5.0f, 100.0f);  // same duration: the running move stays
    EXPECT_EQ(t.GetTarget(), 0.0f);
    EXPECT_EQ(t.GetValue(), 0.5f);
    t.Retarget(kEaseLinear, 0.0f, 10.0f);   // another duration: from the value it has
    EXPECT_EQ(t.GetDuration(), 10.0f);
    t.Update(5.0f);
    EXPECT_EQ(t.GetValue(), 0.25f);
    t.Retarget(kEaseLinear, 3.0f, 0.0f);    // duration 0: the target at once
    EXPECT_EQ(t.GetValue(), 3.0f);
    EXPECT_TRUE(t.IsDone());

    t.Set(kEaseLinear, 0.0f, 10.0f, 10.0f);
    t.Update(4.0f);
    t.StartIfNewTarget(kEaseLinear, 10.0f, 10.0f);  // same target: the move goes on
    t.Update(1.0f);
    EXPECT_EQ(t.GetValue(), 5.0f);
    t.StartIfNewTarget(kEaseLinear, 0.0f, 5.0f);
    t.Update(1.0f);
    EXPECT_EQ(t.GetValue(), 4.0f);
}

TEST(FastSqrt, ExactOnPowersOfFourAndSlightlyHighElsewhere) {
    const struct {
        f32 x, expected;
    } rows[] = {{1.0f, 1.0f}, {4.0f, 2.0f},  {16.0f, 4.0f},   {0.25f, 0.5f},    {2.0f, 1.5f},
                {9.0f, 3.125f}, {100.0f, 10.25f}, {-4.0f, 2.0f}, {0.0f, 8.1315163e-20f}};
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(FastSqrt(row.x), row.expected) << row.x;
    }
}
