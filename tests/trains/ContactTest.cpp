// Contacts between trains and the crashes they and derailments start.
#include <gtest/gtest.h>

#include "TrainFixture.h"

namespace {

// Train 1 does the touching with its head and train 0 is asked for the contact. The collision
// actors are filled by hand, so no real shapes have to meet.
class ContactTest : public TrainFixture {
protected:
    void SetUp() override { MakeTrains({TestFormation("A", 3), TestFormation("B", 3)}); }

    // Train 1's head touches car `car` of train 0 with the two contact parts.
    void Touch(s32 car, s32 ownPart, s32 otherPart) {
        // A touch is entered on both sides. The head's contact carries the other part and the
        // point {1, 2, 3}, the car's contact its own part. Touches add up over calls, while the
        // head's contact keeps the last one.
        Engine::ISceneActor* head = Train(1).GetCar(0)->GetCollisionActor();
        Collision(1, 0).touches.insert(Train(0).GetCar(car)->GetCollisionActor());
        Collision(1, 0).contact = {otherPart, {1, 2, 3}};
        Collision(0, car).contact = {ownPart, {4, 5, 6}};
        Collision(0, car).touches.insert(head);
    }
    void SetSpeed(s32 t, f32 speed, f32 factor) {
        State(t)->m_Speed = speed;
        State(t)->m_SpeedFactor = factor;
    }
};

TEST_F(ContactTest, TheRuleExchangesSpeedsOnlyForTheStrictlyFasterOrSlowerTrain) {
    struct Case {
        const char* what;
        s32 car, ownPart;
        f32 speed0, speed1;
        f32 after0, after1;
        f32 contact0, contact1;  // the contact tweens' start, 1.0 when none started
    };
    // Part 1 counts as the nose only on car 0, and the tail is part 2 on the last car, 2. A faster
    // nose at 2 against 1 swaps to 1 against 2; the train that lost speed starts its tween at 0.9,
    // the one that gained at 1.1. Equal speeds swap nothing.
    const Case cases[] = {
        {"nose faster", 0, 1, 2.0f, 1.0f, 1.0f, 2.0f, 0.9f, 1.1f},
        {"nose equal", 0, 1, 1.5f, 1.5f, 1.5f, 1.5f, 1.0f, 1.0f},
        {"nose slower", 0, 1, 1.0f, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f},
        {"part 1 on a car behind the head", 1, 1, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        {"tail slower", 2, 2, 1.0f, 2.0f, 2.0f, 1.0f, 1.1f, 0.9f},
        {"tail equal", 2, 2, 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 1.0f},
        {"tail faster", 2, 2, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        {"other part", 0, 4, 2.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New trains for each case, or a no-traction flag left by the last one would satisfy the
        // check below.
        MakeTrains({TestFormation("A", 3), TestFormation("B", 3)});
        SetSpeed(0, c.speed0, 1.0f);
        SetSpeed(1, c.speed1, 1.0f);
        // Both tweens rest at 1.0 first, so a value other than 1.0 can only come from the contact.
        State(0)->m_ContactFactor.Jump(1.0f);
        State(1)->m_ContactFactor.Jump(1.0f);
        Touch(c.car, c.ownPart, 0);
        // True means that a contact was found, even in the cases that exchange nothing.
        EXPECT_TRUE(Train(0).ApplyContact(&Train(1)));
        EXPECT_EQ(State(0)->m_Speed, c.after0);
        EXPECT_EQ(State(1)->m_Speed, c.after1);
        EXPECT_FLOAT_EQ(State(0)->m_ContactFactor.GetValue(), c.contact0);
        EXPECT_FLOAT_EQ(State(1)->m_ContactFactor.GetValue(), c.contact1);
        // The touched train loses traction whatever was exchanged.
        EXPECT_TRUE(State(1)->TestFlag(kTrainFlagNoTraction));
        EXPECT_FALSE(State(0)->TestFlag(kTrainFlagNoTraction));
    }
}

TEST_F(ContactTest, AStraddlingHeadGetsTheSideFlagsInsteadOfAnExchange) {
    struct Case {
        s32 car, ownPart, otherPart;
        u32 flags1;
    };
    // The other part picks the side: 3 and 4 give side A, 7 gives side B, and 1 gives the head
    // contact flag alone.
    const Case cases[] = {
        {0, 1, 4, kTrainFlagContactSideA | kTrainFlagHeadContact},
        {0, 1, 7, kTrainFlagContactSideB | kTrainFlagHeadContact},
        {0, 1, 1, kTrainFlagHeadContact},
        {2, 2, 3, kTrainFlagContactSideA | kTrainFlagHeadContact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherPart);
        MakeTrains({TestFormation("A", 3), TestFormation("B", 3)});
        SetSpeed(0, 2.0f, 1.0f);
        SetSpeed(1, 2.0f, 1.0f);
        Car(1, 0)->SetFlag(kCarFlagStraddle, true);
        Touch(c.car, c.ownPart, c.otherPart);
        Train(0).ApplyContact(&Train(1));
        // The no-traction flag is masked out and the rest compared whole, so an extra side flag
        // fails the case too.
        EXPECT_EQ(State(1)->m_Flags & ~kTrainFlagNoTraction, c.flags1);
        EXPECT_EQ(State(0)->m_Speed, 2.0f);
    }
}

TEST_F(ContactTest, ASlowedCarOrAContactCrashTrainCrashesTheTouchedCar) {
    SetSpeed(0, 1.0f, 1.0f);
    SetSpeed(1, 2.0f, 1.0f);
    // The halved multiplier alone makes this touch a crash. The touching train then keeps its
    // traction, unlike after an ordinary contact.
    Car(0, 1)->m_SpeedMul.Jump(0.5f);
    Touch(1, 2, 0);
    Train(0).ApplyContact(&Train(1));
    EXPECT_TRUE(Car(0, 1)->TestFlag(kCarFlagCrash));
    EXPECT_FALSE(State(1)->TestFlag(kTrainFlagNoTraction));
    EXPECT_EQ(State(0)->m_Speed, 1.0f);

    State(1)->SetFlag(kTrainFlagContactCrash, true);
    // Without this the touch on car 1 would still be listed and, as the first one found, would
    // hide the one on car 2.
    Collision(1, 0).touches.clear();
    Touch(2, 2, 0);
    Train(0).ApplyContact(&Train(1));
    EXPECT_TRUE(Car(0, 2)->TestFlag(kCarFlagCrash));
    // A slower tail at 1 against 2 would normally take over the 2; staying at 1 shows that the
    // crash replaces the exchange.
    EXPECT_EQ(State(0)->m_Speed, 1.0f);
}

TEST_F(ContactTest, OnlyTheFirstTouchedCarCountsAndItsSideIsMarked) {
    Touch(1, 4, 0);
    Touch(2, 7, 0);
    s32 car = -1, otherPart = -1, ownPart = -1;
    Engine::Math::Vector3D point;
    // The search goes from the head backwards and stops at car 1, so car 2 never gets its mark.
    // The point returned is the one kept by the touching head, not the car's {4, 5, 6}.
    ASSERT_TRUE(Train(0).TestContact(Train(1).GetCar(0)->GetCollisionActor(), &car, &otherPart, &point, &ownPart));
    EXPECT_EQ(car, 1);
    EXPECT_EQ(ownPart, 4);
    EXPECT_EQ(point, (Engine::Math::Vector3D{1, 2, 3}));
    EXPECT_TRUE(Car(0, 1)->TestFlag(kCarFlagTouchedA));
    EXPECT_FALSE(Car(0, 2)->TestFlag(kCarFlagTouchedB));
}

TEST_F(ContactTest, TrainsOutOfTheRaceAreNeverTested) {
    // These are the speeds of a faster nose, which would swap if the pass looked at train 1.
    SetSpeed(0, 2.0f, 1.0f);
    SetSpeed(1, 1.0f, 1.0f);
    Touch(0, 1, 0);
    State(1)->SetFlag(kTrainFlagOut, true);
    cVant_Train::ContactPass(m_pTrains.get(), 2);
    EXPECT_EQ(State(0)->m_Speed, 2.0f);
    EXPECT_FALSE(State(0)->TestFlag(kTrainFlagNoTraction));
    s32 car = -1, part = 0;
    Engine::Math::Vector3D point;
    State(1)->SetFlag(kTrainFlagOut, false);
    State(0)->SetFlag(kTrainFlagOut, true);
    // Now the asked train is the one out of the race. The call fails before it writes the car
    // index, which keeps its -1.
    EXPECT_FALSE(Train(0).TestContact(Train(1).GetCar(0)->GetCollisionActor(), &car, &part, &point, &part));
    EXPECT_EQ(car, -1);
}

// ---- crashes ----

TEST_F(ContactTest, ACrashStartsOnceWithSlowMotionAndTheEventCamera) {
    Car(0, 1)->SetFlag(kCarFlagCrash, true);
    // One update turns the crash flag into a started crash: the started flag, the event camera on
    // train 0 and car 1, the swing and the slow motion come together.
    Train(0).UpdateFlags(1.0f);
    EXPECT_TRUE(Car(0, 1)->TestFlag(kCarFlagCrashStarted));
    EXPECT_EQ(Camera()->m_nMode, 12);
    EXPECT_EQ(Camera()->m_nEventTrain, 0);
    EXPECT_EQ(Camera()->m_nEventParam, 1);
    EXPECT_EQ(Camera()->m_fEventTimer, 30.0f);
    EXPECT_EQ(Car(0, 1)->m_Swing.GetTarget(), 12.0f);
    EXPECT_EQ(manager->GetSlowMotionHold(), 30.0f);

    // The next frames leave the running crash alone.
    Camera()->m_nMode = 0;
    // Mode and swing are set back by hand, so a crash started a second time would show as mode 12
    // and a swing target of 12.
    Car(0, 1)->m_Swing.Jump(0.0f);
    Train(0).UpdateFlags(1.0f);
    EXPECT_EQ(Camera()->m_nMode, 0);
    EXPECT_EQ(Car(0, 1)->m_Swing.GetTarget(), 0.0f);
}

TEST_F(ContactTest, AStoppedCarBehindTheHeadNeverStartsItsCrashButTheHeadAlwaysDoes) {
    Car(0, 2)->m_SpeedMul.Jump(0.0f);
    Car(0, 2)->SetFlag(kCarFlagCrash, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_FALSE(Car(0, 2)->TestFlag(kCarFlagCrashStarted));
    EXPECT_EQ(Camera()->m_nMode, 0);

    // The head gets the same zero multiplier as car 2, so only its place in the train explains why
    // its crash starts.
    Car(0, 0)->m_SpeedMul.Jump(0.0f);
    Car(0, 0)->SetFlag(kCarFlagCrash, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_TRUE(Car(0, 0)->TestFlag(kCarFlagCrashStarted));
    EXPECT_EQ(Camera()->m_nEventParam, 0);
}

TEST_F(ContactTest, ADerailedCarCrashesOnlyWhileItStraddlesTwoTracks) {
    Car(0, 1)->SetFlag(kCarFlagDerailedPlus, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_FALSE(Car(0, 1)->TestFlag(kCarFlagCrash));
    // A derailed car is counted even when it does not crash.
    EXPECT_EQ(State(0)->m_DerailedCars, 1);

    Car(0, 1)->SetFlag(kCarFlagStraddle, true);
    Train(0).UpdateFlags(1.0f);
    EXPECT_TRUE(Car(0, 1)->TestFlag(kCarFlagCrash | kCarFlagCrashStarted));
    // A car behind the head starts running down its speed multiplier.
    EXPECT_EQ(Car(0, 1)->m_SpeedMul.GetTarget(), 0.0f);
    EXPECT_EQ(Car(0, 1)->m_SpeedMul.GetDuration(), 600.0f);
    // Still 1 after a second update: the count is made anew on each call and does not add up over
    // frames.
    EXPECT_EQ(State(0)->m_DerailedCars, 1);
}

}  // namespace
