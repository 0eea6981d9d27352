// The CPU driver: the route's command (powering on unlimited points, braking when one of the
// four points it looks at limits below the speed, a limit of 0.0 counting, the last point past
// the end), the limits learnt where the train derails, the pacing rules of every mode against
// train 0 ahead, behind and level, mode 4 turning into 5, the over-speed fall-back, decisions
// that hold for 10 time units, the replay's masks and the input records, the actuation through
// the drive model, and the route files read through the game manager. Positions and speeds are
// written into the train records as the cars will write them.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Core/CResourceManager.h"
#include "CpuRouteWriter.h"
#include "DriveFixture.h"
#include "Tween.h"
#include "vant/cCPUTrain.h"
#include "vant/cReplay.h"

namespace {

constexpr s32 kRails = 40;
constexpr f32 kNear = 40.0f, kFar = 240.0f, kUpperKmh = 130.0f, kLowerKmh = 90.0f;

// The fatal message `call` stops with; "" when it runs through (the fixture's handler throws).
std::string FatalMessageOf(auto&& call) {
    try {
        call();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

// Internal speed of `kmh`, as the game converts it.
f32 Speed(f32 kmh) { return KmhToInternal(kmh); }

class CpuDriveTest : public DriveFixture {
protected:
    void SetUp() override { Build({SixCarFormation(), SixCarFormation(), SixCarFormation()}); }

    // Train 0 is the player's; the others are CPU trains with a cleared driver.
    void Build(const std::vector<formation::Formation>& formations) {
        BuildRace(formations, 1, kRails);
        manager->SetReplay(&replay);
        replay.Release();
        replay.Create(1024, u8(manager->GetTrainCount()), 0);
        cpu()->Init();
        // Train 0 runs 200 ahead of the CPU trains' head cars, its rear 100 ahead: they are behind.
        Place(0.0f, 0.0f);
    }

    cCPUTrain* cpu() { return manager->GetCpuRouteMgr(); }

    // The route of `train`: one point per rail from `first` on, with the limits in km/h.
    void Route(s32 train, const std::vector<std::optional<f32>>& limitsKmh, s32 first = 10) {
        cpu()->CreateRoute(train, s32(limitsKmh.size()));
        for (std::size_t k = 0; k < limitsKmh.size(); ++k) {
            cCPURoutePoint* p = cpu()->GetRoutePoint(train, s32(k));
            p->SetRail(s16(first + s32(k)));
            p->SetLimit(limitsKmh[k] ? Speed(*limitsKmh[k]) : -1.0f);
        }
        HeadRail(train, first);
    }

    void HeadRail(s32 train, s32 rail) { State(train)->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(rail, 0); }

    void Behave(s32 train, s32 mode, bool pacing, f32 nearD = kNear, f32 farD = kFar, f32 upperKmh = kUpperKmh) {
        const f32 params[kCpuParamCount] = {nearD, farD, upperKmh, kLowerKmh, 0, 0, 0, 0};
        State(train)->SetCpuBehaviour(mode, params);
        State(train)->SetCpuFlag(kCpuFlagPacing, pacing);
    }

    // Train 0's head car `front` from the CPU trains' head cars (at the origin), its last car
    // `rear` away, on two different axes.
    void Place(f32 front, f32 rear) { Place({0.0f, 0.0f, front}, {rear, 0.0f, 0.0f}); }
    void Place(const Engine::Math::Vector3D& front, const Engine::Math::Vector3D& rear) {
        State(0)->GetCarRailPos(0)->m_Position = front;
        State(0)->GetLastCarRailPos()->m_Position = rear;
    }

    void SetKmh(s32 train, f32 kmh) {
        State(train)->m_Speed = Speed(kmh);
        State(train)->m_SpeedFactor = 1.0f;
    }

    // One decision of `train` (its timer run out first) and the bits it took.
    u32 Decide(s32 train, f32 dt = 1.0f) {
        State(train)->m_Cpu.m_DecisionTimer = 0.0f;
        cpu()->Drive(train, dt);
        return cpu()->GetDriveState(train)->m_nBits;
    }

    cReplay replay;
};

constexpr u32 P = kCpuCmdPower, B = kCpuCmdBrake, C = kCpuCmdCatchUp, F = kCpuCmdFallBack;

// ---- the route ----

TEST_F(CpuDriveTest, WithoutANearDistanceTheTrainIsNotDriven) {
    Route(1, {std::nullopt, 60.0f});
    manager->SetReplayMode(true);
    manager->SetReplayRunning(true);
    for (f32 nearD : {0.0f, -5.0f}) {
        Behave(1, 1, true, nearD);
        SetKmh(1, 100.0f);
        State(1)->m_Cpu.m_DecisionTimer = 3.0f;
        manager->GetInputRecord(1)->m_nHeld = 0xABCD;
        HeadRail(1, 11);
        cpu()->Drive(1, 1.0f);
        EXPECT_EQ(State(1)->m_Speed, Speed(100.0f)) << nearD;
        EXPECT_EQ(State(1)->m_Notch, 0) << nearD;
        EXPECT_EQ(State(1)->m_Cpu.m_DecisionTimer, 3.0f) << nearD;
        EXPECT_EQ(manager->GetInputRecord(1)->m_nHeld, 0xABCDu) << nearD;
        EXPECT_EQ(cpu()->GetRoute(1)->GetCursor(), 0) << nearD;
    }
}

TEST_F(CpuDriveTest, RouteCommandFromTheFourPointsAhead) {
    Behave(1, 1, false);
    const struct {
        const char* what;
        std::vector<std::optional<f32>> limits;
        f32 kmh;
        u32 bits;
    } rows[] = {
        {"no limit anywhere: power", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 100.0f, P},
        {"own limit above the speed: keep it", {120.0f, std::nullopt, std::nullopt, std::nullopt}, 100.0f, 0},
        {"own limit at the speed: keep it", {100.0f, std::nullopt}, 100.0f, 0},
        {"own limit below the speed: brake", {99.0f, std::nullopt}, 100.0f, B},
        {"third point ahead limits below: brake", {std::nullopt, std::nullopt, std::nullopt, 80.0f}, 100.0f, B},
        {"fourth point ahead is not looked at", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 80.0f}, 100.0f, P},
        {"limit 0.0 ahead counts", {std::nullopt, 0.0f, std::nullopt}, 1.0f, B},
        {"limit 0.0 at a standstill: keep", {0.0f}, 0.0f, 0},
        {"past the end the last point is looked at", {std::nullopt, 60.0f}, 100.0f, B},
        {"last point alone, unlimited: power", {std::nullopt}, 100.0f, P},
    };
    for (const auto& row : rows) {
        cpu()->GetRoute(1)->Release();
        Route(1, row.limits);
        SetKmh(1, row.kmh);
        EXPECT_EQ(Decide(1), row.bits) << row.what;
    }
}

TEST_F(CpuDriveTest, CursorFollowsTheHeadCarsRail) {
    Behave(1, 1, false);
    Route(1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 50.0f});
    SetKmh(1, 100.0f);
    EXPECT_EQ(Decide(1), P);  // the limit is five points ahead
    HeadRail(1, 12);
    EXPECT_EQ(Decide(1), B);  // now it is the fourth point looked at
    EXPECT_EQ(cpu()->GetRoute(1)->GetCursor(), 2);
}

TEST_F(CpuDriveTest, DerailmentsTeachTheirPointTheSpeedButNeverRaiseIt) {
    Behave(1, 1, false);
    Route(1, {std::nullopt, std::nullopt});
    cCPURoutePoint* point = cpu()->GetRoutePoint(1, 0);

    const struct {
        const char* what;
        u32 flags;
        f32 kmh;
        f32 limitKmhAfter;  // negative: none
    } frames[] = {
        {"running", 0, 120.0f, -1.0f},
        {"the head car derails", kTrainFlagHeadDerailed, 120.0f, 120.0f},
        {"still derailed, slower: nothing new", kTrainFlagHeadDerailed, 80.0f, 120.0f},
        {"back on the rails", 0, 80.0f, 120.0f},
        {"a car behind derails slower: lowered", kTrainFlagCarDerailed, 70.0f, 70.0f},
        {"back again", 0, 100.0f, 70.0f},
        {"derails faster: kept", kTrainFlagHeadDerailed | kTrainFlagCarDerailed, 100.0f, 70.0f},
    };
    for (const auto& f : frames) {
        State(1)->m_Flags = f.flags;
        SetKmh(1, f.kmh);
        cpu()->Drive(1, 1.0f);  // learning does not wait for the decision timer
        EXPECT_EQ(point->GetLimit(), f.limitKmhAfter < 0.0f ? -1.0f : Speed(f.limitKmhAfter)) << f.what;
    }
    // The effective speed is what is learnt: speed × speed factor.
    cpu()->GetRoute(1)->Release();
    Route(1, {std::nullopt});
    State(1)->m_Flags = 0;
    cpu()->Drive(1, 1.0f);
    State(1)->m_Flags = kTrainFlagHeadDerailed;
    State(1)->m_Speed = 2.0f;
    State(1)->m_SpeedFactor = 0.75f;
    cpu()->Drive(1, 1.0f);
    EXPECT_EQ(cpu()->GetRoutePoint(1, 0)->GetLimit(), 1.5f);
}

// ---- pacing against train 0 ----

TEST_F(CpuDriveTest, PacingRuleOfEveryModeAheadBehindAndLevel) {
    Route(1, {std::nullopt});
    enum Where { Ahead, Behind, Level };
    const struct {
        s32 mode;
        Where where;
        f32 df;
        bool fast;  // above the upper speed (the driver kind made human so that the over-speed
                    // rule stays out of it, except in mode 4, which that rule spares)
        u32 bits;
    } rows[] = {
        {1, Ahead, 20.0f, false, P | C},   {1, Ahead, 100.0f, false, P},  {1, Ahead, 100.0f, true, 0},
        {1, Ahead, 400.0f, false, P | F},  {1, Ahead, 400.0f, true, F},   {1, Behind, 400.0f, false, P | C},
        {1, Behind, 20.0f, false, P | C},  {1, Level, 20.0f, false, P},   {5, Ahead, 20.0f, false, P | C},
        {5, Ahead, 400.0f, true, F},       {5, Behind, 100.0f, false, P | C},
        {2, Ahead, 20.0f, false, P | C},   {2, Ahead, 100.0f, true, 0},   {2, Ahead, 400.0f, false, P | F},
        {2, Behind, 100.0f, false, P},     {2, Behind, 400.0f, false, P | C}, {2, Level, 400.0f, false, P},
        {3, Ahead, 20.0f, false, P | F},   {3, Ahead, 400.0f, false, P | F}, {3, Behind, 20.0f, false, P | F},
        {3, Behind, 100.0f, false, P},     {3, Behind, 100.0f, true, 0},  {3, Behind, 400.0f, false, P | C},
        {3, Level, 20.0f, false, P},
        {4, Ahead, 20.0f, false, P | F},   {4, Ahead, 100.0f, false, P},  {4, Ahead, 100.0f, true, 0},
        {4, Behind, 20.0f, false, P | F},  {4, Behind, 100.0f, true, 0},  {4, Behind, 400.0f, false, P | C},
        {7, Ahead, 20.0f, false, P},
    };
    for (const auto& row : rows) {
        const char* where = row.where == Ahead ? "ahead" : row.where == Behind ? "behind" : "level";
        Behave(1, row.mode, true);
        State(1)->m_DriveKind = row.fast && row.mode != 4 ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu;
        SetKmh(1, row.fast ? 140.0f : 100.0f);
        const f32 rear = row.where == Ahead ? row.df + 100.0f : row.where == Behind ? row.df / 2.0f : row.df;
        Place(row.df, rear);
        EXPECT_EQ(Decide(1), row.bits) << "mode " << row.mode << " " << where << " df " << row.df
                                       << (row.fast ? " fast" : "");
        EXPECT_EQ(State(1)->m_Cpu.m_Mode, row.mode);
    }
}

TEST_F(CpuDriveTest, PacingOverridesTheRoutesBrake) {
    Route(1, {30.0f});
    SetKmh(1, 100.0f);
    Behave(1, 1, false);
    EXPECT_EQ(Decide(1), B);
    Behave(1, 1, true);
    Place(100.0f, 200.0f);
    EXPECT_EQ(Decide(1), P);
}

TEST_F(CpuDriveTest, ThresholdsAreStrictWhereTheRulesSaySo) {
    Route(1, {std::nullopt});
    SetKmh(1, 100.0f);
    Place(100.0f, 200.0f);  // ahead
    const f32 df = FastSqrt(100.0f * 100.0f);  // the distance as the driver measures it
    const f32 vk = Speed(100.0f) * 60.0f / 1.11f;
    const struct {
        const char* what;
        s32 mode;
        f32 nearD, farD, upperKmh;
        u32 bits;
    } rows[] = {
        {"mode 1 at near: neither closer nor farther", 1, df, kFar, kUpperKmh, P},
        {"mode 1 at far: no fall back", 1, 10.0f, df, kUpperKmh, P},
        {"mode 2 at near: catch up", 2, df, kFar, kUpperKmh, P | C},
        {"mode 4 at near: no fall back", 4, df, kFar, kUpperKmh, P},
        {"at the upper speed: not over it", 1, 10.0f, kFar, vk, P},
    };
    for (const auto& row : rows) {
        Behave(1, row.mode, true, row.nearD, row.farD, row.upperKmh);
        SetKmh(1, 100.0f);
        EXPECT_EQ(Decide(1), row.bits) << row.what;
    }
    Place(100.0f, 50.0f);  // behind
    SetKmh(1, 100.0f);
    Behave(1, 3, true, df, kFar);
    EXPECT_EQ(Decide(1), P) << "mode 3 behind at near: no fall back";
    Behave(1, 3, true, 10.0f, df);
    SetKmh(1, 100.0f);
    EXPECT_EQ(Decide(1), P) << "mode 3 behind at far: no catch up";
    Behave(1, 1, false, 10.0f, kFar, vk);
    SetKmh(1, 100.0f);
    EXPECT_EQ(Decide(1), P) << "at the upper speed: no over-speed fall back";
}

TEST_F(CpuDriveTest, ModeFourTurnsIntoFiveFromOneHundredFiftyAhead) {
    Route(1, {std::nullopt});
    SetKmh(1, 100.0f);
    Behave(1, 4, true);
    const Engine::Math::Vector3D rear{0.0f, 0.0f, 300.0f};
    // 144² + 32² + 15² = 21985: just under 150 as the driver measures it.
    Place({144.0f, 32.0f, 15.0f}, rear);
    EXPECT_LT(FastSqrt(21985.0f), 150.0f);
    EXPECT_EQ(Decide(1), P);
    EXPECT_EQ(State(1)->m_Cpu.m_Mode, 4);
    // 144² + 32² + 16² = 22016, which the driver's square root takes for exactly 150.
    Place({144.0f, 32.0f, 16.0f}, rear);
    EXPECT_EQ(FastSqrt(22016.0f), 150.0f);
    EXPECT_EQ(Decide(1), P);  // the switch is all that happens in that frame
    EXPECT_EQ(State(1)->m_Cpu.m_Mode, 5);
    Place(20.0f, 120.0f);
    EXPECT_EQ(Decide(1), P | C);  // now mode 5's rule
    EXPECT_EQ(State(1)->m_Cpu.m_Mode, 5);
}

TEST_F(CpuDriveTest, OverSpeedFallsBackTowardZeroOrTheLowerSpeed) {
    Route(1, {std::nullopt});
    const struct {
        const char* what;
        s32 mode;
        bool pacing;
        s32 driveKind;
        u32 bits;
        f32 targetKmh;  // where DecelerateTo stops; negative: no fall back
    } rows[] = {
        {"CPU train, no pacing", 1, false, cVant_Mgr::kDriveCpu, F, 0.0f},
        {"CPU train pacing", 3, true, cVant_Mgr::kDriveCpu, F, kLowerKmh},
        {"mode 4 is spared", 4, false, cVant_Mgr::kDriveCpu, P, -1.0f},
        {"a human drive kind is spared", 1, false, cVant_Mgr::kDriveHuman, P, -1.0f},
    };
    for (const auto& row : rows) {
        Behave(1, row.mode, row.pacing);
        Place(100.0f, 50.0f);  // behind train 0 between near and far: no pacing bits
        State(1)->m_DriveKind = row.driveKind;
        SetKmh(1, 140.0f);
        const f32 before = State(1)->m_Speed;
        EXPECT_EQ(Decide(1, 1.0f), row.bits) << row.what;
        if (row.targetKmh >= 0.0f) {
            // One weak-brake step of DecelerateTo (0.005 a time unit), never below its target.
            EXPECT_EQ(State(1)->m_Speed, before - 0.005f) << row.what;
            SetKmh(1, 140.0f);
            Decide(1, 1000.0f);
            EXPECT_EQ(State(1)->m_Speed, Speed(row.targetKmh)) << row.what;
        }
    }
}

// ---- decisions and their actuation ----

TEST_F(CpuDriveTest, ADecisionHoldsTenTimeUnits) {
    Behave(1, 1, false);
    Route(1, {std::nullopt, std::nullopt, std::nullopt});
    SetKmh(1, 100.0f);
    EXPECT_EQ(Decide(1), P);
    EXPECT_EQ(State(1)->m_Cpu.m_DecisionTimer, 10.0f);
    cpu()->GetRoutePoint(1, 2)->SetLimit(Speed(50.0f));
    for (s32 frame = 1; frame < 10; ++frame) {
        cpu()->Drive(1, 1.0f);
        EXPECT_EQ(cpu()->GetDriveState(1)->m_nBits, P) << "frame " << frame;
    }
    HeadRail(1, 11);
    State(1)->m_Notch = 0;
    cpu()->Drive(1, 1.0f);  // the tenth unit: a new decision
    EXPECT_EQ(cpu()->GetDriveState(1)->m_nBits, B);
    EXPECT_EQ(cpu()->GetRoute(1)->GetCursor(), 1);
    EXPECT_EQ(State(1)->m_Cpu.m_DecisionTimer, 10.0f);

    // A new behaviour waits for the running timer as well.
    cpu()->Drive(1, 1.0f);
    Behave(1, 1, true);
    Place(100.0f, 200.0f);
    cpu()->Drive(1, 1.0f);
    EXPECT_EQ(cpu()->GetDriveState(1)->m_nBits, B);
    EXPECT_EQ(State(1)->m_Cpu.m_DecisionTimer, 8.0f);
}

TEST_F(CpuDriveTest, CommandsActThroughTheDriveModel) {
    Behave(1, 1, false);
    Behave(2, 1, false);
    Route(1, {std::nullopt});
    Route(2, {std::nullopt});

    // Power takes the fixed step 1.0 whatever the frame's dt: as PowerStep (2, 1.0) does.
    SetKmh(1, 60.0f);
    SetKmh(2, 60.0f);
    State(1)->m_Notch = State(2)->m_Notch = 2;
    Decide(1, 0.25f);
    manager->PowerStep(2, 1.0f);
    EXPECT_EQ(State(1)->m_Speed, State(2)->m_Speed);
    EXPECT_GT(State(1)->m_Speed, Speed(60.0f));

    // Brake lights the flag and takes nothing off; dropping it releases the brake.
    cpu()->GetRoutePoint(1, 0)->SetLimit(Speed(30.0f));
    const f32 speed = State(1)->m_Speed;
    EXPECT_EQ(Decide(1), B);
    EXPECT_TRUE(State(1)->TestFlag(kTrainFlagBrake));
    EXPECT_EQ(State(1)->m_Speed, speed);
    EXPECT_EQ(State(1)->m_BrakeNotch, 0);
    const f32 pressure = State(1)->m_BrakePressure;
    cpu()->GetRoutePoint(1, 0)->SetLimit(Speed(200.0f));
    EXPECT_EQ(Decide(1), 0u);
    EXPECT_FALSE(State(1)->TestFlag(kTrainFlagBrake));
    EXPECT_LT(State(1)->m_BrakePressure, pressure);
    const f32 released = State(1)->m_BrakePressure;
    EXPECT_EQ(Decide(1), 0u);
    EXPECT_EQ(State(1)->m_BrakePressure, released);  // released once only
    EXPECT_EQ(State(1)->m_Speed, speed);              // no coasting for a CPU train

    // With catch up and fall back both set (near beyond far), catch up is carried out: the
    // train takes the power step and then AccelerateTo, as its twin does by hand.
    Behave(1, 3, true, 300.0f, 100.0f);
    Place(200.0f, 100.0f);
    SetKmh(1, 100.0f);
    SetKmh(2, 100.0f);
    State(2)->m_Notch = State(1)->m_Notch;
    EXPECT_EQ(Decide(1), P | C | F);
    manager->PowerStep(2, 1.0f);
    manager->AccelerateTo(2, 1.0f, kUpperKmh);
    EXPECT_EQ(State(1)->m_Speed, State(2)->m_Speed);
}

TEST_F(CpuDriveTest, PlaybackReplacesTheDecisionAndRecordingKeepsIt) {
    Behave(1, 1, false);
    Route(1, {std::nullopt});
    SetKmh(1, 100.0f);

    manager->SetReplayMode(true);
    manager->SetReplayRunning(true);
    EXPECT_EQ(Decide(1), P);
    EXPECT_EQ(manager->GetInputRecord(1)->m_nHeld, P);
    cpu()->GetRoutePoint(1, 0)->SetLimit(Speed(50.0f));
    cpu()->Drive(1, 1.0f);  // held by the timer: the record keeps the held bits too
    EXPECT_EQ(manager->GetInputRecord(1)->m_nHeld, P);
    manager->SetReplayRunning(false);

    manager->SetReplayMode(false);
    manager->SetReplayRunning(true);
    replay.SetTrainInput(1, 0x1, F, 0x2);
    EXPECT_EQ(Decide(1), F);  // the recorded mask, whatever the route says
    EXPECT_EQ(State(1)->m_Speed, Speed(100.0f) - 0.005f);
    replay.SetTrainInput(1, 0, P, 0);
    State(1)->m_Cpu.m_DecisionTimer = 5.0f;
    cpu()->Drive(1, 1.0f);  // also while the timer holds
    EXPECT_EQ(cpu()->GetDriveState(1)->m_nBits, P);
}

// ---- distances to train 0 ----

TEST_F(CpuDriveTest, TwoBogieTrainZeroIsMeasuredAtItsFirstAndLastCars) {
    Route(1, {std::nullopt});
    Behave(1, 3, true);
    SetKmh(1, 100.0f);
    // The markers of the cars' models do not count for a two-bogie train 0.
    State(0)->GetCarState(0)->m_HeadMatrix[0] = Engine::Math::Matrix::GetTranslation(0.0f, 0.0f, 1000.0f);
    Place(100.0f, 200.0f);
    EXPECT_EQ(Decide(1), P | F);  // ahead
    Place(100.0f, 50.0f);
    EXPECT_EQ(Decide(1), P);  // behind, between near and far
}

TEST_F(CpuDriveTest, SingleBogieTrainZeroIsMeasuredAtItsHeadAndItsLastCarsRear) {
    formation::Formation single = SixCarFormation();
    single.bogieCount = 1;
    single.carCount = 3;
    manager.reset();
    Build({single, SixCarFormation()});
    Route(1, {std::nullopt});
    Behave(1, 3, true);
    SetKmh(1, 100.0f);
    Place(1000.0f, 1000.0f);  // the cars' centres do not count
    cTrainState* leader = State(0);
    leader->GetCarState(0)->m_HeadMatrix[0] = Engine::Math::Matrix::GetTranslation(0.0f, 0.0f, 100.0f);
    // The head car keeps its identity "LAST" matrix; the last car carries the rear point.
    leader->GetCarState(2)->m_TailMatrix[1] = Engine::Math::Matrix::GetTranslation(200.0f, 0.0f, 0.0f);
    EXPECT_EQ(Decide(1), P | F);  // ahead of train 0
    leader->GetCarState(2)->m_TailMatrix[1] = Engine::Math::Matrix::GetTranslation(50.0f, 0.0f, 0.0f);
    EXPECT_EQ(Decide(1), P);  // behind it
}

TEST_F(CpuDriveTest, TrainZeroAndPlayersMeasureNothing) {
    manager.reset();
    BuildRace({SixCarFormation(), SixCarFormation()}, 0, kRails);
    cpu()->Init();
    Route(0, {std::nullopt});
    Behave(0, 3, true);
    SetKmh(0, 100.0f);
    State(0)->GetLastCarRailPos()->m_Position = {0.0f, 0.0f, 500.0f};  // far from its own head
    EXPECT_EQ(Decide(0), P);  // level: no pacing rule
}

// ---- route files through the game manager ----

// Reports busy for its first few questions, counting them.
class CountingLoader : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    s32 IsBusy() override { return ++m_nAsked <= 3 ? 1 : 0; }
    std::atomic<s32> m_nAsked{0};
};

TEST_F(CpuDriveTest, RouteFilesLoadIntoTheirTrainsOnceTheLoaderIsIdle) {
    auto* loader = new CountingLoader(nullptr, nullptr, nullptr, nullptr, app->GetGlobalAccess());
    app->SetResourceManager(loader);
    manager->SetMapNo(7);
    const std::vector<u8> bytes = cpuroute::Encode({{12, std::nullopt}, {13, 85.0f}, {14, std::nullopt}});
    std::ofstream(std::filesystem::path(m_Root) / "Vant_Data" / "Vant" / "cpu_root07_02.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    manager->LoadCpuRoute(2);
    EXPECT_EQ(loader->m_nAsked.load(), 4);
    ASSERT_EQ(cpu()->GetRoutePointCount(2), 3);
    EXPECT_EQ(cpu()->GetRoutePoint(2, 1)->GetRail(), 13);
    EXPECT_EQ(cpu()->GetRoutePoint(2, 1)->GetLimit(), Speed(85.0f));
    EXPECT_EQ(cpu()->GetRoutePointCount(1), 0);  // the other trains keep empty routes

    EXPECT_EQ(FatalMessageOf([&] { manager->LoadCpuRoute(1); }), "ファイルが読み込めませんでした : Vant/cpu_root07_01.bin");
    EXPECT_EQ(FatalMessageOf([&] { manager->LoadCpuRoute(2); }), "既に実体があります : Vant/cpu_root07_02.bin");
}

TEST_F(CpuDriveTest, DriverTablesAndTheirChecks) {
    EXPECT_EQ(FatalMessageOf([&] { cpu()->Init(); }), "既に実体があります");
    EXPECT_EQ(FatalMessageOf([&] { cpu()->GetRoute(3); }), "エラー");
    EXPECT_EQ(FatalMessageOf([&] { cpu()->GetRoute(-1); }), "エラー");
    EXPECT_EQ(FatalMessageOf([&] { cpu()->GetDriveState(3); }), "パラメーターが異常です");
    cCPUDriveState* drive = cpu()->GetDriveState(2);
    EXPECT_EQ(drive->m_nBits, 0u);
    EXPECT_EQ(drive->m_State.m_Flags, 0u);

    Route(1, {std::nullopt, 20.0f});
    cpu()->ReleaseRoutes();
    EXPECT_EQ(cpu()->GetRoutePointCount(1), 0);
    cpu()->CreateRoute(1, 2);  // a released route takes new points
    EXPECT_EQ(cpu()->GetRoutePointCount(1), 2);

    cCPUTrain fresh(manager.get());
    EXPECT_EQ(FatalMessageOf([&] { fresh.GetRoute(0); }), "構築失敗");
    EXPECT_EQ(FatalMessageOf([&] { fresh.GetDriveState(0); }), "構築失敗");
}

}  // namespace
