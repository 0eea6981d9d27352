// The train and car state records: start values, the car arrays and their index checks, the
// speed factor's bounds, the run-down of a car's speed multiplier, the contact factor, the CPU
// behaviour block, copies that share the car arrays, and the car object's link to its state.
#include <gtest/gtest.h>

#include <string>

#include "support/FatalCatcher.h"
#include "vant/cTrainCar.h"
#include "vant/TrainState.h"

namespace {

std::string Fails(auto&& call) {
    try {
        call();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

// A train state with `cars` cars that frees its arrays at the end, as the manager does.
struct OwnedState {
    explicit OwnedState(s32 cars) {
        state.Reset();
        state.CreateCars(cars);
    }
    ~OwnedState() {
        state.FreeRailPos();
        state.FreeCarStates();
    }
    cTrainState state;
};

class TrainRecordsTest : public ::testing::Test {
protected:
    ScopedFatalThrow fatal;
};

TEST_F(TrainRecordsTest, ResetGivesTheStartValuesAndLeavesTheDerailCount) {
    cTrainState s;
    EXPECT_EQ(s.m_DerailedCars, 0);  // the first drive step reads it before any status pass
    EXPECT_EQ(s.m_pCarRailPos, nullptr);
    s.m_Flags = 0xFFFFFFFFu;
    s.m_Speed = 3.0f;
    s.m_Notch = 4;
    s.m_DerailedCars = 3;
    s.m_Cpu.m_DecisionTimer = 5.0f;
    s.Reset();
    EXPECT_EQ(s.m_Flags, 0u);
    EXPECT_EQ(s.m_Notch, 0);
    EXPECT_EQ(s.m_Speed, 0.0f);
    EXPECT_EQ(s.m_SpeedFactor, 1.0f);
    EXPECT_EQ(s.m_ContactFactor.GetValue(), 1.0f);
    EXPECT_TRUE(s.m_ContactFactor.IsDone());
    EXPECT_EQ(s.m_TailLampLevel.GetValue(), 1.0f);  // tail lamps show from the first frame
    EXPECT_EQ(s.m_CarCount, 0);
    EXPECT_EQ(s.m_Cpu.m_DecisionTimer, 0.0f);
    EXPECT_EQ(s.m_DerailedCars, 3);
    s.SetStartValues(50.0f, 45.0f, 2);
    EXPECT_EQ(s.m_PowerGauge, 50.0f);
    EXPECT_EQ(s.m_BrakePressure, 45.0f);
    EXPECT_EQ(s.m_DriveKind, 2);
}

TEST_F(TrainRecordsTest, CreateCarsGivesEveryCarItsStartValues) {
    OwnedState owned(3);
    cTrainState& s = owned.state;
    ASSERT_EQ(s.m_CarCount, 3);
    for (s32 car = 0; car < 3; ++car) {
        const cCarState* c = s.GetCarState(car);
        EXPECT_EQ(c->m_RunFactor, 1.0f);
        EXPECT_EQ(c->m_RearGain, 1.0f);
        EXPECT_EQ(c->m_CouplerGain, 1.0f);
        EXPECT_EQ(c->GetFactor(), 1.0f);
        EXPECT_EQ(c->m_ArcScale, Engine::Math::Vector3D(1, 1, 1));
        EXPECT_EQ(c->m_SparkScale[7], Engine::Math::Vector3D(1, 1, 1));
        EXPECT_EQ(c->m_Track[2].m_Bogie[1].m_FrontRailPos, cRailPos(-1, -1));
        EXPECT_EQ(c->m_HeadMatrix[4], Engine::Math::Matrix());
        for (s32 slot = 0; slot < kBoneSlotCount; ++slot) {
            EXPECT_EQ(*s.GetCarState(car)->GetBoneSlot(slot), kBoneNotLooked) << slot;
        }
        const cCarRailPos* r = s.GetCarRailPos(car);
        EXPECT_EQ(r->m_Bogie[1].m_Angles, Engine::Math::Vector3D(0, 0, 1));
        EXPECT_EQ(r->m_Bogie[1].m_Spacing, 1.84f);
        EXPECT_EQ(r->m_Bogie[0].m_Wheel[1].m_Spacing, 1.72f);
        EXPECT_EQ(r->m_Bogie[0].m_Wheel[1].m_RailPos2, cRailPos(-1, -1));
    }
    EXPECT_EQ(s.GetLastCarRailPos(), s.GetCarRailPos(2));
    // Read by the first movement, status pass and coupler test before their writers run.
    cCarState* c = s.GetCarState(1);
    c->m_SmoothedFactor = c->m_LastStep = c->m_JointLen = 7.0f;
    c->Reset();
    EXPECT_EQ(c->m_SmoothedFactor, 0.0f);
    EXPECT_EQ(c->m_LastStep, 0.0f);
    EXPECT_EQ(c->m_JointLen, 0.0f);
}

TEST_F(TrainRecordsTest, CarArraysAndIndicesAreChecked) {
    OwnedState owned(2);
    cTrainState& s = owned.state;
    EXPECT_EQ(Fails([&] { s.CreateCars(2); }), "既に存在します");
    EXPECT_EQ(Fails([&] { s.GetCarState(2); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([&] { s.GetCarRailPos(-1); }), "パラメーターが異常です");
    EXPECT_EQ(Fails([&] { s.GetCarState(0)->GetBoneSlot(kBoneSlotCount); }), "パラメーターが異常です");
    cTrainState empty;
    empty.Reset();
    EXPECT_EQ(Fails([&] { empty.GetLastCarRailPos(); }), "パラメーターが異常です");
    // A car-count byte of 0x80 or more reads as a negative count.
    EXPECT_EQ(Fails([&] { empty.CreateCars(-128); }), "構築失敗");
    // The slots line up with the bone names they cache.
    EXPECT_STREQ(kCarBoneNames[kBoneTop], "TOP");
    EXPECT_STREQ(kCarBoneNames[kBoneGn], "GN");
    EXPECT_STREQ(kCarBoneNames[kBoneNCenter + 1], "N_CENTER");
    EXPECT_STREQ(kCarBoneNames[kBoneOutBone + 1], "OUT_BONE");
    EXPECT_EQ(kCarBoneNames[kBoneUnused], nullptr);
    EXPECT_STREQ(kCarBoneNames[kBoneFireR01], "FIRE_R01");
    EXPECT_EQ(kBoneSlotCount, 40);
    *s.GetCarState(0)->GetBoneSlot(kBoneNCenter) = 5;
    EXPECT_EQ(s.GetCarState(0)->m_BoneCache2[0], 5);
}

TEST_F(TrainRecordsTest, CopiesShareTheCarArraysAndNeverFreeThem) {
    OwnedState owned(2);
    {
        cTrainState copy = owned.state;  // as the CPU driver keeps its last decision
        EXPECT_EQ(copy.GetCarState(1), owned.state.GetCarState(1));
    }
    // The copy is gone; the arrays are still the owner's (the sanitizer build reads them).
    owned.state.GetCarState(1)->m_RunFactor = 2.0f;
    EXPECT_EQ(owned.state.GetCarState(1)->m_RunFactor, 2.0f);
}

TEST_F(TrainRecordsTest, SpeedFactorIsTheCarsMeanWithinItsBounds) {
    const struct {
        f32 a, b, expected;
    } rows[] = {
        {1.0f, 2.0f, 1.5f},
        {0.49f, 0.49f, 0.5f},
        {2.0f, 2.0f, 2.0f},
        {3.0f, 2.0f, 2.0f},
        {1.999f, 1.999f, 1.999f},
    };
    OwnedState owned(2);
    for (const auto& row : rows) {
        owned.state.GetCarState(0)->m_RunFactor = row.a;
        owned.state.GetCarState(1)->m_RunFactor = row.b;
        owned.state.UpdateSpeedFactor();
        EXPECT_EQ(owned.state.m_SpeedFactor, row.expected) << row.a << " " << row.b;
    }
}

TEST_F(TrainRecordsTest, SmoothingNeverCutsShortAQuickerRunDown) {
    const struct {
        const char* what;
        f32 runningDuration;  // of the multiplier before the call; 0 = at rest
        bool fast;
        f32 expectedDuration;
        bool restarted;
    } rows[] = {
        {"at rest, slow", 0.0f, false, 600.0f, true},
        {"at rest, fast", 0.0f, true, 300.0f, true},
        {"a 300 run-down, fast", 300.0f, true, 300.0f, false},
        {"a 200 run-down, fast", 200.0f, true, 200.0f, false},
        {"a 600 run-down, fast", 600.0f, true, 300.0f, true},
        {"a 600 run-down, slow", 600.0f, false, 600.0f, false},
        {"a 300 run-down, slow", 300.0f, false, 300.0f, false},
        {"a 900 run-down, slow", 900.0f, false, 600.0f, true},
    };
    OwnedState owned(1);
    cCarState* c = owned.state.GetCarState(0);
    for (const auto& row : rows) {
        c->Reset();
        if (row.runningDuration > 0.0f) c->m_SpeedMul.Start(kEaseQuadOut, 0.0f, row.runningDuration);
        for (s32 i = 0; i < 50; ++i) c->m_SpeedMul.Update(1.0f);
        const f32 value = c->GetFactor();
        c->StartSmoothing(row.fast);
        EXPECT_EQ(c->m_SpeedMul.GetDuration(), row.expectedDuration) << row.what;
        EXPECT_EQ(c->m_SpeedMul.GetTarget(), 0.0f) << row.what;
        EXPECT_EQ(c->GetFactor(), value) << row.what;  // a restart eases on from the value it had
        c->m_SpeedMul.Update(1.0f);
        if (row.restarted) {
            EXPECT_LT(c->GetFactor(), value) << row.what;
        }
    }
}

TEST_F(TrainRecordsTest, RestoredMultiplierCanBeRunDownAgain) {
    OwnedState owned(1);
    cCarState* c = owned.state.GetCarState(0);
    c->StartSmoothing(true);
    for (s32 i = 0; i < 100; ++i) c->m_SpeedMul.Update(1.0f);
    ASSERT_GT(c->GetFactor(), 0.0f);
    c->RestoreFactor();
    EXPECT_EQ(c->GetFactor(), 1.0f);
    EXPECT_EQ(c->m_SpeedMul.GetDuration(), 0.0f);
    c->StartSmoothing(true);  // a zero duration counts as not running
    EXPECT_EQ(c->m_SpeedMul.GetDuration(), 300.0f);
    // A multiplier run all the way down stays stopped.
    for (s32 i = 0; i < 300; ++i) c->m_SpeedMul.Update(1.0f);
    ASSERT_EQ(c->GetFactor(), 0.0f);
    c->RestoreFactor();
    EXPECT_EQ(c->GetFactor(), 0.0f);
    // The step of a frame: distance × running factor × multiplier.
    c->Reset();
    c->m_StepDistance = 2.0f;
    c->m_RunFactor = 0.5f;
    c->m_SpeedMul.Jump(0.25f);
    EXPECT_EQ(c->GetScaledFactor(), 0.25f);
}

TEST_F(TrainRecordsTest, ContactEasesTheRunningDistanceBack) {
    cTrainState s;
    s.Reset();
    s.SetContactSlow(1.2f, 0.8f);
    EXPECT_EQ(s.m_Speed, 1.2f);
    EXPECT_EQ(s.m_SpeedFactor, 0.8f);
    EXPECT_EQ(s.m_ContactFactor.GetValue(), 0.9f);
    for (s32 i = 0; i < 30; ++i) s.UpdateContactFactor(1.0f);
    EXPECT_FLOAT_EQ(s.m_ContactFactor.GetValue(), 0.925f);  // quadratic in: 0.9 + 0.1 × 0.25
    for (s32 i = 0; i < 30; ++i) s.UpdateContactFactor(1.0f);
    EXPECT_EQ(s.m_ContactFactor.GetValue(), 1.0f);
    s.SetContactFast(0.5f, 1.0f);
    EXPECT_EQ(s.m_ContactFactor.GetValue(), 1.1f);
    EXPECT_EQ(s.m_ContactFactor.GetDuration(), 60.0f);
    s.AddDerailCount();
    s.AddDerailCount();
    EXPECT_EQ(s.m_DerailedCars, 2);
    s.ClearDerailCount();
    EXPECT_EQ(s.m_DerailedCars, 0);
}

TEST_F(TrainRecordsTest, NewCpuBehaviourTakesEffectAtTheNextDecision) {
    cTrainState s;
    s.Reset();
    s.SetCpuFlag(kCpuFlagPacing, true);
    s.m_Cpu.m_DecisionTimer = 7.0f;
    s.m_Cpu.m_Spare = 9.0f;
    const f32 params[kCpuParamCount] = {10, 20, 130, 90, 5, 6, 7, 8};
    s.SetCpuBehaviour(3, params);
    EXPECT_EQ(s.m_Cpu.m_Mode, 3);
    EXPECT_EQ(s.m_Cpu.m_Param[2], 130.0f);
    EXPECT_EQ(s.m_Cpu.m_Param[7], 8.0f);
    EXPECT_EQ(s.m_Cpu.m_DecisionTimer, 7.0f);
    EXPECT_TRUE(s.m_Cpu.TestFlag(kCpuFlagPacing));
    EXPECT_EQ(s.m_Cpu.m_Spare, 0.0f);
    s.SetCpuFlag(kCpuFlagPacing, false);
    EXPECT_FALSE(s.m_Cpu.TestFlag(kCpuFlagPacing));
}

TEST_F(TrainRecordsTest, CarObjectReachesItsFlagsThroughItsState) {
    cTrainCar car;
    EXPECT_EQ(Fails([&] { car.GetState(); }), "ポインタがNULLです");
    EXPECT_EQ(Fails([&] { car.SetFlag(kCarFlagCrash, true); }), "ポインタがNULLです");
    OwnedState owned(1);
    car.m_pState = owned.state.GetCarState(0);
    car.SetFlag(kCarFlagCrash | kCarFlagBridge, true);
    car.SetFlag(kCarFlagBridge, false);
    car.SetFlag2(kCarFlag2Smoothing, true);
    EXPECT_EQ(owned.state.GetCarState(0)->m_Flags, kCarFlagCrash);
    EXPECT_TRUE(car.RefState()->TestFlag2(kCarFlag2Smoothing));
}

}  // namespace
