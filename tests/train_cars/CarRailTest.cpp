// Cars on the rails of a straight two-lane course: placing them on lane points, the running
// factor (its smoothing from a cold start, the slope of a rail), a car that has turned about,
// bogie transfers to the other lane with and without a contact, and a coupled train that runs.
#include <gtest/gtest.h>

#include <cmath>

#include "CarFixture.h"
#include "Core/cVant_Game.h"

namespace {

using Engine::Math::Vector3D;

class CarRailTest : public CarFixture {
protected:
    // One car on `bogies` bogies, placed with its front axle on lane point (2, lanePoint).
    void OneCar(s32 bogies, s32 lanePoint = 3) {
        BuildCourse(5, 1, bogies);
        FillModels({{}, bogies});
        BuildTrain(&train);
        Car(0)->PlaceOnRailPos(cRailPos(2, lanePoint));
    }
    const cBogieTrack& Bogie(s32 b, s32 car = 0) { return CarState(car)->m_Track[0].m_Bogie[b]; }
};

TEST_F(CarRailTest, AMoveOfZeroLeavesTheFrontAxleExactlyOnTheLanePoint) {
    BuildCourse(5, 1, 2);
    for (s32 bogies : {1, 2}) {
        SCOPED_TRACE(bogies);
        NextCase();
        Info()->m_BogieCount = s8(bogies);
        FillModels({{}, bogies});
        BuildTrain(&train);
        Car(0)->PlaceOnRailPos(cRailPos(2, 103));
        EXPECT_EQ(Bogie(0).m_FrontAxle, LanePoint(2, 1, 3));
        EXPECT_EQ(Bogie(0).m_FrontRailPos, cRailPos(2, 103));
        // The walks measure with the fast square root, which reads a little long.
        EXPECT_NEAR(Bogie(0).m_RearAxle.z, LanePoint(2, 1, 3).z - kAxleSpacing, 0.1f);
        const cCarTrack& track = CarState(0)->m_Track[0];
        if (bogies == 1) {
            // A single bogie carries the body: its centre and angles are the car's.
            EXPECT_EQ(track.m_Position, Bogie(0).m_Center);
            EXPECT_EQ(track.m_Angles, Bogie(0).m_Angles);
            EXPECT_EQ(CarState(0)->m_TrackLen, 0.0f);
            EXPECT_EQ(Bogie(1).m_FrontRailPos, cRailPos());
        } else {
            // The rear bogie follows the body's "TRACK1_POS" as the pose passes measure it.
            Run(20, 0);
            EXPECT_EQ(Bogie(0).m_FrontAxle, LanePoint(2, 1, 3)) << "standing still";
            EXPECT_NEAR(CarState(0)->m_TrackLen, kBogieSpacing, 0.3f);
            EXPECT_TRUE(Near(track.m_Position, (Bogie(0).m_Center + Bogie(1).m_Center) * 0.5f));
        }
        EXPECT_EQ(Info()->m_Kind[0].m_fAxleSpacing, kAxleSpacing) << "measured between FIRE_R00 and FIRE_R01";
    }
}

TEST_F(CarRailTest, ASingleBogieCarRunsOnItsOneBogie) {
    OneCar(1);
    State()->m_Speed = 0.5f;
    Run(20, 0);
    EXPECT_TRUE(Near(Bogie(0).m_FrontAxle, LanePoint(2, 0, 3) + Vector3D(0, 0, 20 * 0.5f * State()->m_SpeedFactor), 0.3f));
    EXPECT_EQ(CarState(0)->m_Track[0].m_Position, Bogie(0).m_Center);
    EXPECT_EQ(Bogie(1).m_FrontRailPos, cRailPos()) << "no second bogie walks";
}

// The running factor from a cold start (the smoothed factor begins at 0.0) settles at
// 0.9 / 0.891 on flat straight rails.
TEST_F(CarRailTest, TheRunningFactorSettlesFromAColdStart) {
    OneCar(2);
    State()->m_Speed = 0.5f;
    Run(1, 0);
    EXPECT_FLOAT_EQ(CarState(0)->m_RunFactor, 0.9f);
    Run(40, 0);
    EXPECT_NEAR(CarState(0)->m_RunFactor, 0.9f / 0.891f, 1e-4f);
}

TEST_F(CarRailTest, ARailsSlopeScalesTheRunningFactorAndABadRailStops) {
    OneCar(2);
    cRailData* rail = Map()->GetRail(3);
    cCarState* s = CarState(0);
    s->m_Track[0].m_Bogie[0].m_FrontRailPos = cRailPos(3, 0);
    struct Case {
        f32 startY, endY, length;
        f32 factor;  // 0: fatal
    };
    const Case cases[] = {{10, 0, 100, 1.01f}, {0, 10, 100, 0.99f}, {0, 0, 100, 1.0f}, {5, 5, 0, 0.0f}, {2000, 0, 100, 0.0f}};
    for (const Case& c : cases) {
        rail->m_mtxStart = Engine::Math::Matrix::GetTranslation(0, c.startY, 0);
        rail->m_mtxEnd = Engine::Math::Matrix::GetTranslation(0, c.endY, 0);
        rail->SetPointsLength(c.length);
        s->m_RunFactor = 1.0f;
        const std::string fatal = FatalOf([&] { Car(0)->ApplySlope(0.0f); });
        if (c.factor == 0.0f) {
            EXPECT_EQ(fatal, "異常です") << c.startY << " " << c.length;
        } else {
            EXPECT_EQ(fatal, "");
            EXPECT_FLOAT_EQ(s->m_RunFactor, c.factor) << c.startY;
        }
    }
}

TEST_F(CarRailTest, ACarTurnedAboutOnItsRailCrashes) {
    OneCar(2);
    cCarState* s = CarState(0);
    s->m_Track[0].m_Bogie[0].m_FrontRailPos = cRailPos(2, 1);
    s->m_Track[0].m_Bogie[1].m_FrontRailPos = cRailPos(2, 5);
    Car(0)->Move(0.0f, 1.0f);
    EXPECT_TRUE(s->TestFlag(kCarFlagCrash));
    EXPECT_EQ(s->m_SpeedMul.GetTarget(), 0.0f);
    EXPECT_EQ(s->m_SpeedMul.GetDuration(), 600.0f);
}

// A bogie moved onto lane 1 rides there once its blend is through; a contact halfway makes it
// slide back and the transfer ends without the take-over.
TEST_F(CarRailTest, ATransferTakesTheBogieOverUnlessAContactSendsItBack) {
    for (bool contact : {false, true}) {
        SCOPED_TRACE(contact);
        if (contact) {
            NextCase();
            BuildTrain(&train);
            Car(0)->PlaceOnRailPos(cRailPos(2, 3));
        } else {
            OneCar(2);
        }
        cCarState* s = CarState(0);
        State()->m_Speed = 0.3f;
        Run(2, 0);
        const cRailPos at = Bogie(0).m_FrontRailPos;
        Car(0)->StartRailTransfer(0, LanePoint(at.m_nRail, 1, at.m_nLanePoint % 100), at.m_nRail,
                                  100 + at.m_nLanePoint % 100, false, 30.0f);
        EXPECT_TRUE(s->TestFlag(kCarFlagTransferFront));
        Run(15, 0);
        const f32 halfway = s->m_ChangeBlend[0].GetValue();
        EXPECT_GT(halfway, 0.3f);
        EXPECT_LT(halfway, 0.7f);
        if (contact) s->SetFlag(kCarFlagContact, true);
        Run(1, 0);
        if (contact) {
            EXPECT_TRUE(s->TestFlag(kCarFlagTransferCancelled));
            EXPECT_EQ(s->m_ChangeBlend[0].GetTarget(), 0.0f);
        }
        Run(70, 0);
        EXPECT_FALSE(s->TestFlag(kCarFlagTransferFront | kCarFlagTransferCancelled));
        EXPECT_EQ(Bogie(0).m_FrontRailPos.m_nLanePoint / 100, contact ? 0 : 1);
        EXPECT_NEAR(Bogie(0).m_FrontAxle.x, contact ? 0.0f : 4.0f, 1e-3f);
        EXPECT_EQ(s->m_Track[2].m_Bogie[0].m_Center, Vector3D()) << "no offset left";
    }
}

// The point ahead walks the lane from the front axle; during a transfer it is drawn toward the
// point ahead on the target lane by the blend.
TEST_F(CarRailTest, ThePointAheadFollowsTheLaneAndATransfersBlend) {
    OneCar(2);
    const Vector3D axle = Bogie(0).m_FrontAxle;
    // The walk measures segments with the fast square root: a few hundredths short of the distance.
    EXPECT_TRUE(Near(Car(0)->GetPointAhead(12.0f), axle + Vector3D(0, 0, 12), 0.6f));
    EXPECT_TRUE(Near(Car(0)->GetPointAhead(-12.0f), axle + Vector3D(0, 0, -12), 0.6f));
    const cRailPos at = Bogie(0).m_FrontRailPos;
    Car(0)->StartRailTransfer(0, LanePoint(at.m_nRail, 1, at.m_nLanePoint % 100), at.m_nRail, 100 + at.m_nLanePoint % 100,
                              false, 40.0f);
    CarState(0)->m_ChangeBlend[0].Update(10.0f);  // a quarter of the way
    EXPECT_NEAR(Car(0)->GetPointAhead(12.0f).x, 1.0f, 1e-3f);
    EXPECT_EQ(FatalOf([&] { Car(0)->StartRailTransfer(2, axle, 2, 0, false, -1.0f); }), "パラメーターが異常です");
}

// A coupled train powers along the straight: every bogie stays on lane 0, the couplers meet.
TEST_F(CarRailTest, ACoupledTrainRunsOnItsLaneWithItsCouplersTogether) {
    BuildCourse(8, 3, 2);
    FillModels({});
    BuildTrain(&train);
    Place(4, 0);
    Run(150, 0x10);
    EXPECT_GT(State()->m_Speed, 0.5f);
    for (s32 car = 0; car < 3; ++car) {
        for (s32 b = 0; b < 2; ++b) {
            EXPECT_NEAR(Bogie(b, car).m_FrontAxle.x, 0.0f, 1e-3f);
            EXPECT_EQ(Bogie(b, car).m_FrontRailPos.m_nLanePoint / 100, 0);
        }
        EXPECT_FALSE(CarState(car)->TestFlag(kCarFlagCrash | kCarFlagDerailed | kCarFlagStraddle)) << car;
        if (car > 0) {
            const Vector3D back = BonePosition(Car(car - 1)->GetBodyActor(), "B_JOINT");
            const Vector3D front = BonePosition(Car(car)->GetBodyActor(), "F_JOINT");
            EXPECT_LT(FastSqrt((back - front).LengthSq()), 1.0f) << car;
        }
    }
    EXPECT_NEAR(State()->GetCarRailPos(0)->m_Position.z, CarState(0)->m_Track[0].m_Position.z, 1e-5f);
}

}  // namespace

namespace {

// Lets the lane walks through until walk number `refuseAt` (counted from 0), which it refuses.
struct WalkRefusal {
    s32 refuseAt = -1;
    s32 walks = 0;
    static bool Allow(void* context) {
        auto* self = static_cast<WalkRefusal*>(context);
        return self->walks++ != self->refuseAt;
    }
};

// The course's walks always arrive, and creation has checked the bones: a refusing walk hook
// and a bone the car's cache holds as missing show what each step stops with.
TEST_F(CarRailTest, AFailedWalkOrAMissingBoneStopsWithTheMessageOfItsStep) {
    enum Op { kPlace, kCouple, kMove, kMoveTransferring, kPointAhead };
    struct Case {
        const char* what;
        Op op;
        s32 refuseAt;     // the walk of the operation that is refused; -1: none
        s32 missingBone;  // the bone-cache slot held as missing; -1: none
        const char* message;
    };
    const Case cases[] = {
        {"placed on a rail position", kPlace, -1, -1, ""},
        {"the walk to the rail position's point", kPlace, 0, -1, "加算した値が取得できませんでした"},
        {"the front bogie's rear axle", kPlace, 1, -1, "車輪１の座標が取得できませんでした"},
        {"the walk to the rear bogie", kPlace, 2, -1, "初期値が取得できませんでした"},
        {"the rear bogie's rear axle", kPlace, 3, -1, "車輪１の座標が取得できませんでした"},
        {"the first step of the placed car", kPlace, 4, -1, "加算した値が取得できませんでした"},
        {"a two-bogie car without TRACK0", kPlace, -1, kBoneTrack0, "NULLがありません"},
        {"coupled behind the car ahead", kCouple, -1, -1, ""},
        {"the walk behind the car ahead", kCouple, 0, -1, "初期値が取得できませんでした"},
        {"moved a frame", kMove, -1, -1, ""},
        {"a bogie's step", kMove, 0, -1, "加算した値が取得できませんでした"},
        {"the rear axle after the step", kMove, 1, -1, "車輪１の座標が取得できませんでした"},
        {"a rear bogie without N_CENTER", kMove, -1, kBoneNCenter + 1, "中心座標がありません"},
        {"moved while transferring", kMoveTransferring, -1, -1, ""},
        {"the trace's step on the target lane", kMoveTransferring, 0, -1, "加算した値が取得できませんでした"},
        {"the trace's rear axle", kMoveTransferring, 1, -1, "車輪１の座標が取得できませんでした"},
        {"looked ahead", kPointAhead, -1, -1, ""},
        {"the walk ahead", kPointAhead, 0, -1, "加算した値が取得できませんでした"},
    };
    BuildCourse(5, 2, 2);
    FillModels({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        BuildTrain(&train);
        if (c.op != kPlace) Car(0)->PlaceOnRailPos(cRailPos(2, 3));
        if (c.op == kMoveTransferring) {
            Car(0)->StartRailTransfer(0, LanePoint(2, 1, 3), 2, 103, false, 30.0f);
        }
        if (c.missingBone >= 0) *CarState(0)->GetBoneSlot(c.missingBone) = -1;
        WalkRefusal refusal;
        refusal.refuseAt = c.refuseAt;
        game->SetRailWalkHook(WalkRefusal::Allow, &refusal);
        const std::string message = FatalOf([&] {
            switch (c.op) {
                case kPlace: Car(0)->PlaceOnRailPos(cRailPos(2, 3)); break;
                case kCouple: Car(1)->PlaceBehind(Car(0)); break;
                case kMove:
                case kMoveTransferring: Car(0)->Move(0.5f, 1.0f); break;
                case kPointAhead: Car(0)->GetPointAhead(12.0f); break;
            }
        });
        game->SetRailWalkHook(nullptr, nullptr);
        EXPECT_EQ(message, c.message);
        if (c.refuseAt >= 0) {
            EXPECT_EQ(refusal.walks, c.refuseAt + 1) << "the refused walk ends the step";
        }
    }
}

}  // namespace
