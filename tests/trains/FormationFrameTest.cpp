// The formation's status pass, the catch-up rule of its cars and its sound step.
#include <gtest/gtest.h>

#include "TrainFixture.h"

namespace {

// Builds one train "A" of three cars before each test, so car 0 is the head and car 2 the last.
// The tests set flags and values by hand, call single steps of the formation and read the states
// back, so nothing else of a race frame runs in between. Flags reported by the cars flow up to the
// train in the status pass, and train flags flow down to the cars.
class FormationFrameTest : public TrainFixture {
protected:
    void SetUp() override { MakeTrains({TestFormation("A", 3)}); }
};

// Every car, not just the head, must get the effect, brake, spark and smoothing flags, which is
// why all three are checked after a single pass.
TEST_F(FormationFrameTest, TheStatusPassHandsTrainFlagsToTheCars) {
    State()->SetFlag(kTrainFlagCarEffect | kTrainFlagSparkVariant | kTrainFlagSmoothing | kTrainFlagBrake |
                         kTrainFlagNoTraction | kTrainFlagStatusFrame,
                     true);
    Train(0).UpdateFlags(1.0f);
    for (s32 k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Car(0, k)->TestFlag(kCarFlagTrainEffect));
        EXPECT_TRUE(Car(0, k)->TestFlag(kCarFlagBraking));
        EXPECT_TRUE(Car(0, k)->TestFlag2(kCarFlag2SparkVariant));
        EXPECT_TRUE(Car(0, k)->TestFlag2(kCarFlag2Smoothing));
        // Only the first car reached takes the contact over.
        EXPECT_EQ(Car(0, k)->TestFlag(kCarFlagContact), k == 0);
    }
    // These two last for one frame: the pass uses them up, so they have to be set again before the
    // next pass.
    EXPECT_FALSE(State()->TestFlag(kTrainFlagNoTraction | kTrainFlagStatusFrame));
}

TEST_F(FormationFrameTest, RailFlagsOfTheCarsBecomeTheTrainsSoundFlagsOfTheFrame) {
    // Head and last car both carry the rail flags, so one pass has to raise the head's and the
    // cars' bridge flags of the train side by side.
    Car(0, 0)->SetFlag(kCarFlagBridge | kCarFlagCrossing, true);
    Car(0, 2)->SetFlag(kCarFlagBridge | kCarFlagCrossing, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_TRUE(State()->TestFlag(kTrainFlagHeadBridge));
    EXPECT_TRUE(State()->TestFlag(kTrainFlagCarBridge));
    // Camera 0 is in the cab view (mode 0): the head car's crossing sounds.
    EXPECT_TRUE(State()->TestFlag(kTrainFlagHeadCrossing));
    // The pass also clears the flags it has read; a car still on the bridge has to report it again
    // in the next frame.
    EXPECT_FALSE(Car(0, 0)->TestFlag(kCarFlagBridge | kCarFlagCrossing));
    EXPECT_FALSE(Car(0, 2)->TestFlag(kCarFlagBridge | kCarFlagCrossing));

    // The second pass starts with the train's three flags still raised. No car reports a bridge
    // now, so both bridge flags must drop, and with camera mode 1 even the head car's fresh
    // crossing flag raises nothing.
    Car(0, 0)->SetFlag(kCarFlagCrossing, true);
    Camera()->m_nMode = 1;
    Train(0).UpdateFlags(1.0f);
    EXPECT_FALSE(State()->TestFlag(kTrainFlagHeadCrossing | kTrainFlagHeadBridge | kTrainFlagCarBridge));
}

TEST_F(FormationFrameTest, StopsCouplersAndTheJumpLift) {
    // The head car has run down its multiplier: the train has stopped, unless it is smoothing.
    Car(0, 0)->m_SpeedMul.Jump(0.0f);
    // With smoothing on, the multiplier of 0 does not count as a stop; the second pass below
    // repeats the check with the same multiplier and the flag off.
    Car(0, 0)->SetFlag2(kCarFlag2Smoothing, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_FALSE(State()->TestFlag(kTrainFlagStopped));
    Car(0, 0)->SetFlag2(kCarFlag2Smoothing, false);
    Car(0, 1)->m_JointLen = 3.5f;
    Car(0, 0)->m_JointLen = 3.0f;
    // A car that has entered a jump gets catch-up, the lift flag and a swing easing to 12 over 60
    // from the status pass. Car 1 lacks the flag and stays out of catch-up although its joint
    // length is 0.5 longer than the head's.
    Car(0, 2)->SetFlag2(kCarFlag2JumpEntered, true);
    Car(0, 0)->m_LastStep = 2.5f;
    Train(0).UpdateFlags(1.0f);
    EXPECT_TRUE(State()->TestFlag(kTrainFlagStopped));
    EXPECT_FALSE(Car(0, 1)->TestFlag(kCarFlagCatchUp));
    EXPECT_TRUE(Car(0, 2)->TestFlag(kCarFlagCatchUp));
    EXPECT_TRUE(Car(0, 2)->TestFlag2(kCarFlag2JumpLift));
    EXPECT_EQ(Car(0, 2)->m_Swing.GetTarget(), 12.0f);
    EXPECT_EQ(Car(0, 2)->m_Swing.GetDuration(), 60.0f);
}

TEST_F(FormationFrameTest, TheCatchUpFlagHasHysteresis) {
    // Distance of each frame, then: flag afterwards, multiplier target and duration. Ten
    // frames pass between the steps.
    struct Step {
        f32 e;
        bool flag;
        f32 target, duration;
    };
    // The rows build on each other and must stay in this order. The sign of the distance does not
    // matter. The fifth row keeps the duration of 300 set at -0.8, although 0.5 alone would have
    // started with 600.
    const Step steps[] = {
        {0.49f, false, 1.0f, 0.0f},   // below the start threshold
        {0.5f, true, 0.0f, 600.0f},   // starts, the multiplier eases down slowly
        {0.6f, true, 0.0f, 600.0f},   // keeps running
        {-0.8f, true, 0.0f, 300.0f},  // a large gap eases faster
        {0.5f, true, 0.0f, 300.0f},   // 0.5 does not end it
        {0.49f, false, 1.0f, 0.0f},   // ends and restores the multiplier at once
        {-0.5f, true, 0.0f, 600.0f},  // starts again from the full multiplier
    };
    s32 i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // SetCatchUp hands over the distance and UpdateCatchUp then decides by it, so the pair has
        // to be called in this order.
        Train(0).SetCatchUp(1, s.e);
        Train(0).UpdateCatchUp(1);
        EXPECT_EQ(Car(0, 1)->TestFlag(kCarFlagCatchUp), s.flag);
        EXPECT_EQ(Car(0, 1)->m_SpeedMul.GetTarget(), s.target);
        EXPECT_EQ(Car(0, 1)->m_SpeedMul.GetDuration(), s.duration);
        // Moves the multiplier off 1.0 while a catch-up runs, so the sixth row has something to
        // restore. The seventh row needs that full 1.0, because a car below it would keep its
        // value as its target.
        Car(0, 1)->m_SpeedMul.Update(10.0f);
    }
    // A car already below 1.0 is not eased further when the catch-up starts.
    Car(0, 2)->m_SpeedMul.Jump(0.7f);
    // This 0.7 is the distance, above the threshold of 0.5; it has nothing to do with the
    // multiplier's 0.7 set before.
    Train(0).SetCatchUp(2, 0.7f);
    Train(0).UpdateCatchUp(2);
    EXPECT_TRUE(Car(0, 2)->TestFlag(kCarFlagCatchUp));
    EXPECT_EQ(Car(0, 2)->m_SpeedMul.GetTarget(), 0.7f);
}

TEST_F(FormationFrameTest, TheSoundStepClearsTheFrameFlagsAndRefillsThePressure) {
    for (s32 k = 0; k < 3; ++k) {
        Car(0, k)->SetFlag(kCarFlagEffectFrame | kCarFlagStraddle, true);
        Car(0, k)->SetFlag2(kCarFlag2HeavyBrakeRail, true);
    }
    State()->SetFlag(kTrainFlagBrakeFrame, true);
    State()->m_CompressorLatch = 1;
    State()->m_BrakePressure = 49.9f;
    Train(0).UpdateSound(1.0f);
    for (s32 k = 0; k < 3; ++k) {
        // Comparing the whole flag word shows both sides of the rule: the flag of the frame is
        // gone, while the straddle flag, which describes a lasting state, survives.
        EXPECT_EQ(Car(0, k)->m_Flags, kCarFlagStraddle);
        EXPECT_FALSE(Car(0, k)->TestFlag2(kCarFlag2HeavyBrakeRail));
    }
    EXPECT_FALSE(State()->TestFlag(kTrainFlagBrakeFrame));
    // The refill stops at the first frame that reaches the full pressure, overshooting it.
    EXPECT_EQ(State()->m_CompressorLatch, 0);
    // One step with frame time 1.0 adds 0.25, so 49.9 becomes 50.15. The latch is released in that
    // same step, and the next call therefore adds nothing.
    EXPECT_FLOAT_EQ(State()->m_BrakePressure, 50.15f);
    Train(0).UpdateSound(1.0f);
    EXPECT_FLOAT_EQ(State()->m_BrakePressure, 50.15f);
}

TEST_F(FormationFrameTest, TheNotchWhineFollowsTheNotchOfTrainZero) {
    // The played notch is taken over in the sound step, not when the notch is set. Going back to 0
    // has to be followed as well, or the whine would go on after the power is off.
    State()->m_Notch = 3;
    Train(0).UpdateSound(1.0f);
    EXPECT_EQ(State()->m_PlayNotch, 3);
    State()->m_Notch = 0;
    Train(0).UpdateSound(1.0f);
    EXPECT_EQ(State()->m_PlayNotch, 0);
}

TEST_F(FormationFrameTest, ATrainOutOfTheRaceIsLeftAlone) {
    // The out flag must make all four frame steps return early. A running train would lose its
    // head bridge flag in the status pass and have its notch of 2 taken over by the sound step.
    State()->SetFlag(kTrainFlagOut | kTrainFlagBrake | kTrainFlagHeadBridge, true);
    Car(0, 1)->SetFlag(kCarFlagCrash | kCarFlagBraking, true);
    State()->m_Notch = 2;
    Train(0).UpdateFlags(1.0f);
    Train(0).Move(1.0f);
    Train(0).UpdatePose(1.0f);
    Train(0).UpdateSound(1.0f);
    EXPECT_TRUE(State()->TestFlag(kTrainFlagBrake | kTrainFlagHeadBridge));
    EXPECT_FALSE(Car(0, 1)->TestFlag(kCarFlagCrashStarted));
    EXPECT_TRUE(Car(0, 1)->TestFlag(kCarFlagBraking));
    EXPECT_EQ(State()->m_PlayNotch, 0);
}

TEST_F(FormationFrameTest, LeanTogglesAndSpeedFromKmh) {
    // The lean has three positions: plus, upright and minus. Each call moves one position towards
    // its side, so from plus a left step only reaches upright and a second one is needed for
    // minus.
    Train(0).ToggleLeanRight();
    EXPECT_TRUE(State()->TestFlag(kTrainFlagLeanPlus));
    Train(0).ToggleLeanLeft();
    EXPECT_FALSE(State()->TestFlag(kTrainFlagLeanPlus | kTrainFlagLeanMinus));
    Train(0).ToggleLeanLeft();
    EXPECT_TRUE(State()->TestFlag(kTrainFlagLeanMinus));
    Train(0).ToggleLeanRight();
    EXPECT_FALSE(State()->TestFlag(kTrainFlagLeanPlus | kTrainFlagLeanMinus));

    Train(0).SetSpeedKmh(120.0f);
    EXPECT_EQ(State()->m_Speed, KmhToInternal(120.0f));
}

TEST_F(FormationFrameTest, IndexedPointsCheckTheirIndices) {
    // With three cars the last valid car index is 2, so 3 is the first one refused. Fails returns
    // an empty string when no assertion fires, which makes these checks fail.
    EXPECT_EQ(Fails([&] { Train(0).GetCarPoint(3, 0); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([&] { Train(0).GetHeadLightPosition(0); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([&] { Train(0).GetTailLampMatrix(-1); }), "パラメーターが異常です");
    // Point 5 reads the centre of the second bogie and point 6 the car's position. Unlike the car
    // index, a point index beyond these is not refused: 99 gives the position too.
    Car(0, 1)->m_Track[0].m_Position = {1, 2, 3};
    Car(0, 1)->m_Track[0].m_Bogie[1].m_Center = {4, 5, 6};
    EXPECT_EQ(Train(0).GetCarPoint(1, 5), (Engine::Math::Vector3D{4, 5, 6}));
    EXPECT_EQ(Train(0).GetCarPoint(1, 6), (Engine::Math::Vector3D{1, 2, 3}));
    EXPECT_EQ(Train(0).GetCarPoint(1, 99), (Engine::Math::Vector3D{1, 2, 3}));
}

}  // namespace
