// The drive steps beyond the speed table: the derailment drag's floor and stop, the rail
// under the head car, no traction, the top speed, the brake floor and flags, the brake
// release with its pressure loss and compressor, and the story scripts' speed and flags.
#include <gtest/gtest.h>

#include <string>

#include "DriveFixture.h"
#include "GlobalAccess.h"

namespace {

class DriveModelTest : public DriveFixture {
protected:
    void SetUp() override { BuildOneTrain(); }

    std::string Fails(auto&& call) {
        try {
            call();
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "";
    }

    // Train 0 with a speed, notch, flags and derailed cars.
    cTrainState* Start(f32 kmh, s8 notch = 0, u32 flags = 0, s32 derailed = 0) {
        cTrainState* s = State();
        s->m_Speed = KmhToInternal(kmh);
        s->m_Notch = notch;
        s->m_Flags = flags;
        s->m_DerailedCars = derailed;
        return s;
    }

    f32 Power(s32 frames) {
        for (s32 i = 0; i < frames; ++i) manager->PowerStep(0, 1.0f);
        return State()->m_Speed;
    }
};

TEST_F(DriveModelTest, DerailedTrainPoweringIsHeldAtTheFloorOfItsRail) {
    const struct {
        const char* what;
        s32 headRail;
        u32 railFlags;
        f32 held;
    } rows[] = {
        {"plain rail", 0, 0, 0.74000001f},
        {"fast rail: 1.5 times the floor", 0, kRailFast, 0.74000001f * 1.5f},
        {"head off the rails: no floor", -1, kRailFast, 0.0f},
    };
    for (const auto& row : rows) {
        // Five derailed cars pull harder than the notch accelerates.
        cTrainState* s = Start(100.0f, 5, kTrainFlagCarDerailed, 5);
        SetRailFlags(row.railFlags);
        s->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail = row.headRail;
        EXPECT_EQ(Power(200), row.held) << row.what;
        EXPECT_EQ(s->TestFlag(kTrainFlagStopped), row.held == 0.0f) << row.what;
    }
}

TEST_F(DriveModelTest, TrainBelowTheFloorWhenItDerailsStopsForGood) {
    cTrainState* s = Start(20.0f, 1, kTrainFlagCarDerailed, 5);
    s32 frames = 0;
    while (!s->TestFlag(kTrainFlagStopped) && frames < 100) {
        manager->PowerStep(0, 1.0f);
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(s->m_Speed, 0.0f);
    // From now on powering holds it, whatever it is given.
    s->m_Flags = kTrainFlagStopped;
    manager->SetSpeed(0, 1.0f);
    manager->PowerStep(0, 1.0f);
    EXPECT_EQ(s->m_Speed, 0.0f);
    EXPECT_EQ(s->m_SpeedFactor, 0.0f);
}

TEST_F(DriveModelTest, DerailmentDragCountsCarsAndTheNearlyAllDerailedExtra) {
    const struct {
        const char* what;
        s32 cars;
        s32 derailed;
        u32 flags;
        f32 drag;  // per frame, beside the acceleration
    } rows[] = {
        {"head derailed", 6, 0, kTrainFlagHeadDerailed, 0.01f},
        {"two of six cars", 6, 2, kTrainFlagCarDerailed, 0.02f},
        {"one of two cars: the extra twice the head drag", 2, 1, kTrainFlagCarDerailed, 0.03f},
        {"one car alone gets no extra", 1, 0, kTrainFlagHeadDerailed, 0.01f},
    };
    for (const auto& row : rows) {
        cTrainState* s = State();
        s->m_CarCount = row.cars;  // the first cars of the array
        Start(100.0f, 5);
        const f32 free = Power(1);
        Start(100.0f, 5, row.flags, row.derailed);
        EXPECT_NEAR(free - Power(1), row.drag, 1e-6f) << row.what;
        s->m_CarCount = 6;
    }
}

TEST_F(DriveModelTest, PoweringFasterThanTheNotchOnlyStepsTheNotch) {
    // 100 km/h at notch 0 (after a catch-up): notch 1's speed is below, so no drag either.
    cTrainState* s = Start(100.0f, 0, kTrainFlagHeadDerailed);
    manager->PowerStep(0, 1.0f);
    EXPECT_EQ(s->m_Notch, 1);
    EXPECT_EQ(s->m_Speed, KmhToInternal(100.0f));
    // No traction: no acceleration, the drag still applies.
    s = Start(60.0f, 2, kTrainFlagNoTraction);
    manager->PowerStep(0, 1.0f);
    EXPECT_EQ(s->m_Speed, KmhToInternal(60.0f));
    s = Start(60.0f, 2, kTrainFlagNoTraction | kTrainFlagHeadDerailed);
    manager->PowerStep(0, 1.0f);
    EXPECT_EQ(s->m_Speed, KmhToInternal(60.0f) - 0.01f);
}

TEST_F(DriveModelTest, OnlyHumanTrainsHaveATopSpeed) {
    for (s32 kind : {cVant_Mgr::kDriveHuman, cVant_Mgr::kDriveCpu}) {
        cTrainState* s = Start(150.0f, 5);
        s->m_DriveKind = kind;
        manager->PowerStep(0, 1.0f);
        EXPECT_EQ(s->m_Speed, kind == cVant_Mgr::kDriveHuman ? Info()->GetTopSpeed() : KmhToInternal(150.0f));
    }
}

TEST_F(DriveModelTest, BrakesSetTheirFlagsOnlyWhileMovingAndKeepTheFloor) {
    cTrainState* s = Start(0.0f, 3);
    manager->BrakeStep(0, 1.0f, 0.0f);
    manager->EmergencyBrakeStep(0, 1.0f);
    EXPECT_EQ(s->m_Flags, 0u);
    EXPECT_EQ(s->m_BrakeNotch, 5);
    s = Start(30.0f, 3);
    manager->EmergencyBrakeStep(0, 1.0f);
    EXPECT_EQ(s->m_Flags, kTrainFlagBrake | kTrainFlagEmergency);
    EXPECT_EQ(s->m_Notch, 0);
    s = Start(30.0f, 3);
    s->m_BrakeTime = 0.0f;
    manager->BrakeStep(0, 1.0f, s->m_Speed - 0.001f);
    EXPECT_EQ(s->m_Speed, KmhToInternal(30.0f) - 0.001f);
    EXPECT_EQ(s->m_Flags, kTrainFlagBrake);
    EXPECT_EQ(s->m_BrakeNotch, 4);
    EXPECT_EQ(s->m_BrakeTime, 1.0f);
    // Corrupt notches stop the game.
    s->m_Notch = -1;
    EXPECT_EQ(Fails([&] { manager->PowerStep(0, 1.0f); }), "パラメーターが異常です");
    s->m_BrakeNotch = -1;
    EXPECT_EQ(Fails([&] { manager->BrakeStep(0, 1.0f, 0.0f); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([&] { manager->CoastStep(1, 1.0f); }), "パラメーター異常です");
}

TEST_F(DriveModelTest, BrakeReleaseDrawsTheSoundThenThePressureLoss) {
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    for (bool strong : {false, true}) {
        cTrainState* s = Start(50.0f);
        s->m_Flags = kTrainFlagBrake | kTrainFlagEmergency;
        s->m_BrakeNotch = 5;
        s->m_BrakePressure = 400.0f;
        random->Seed(77);
        Engine::Math::CRandom expected(77);
        expected.GetInt(0, 2);  // the sound comes first
        const f32 loss = (expected.GetFloat(50.0f, 80.0f) + 50.0f) * (strong ? 3.0f : 1.0f);
        manager->ReleaseBrake(0, 1.0f, strong);
        EXPECT_EQ(s->m_BrakePressure, 400.0f - loss) << strong;
        EXPECT_EQ(s->m_Flags, kTrainFlagEmergency) << strong;
        EXPECT_EQ(s->m_BrakeNotch, 0) << strong;
        EXPECT_EQ(s->m_CompressorLatch, 0) << strong;
        EXPECT_EQ(random->Next(), expected.Next()) << strong;  // nothing else was drawn
    }
}

TEST_F(DriveModelTest, EmptyBrakePressureStartsTheCompressorOncePerRefill) {
    cTrainState* s = Start(50.0f);
    s->m_BrakePressure = 50.0f;
    manager->ReleaseBrake(0, 1.0f, true);
    EXPECT_EQ(s->m_BrakePressure, 0.0f);  // never negative
    EXPECT_EQ(s->m_CompressorLatch, 1);
    s->m_CompressorLatch = 2;  // still latched (any non-zero): no second start
    manager->ReleaseBrake(0, 1.0f, false);
    EXPECT_EQ(s->m_CompressorLatch, 2);
    // A CPU train's brake notch is not the release's to clear.
    s->m_DriveKind = cVant_Mgr::kDriveCpu;
    s->m_BrakeNotch = 4;
    manager->ReleaseBrake(0, 1.0f, false);
    EXPECT_EQ(s->m_BrakeNotch, 4);
}

TEST_F(DriveModelTest, ScriptsSetSpeedsAndSmoothingModeEitherWay) {
    cTrainState* s = State();
    s->m_SpeedFactor = 0.7f;
    manager->SetSpeed(0, 1.25f);
    EXPECT_EQ(s->m_Speed, 1.25f);
    EXPECT_EQ(s->m_SpeedFactor, 1.0f);
    manager->SetTrainFlag(0, kTrainFlagSmoothing | kTrainFlagCarEffect, false);
    for (s32 car = 0; car < 6; ++car) {
        EXPECT_EQ(s->GetCarState(car)->m_SpeedMul.GetDuration(), 600.0f) << car;
        EXPECT_EQ(s->GetCarState(car)->m_SpeedMul.GetTarget(), 0.0f) << car;
    }
    manager->SetTrainFlag(0, kTrainFlagOut, true);
    EXPECT_EQ(s->m_Flags, kTrainFlagOut);
}

}  // namespace
