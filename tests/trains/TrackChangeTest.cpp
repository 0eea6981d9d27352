// Track-change steps that need no lane beside the car: refusals, the turns of single-bogie
// cars, the lean of the train type that never changes, and the story's turn.
#include <gtest/gtest.h>

#include "TrainFixture.h"

namespace {

// Runs single track-change steps on the head car of a two-car train and checks its flags, turn and
// hop. Make builds a fresh race for a given train name, bogie count and speed, so a table of cases
// can call it in a loop without one case leaking into the next. ExpectTurn and ExpectHop then look
// at the targets and durations the step has set; no frame runs, so the easing itself never
// advances here.
class TrackChangeTest : public TrainFixture {
protected:
    void Make(const char* name, s32 bogies, f32 speed = 1.0f) {
        MakeTrains({TestFormation(name, 2, bogies)});
        // Has to follow MakeTrains, which builds the train states anew.
        State()->m_Speed = speed;
    }
    void ExpectTurn(s32 car, f32 angle) {
        EXPECT_EQ(Car(0, car)->m_TurnYaw.GetTarget(), angle);
        // A change time of 60 x 0.8 gives 48; the product is compared with a float tolerance, the
        // literal angle exactly.
        EXPECT_FLOAT_EQ(Car(0, car)->m_TurnYaw.GetDuration(), 48.0f);  // change time x 0.8
    }
    void ExpectHop(s32 car) {
        EXPECT_EQ(Car(0, car)->m_Swing.GetTarget(), 2.0f);
        EXPECT_EQ(Car(0, car)->m_Swing.GetDuration(), 30.0f);
    }
};

TEST_F(TrackChangeTest, RefusedStepsChangeNothing) {
    struct Case {
        const char* what;
        s32 bogies;
        f32 speed;
        u32 carFlags;
    };
    // The speed has to be above 0.5: exactly 0.5 is refused here, while the single-bogie test
    // below gets through with 0.51. The last row has enough speed and no blocking flag, so only
    // the absent lane can refuse it.
    const Case cases[] = {
        {"at 0.5", 1, 0.5f, 0},
        {"front transfer", 1, 1.0f, kCarFlagTransferFront},
        {"rear transfer", 2, 1.0f, kCarFlagTransferRear},
        {"hop", 2, 1.0f, kCarFlagHop},
        {"two bogies, no lane beside", 2, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make("A", c.bogies, c.speed);
        Car(0, 0)->SetFlag(c.carFlags, true);
        EXPECT_FALSE(Train(0).ChangeTrackRight(0, 0));
        EXPECT_FALSE(Train(0).ChangeTrackLeft(0, 0));
        // The whole word must equal what the case put in: no change flag was added and the
        // blocking flag was not cleared.
        EXPECT_EQ(Car(0, 0)->m_Flags, c.carFlags);
        EXPECT_EQ(Car(0, 0)->m_TurnYaw.GetTarget(), 0.0f);
        EXPECT_FALSE(State()->TestFlag(kTrainFlagEmergency));
    }
}

TEST_F(TrackChangeTest, ASingleBogieCarTurnsFirstAndTurnsBackWithoutALane) {
    struct Case {
        const char* name;
        bool right;
        f32 angle;
        u32 running;
    };
    // The side gives the sign of the angle and the change flag; the train name gives the size,
    // 55.5 for DEKI against 85.5 for "A".
    const Case cases[] = {
        {"A", true, 85.5f, kCarFlagChangePlus},
        {"A", false, -85.5f, kCarFlagChangeMinus},
        {"DEKI", true, 55.5f, kCarFlagChangePlus},
        {"DEKI", false, -55.5f, kCarFlagChangeMinus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.right);
        Make(c.name, 1, 0.51f);
        auto step = [&] { return c.right ? Train(0).ChangeTrackRight(0, 0) : Train(0).ChangeTrackLeft(0, 0); };
        EXPECT_TRUE(step());
        EXPECT_EQ(Car(0, 0)->m_Flags, c.running);
        ExpectTurn(0, c.angle);
        ExpectHop(0);
        EXPECT_TRUE(State()->TestFlag(kTrainFlagEmergency));

        // The first step has left the emergency flag and the hop behind. Both are wiped so that
        // the checks after the second step prove it sets them again, and the straddle flag is set
        // by hand to put the car in the middle of its change.
        State()->SetFlag(kTrainFlagEmergency, false);
        Car(0, 0)->SetFlag(kCarFlagStraddle, true);
        Car(0, 0)->m_Swing.Jump(0.0f);
        EXPECT_TRUE(step());
        // With no lane to go on to, the second step ends the change: both flags are gone and the
        // yaw eases back to 0. It still returns true, since the car did something.
        EXPECT_EQ(Car(0, 0)->m_Flags, 0u);
        ExpectTurn(0, 0.0f);
        ExpectHop(0);
        EXPECT_TRUE(State()->TestFlag(kTrainFlagEmergency));
    }
}

TEST_F(TrackChangeTest, TheOtherSideCancelsASingleBogieChange) {
    Make("A", 1);
    ASSERT_TRUE(Train(0).ChangeTrackRight(0, 0));
    State()->SetFlag(kTrainFlagEmergency, false);
    Car(0, 0)->SetFlag(kCarFlagStraddle, true);
    // Cancelling from the other side turns the car back like a repeated step does, but it reports
    // false and leaves the emergency flag alone.
    EXPECT_FALSE(Train(0).ChangeTrackLeft(0, 0));
    EXPECT_EQ(Car(0, 0)->m_Flags, 0u);
    ExpectTurn(0, 0.0f);
    EXPECT_FALSE(State()->TestFlag(kTrainFlagEmergency));
}

TEST_F(TrackChangeTest, TheTypeThatNeverChangesStepsItsLeanInstead) {
    Make("H2300", 2);
    // Right leads from upright to plus, and left from there only back to upright. The car's own
    // flags stay empty throughout.
    EXPECT_TRUE(Train(0).ChangeTrackRight(0, 0));
    EXPECT_TRUE(State()->TestFlag(kTrainFlagLeanPlus));
    EXPECT_TRUE(Train(0).ChangeTrackLeft(0, 0));
    EXPECT_FALSE(State()->TestFlag(kTrainFlagLeanPlus | kTrainFlagLeanMinus));
    EXPECT_EQ(Car(0, 0)->m_Flags, 0u);
    // At standstill even the lean stays.
    State()->m_Speed = 0.0f;
    EXPECT_FALSE(Train(0).ChangeTrackLeft(0, 0));
    EXPECT_FALSE(State()->TestFlag(kTrainFlagLeanMinus));
}

TEST_F(TrackChangeTest, TheStoryTurnNeedsNoSpeedAndHopsEveryTime) {
    struct Case {
        s32 direction;
        u32 flags;
        f32 angle;
    };
    const Case cases[] = {{1, kCarFlagChangePlus, 85.5f}, {-3, kCarFlagChangeMinus, -85.5f}, {0, 0, 0.0f}};
    Make("A", 2, 0.0f);
    // A speed of 0 and the front transfer flag would each refuse an ordinary step, so this setup
    // shows that the command checks neither.
    Car(0, 0)->SetFlag(kCarFlagTransferFront | kCarFlagStraddle | kCarFlagChangePlus, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Clears what the previous row left behind, then puts the car back in the straddling
        // state, so each row starts alike.
        Car(0, 0)->SetFlag(kCarFlagChangePlus | kCarFlagChangeMinus | kCarFlagStraddle, false);
        Car(0, 0)->SetFlag(kCarFlagStraddle, true);
        State()->SetFlag(kTrainFlagEmergency, false);
        EXPECT_TRUE(Train(0).ChangeTrackCommand(c.direction));
        // Only the sign of the direction counts, so -3 acts as a plain minus. Direction 0 ends the
        // change and drops the straddle flag with it; the other two keep it. The transfer flag
        // stays in every row.
        const u32 expect = kCarFlagTransferFront | c.flags | (c.direction == 0 ? 0u : u32(kCarFlagStraddle));
        EXPECT_EQ(Car(0, 0)->m_Flags, expect);
        ExpectTurn(0, c.angle);
        ExpectHop(0);
        EXPECT_TRUE(State()->TestFlag(kTrainFlagEmergency));
        EXPECT_EQ(Car(0, 1)->m_Flags, 0u);
    }
}

}  // namespace
