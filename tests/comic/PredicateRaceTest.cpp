// The conditions of the wait-until commands on a real race: map 1 built headless with its
// three trains on real formations (the player's six-car train, a one-car CPU train and a two-car
// CPU train), the trains placed on the course's rails, and one small script per case whose
// branch shows whether the condition held in its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComicScript.h"
#include "Core/CResourceManager.h"
#include "Core/ComicScriptFile.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cFileBytes.h"
#include "CourseRun.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "Tween.h"
#include "support/FatalCatcher.h"
#include "vant/TrainState.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kMap = 1;
// Formations of the sample formation file: a six-car train, a one-car and a two-car train.
constexpr s32 kSixCars = 0;
constexpr s32 kOneCar = 1;
constexpr s32 kTwoCars = 2;

// An assembled script held in memory, read as the game reads a file.
class MemoryFile final : public Engine::IFileReader {
public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_Bytes.size()); }
    u32 Read(void* dst, u32 n) override {
        const u32 left = u32(m_Bytes.size()) - m_nPos;
        if (n > left) n = left;
        std::memcpy(dst, m_Bytes.data() + m_nPos, n);
        m_nPos += n;
        return n;
    }

private:
    std::vector<std::uint8_t> m_Bytes;
    u32 m_nPos = 0;
};

// The start-up over the generated packs, with the font the comic window writes with.
class PredicateApp : public CCoursePackApp {
public:
    bool Begin() {
        if (!Start(VANT_BIN_DIR)) return false;
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 14);
        return true;
    }
};

f32 Distance(const Vector3D& a, const Vector3D& b) {
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 dz = b.z - a.z;
    return FastSqrt(dx * dx + dy * dy + dz * dz);
}

std::string Num(f64 value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

class PredicateRace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ScopedFatalThrow fatal;
        s_pApp = std::make_unique<PredicateApp>();
        ASSERT_TRUE(s_pApp->Begin());
        cVant_Mgr* mgr = s_pApp->GetGameManager();
        cGlobalAccess::SetGameManager(mgr);
        mgr->SetPlayerCount(1);
        mgr->ClearFormation();
        mgr->SetFormation(0, kSixCars);
        mgr->SetFormation(1, kOneCar);
        mgr->SetFormation(2, kTwoCars);
        s_pRun = std::make_unique<cCourseRun>(s_pApp.get(), kMap, 3, nullptr);
        mgr->CreatePlayerInput();
        for (s32 i = 0; i < 2000 && !s_pRun->UpdateSession(); ++i) Sleep(1);
        ASSERT_TRUE(s_pRun->IsBuilt());
        while (s_pApp->GetResourceManager()->IsBusy()) Sleep(1);
        mgr->CreateComicMgr();
        for (s32 t = 0; t < 3; ++t) s_Starts[t] = s_pRun->Game()->GetTrain(t)->GetRailPos();
    }
    static void TearDownTestSuite() {
        s_pRun.reset();
        cGlobalAccess::SetGameManager(nullptr);
        s_pApp.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(s_pRun && s_pRun->IsBuilt());
        Mgr()->SetPlayerCount(1);
        // Every train back at its start with clean records.
        for (s32 t = 0; t < 3; ++t) {
            Place(t, m_Starts[t].m_nRail, m_Starts[t].m_nLanePoint);
            cTrainState* state = Mgr()->GetTrainState(t);
            state->m_DerailedCars = 0;
            state->SetFlag(0x40000 | 0x80000, false);
            for (s32 k = 0; k < state->m_CarCount; ++k) {
                state->GetCarState(k)->SetFlag(0x8 | 0x10 | 0x20 | 0x40300000, false);
                state->GetCarState(k)->m_LastStep = 0.0f;
            }
        }
    }

    static cVant_Mgr* Mgr() { return s_pApp->GetGameManager(); }
    static cVant_Train* Train(s32 t) { return s_pRun->Game()->GetTrain(t); }
    static cTrainState* State(s32 t) { return Mgr()->GetTrainState(t); }
    static Vector3D CarPosition(s32 t, s32 k) { return State(t)->GetCarRailPos(k)->m_Position; }

    // The train's head car on the rail position, its cars behind it, posed.
    static void Place(s32 t, s32 rail, s32 lanePoint) {
        Train(t)->PlaceOnRail(rail, lanePoint);
        Train(t)->UpdatePose(0.0f);
    }

    // Runs `source` for one frame; true when its Notify ran (the condition held).
    bool Holds(const std::string& source) {
        cComicScriptMgr* comics = Mgr()->GetComicScriptMgr();
        comics->ReleaseScripts();
        comics->CreateScripts(1);
        MemoryFile file(comic::Assemble(source));
        cFileBytes bytes;
        bytes.Load(&file, "Comic001.bin");
        ComicScriptFile::Read(bytes, 0, 1, comics->GetScriptData(0), comics);
        cComicScript* script = comics->GetScriptRestarted(0);
        comics->Update(1.0f);
        return script->TestFlag(COMIC_FLG_NOTIFY);
    }
    // A wait-until whose time-out runs out in its first frame, so the condition decides there.
    bool Wait(const std::string& wait, const std::string& end) {
        return Holds(wait + "\nNotify\n" + end + "\nEnd\n");
    }
    bool CpuNear(f64 distance) {
        return Wait("WaitCpuNear distance=" + Num(distance) + " id=1 timeout=1", "EndWaitCpuNear id=1");
    }
    bool CpuOrder(s32 kind) {
        return Wait("WaitCpuOrder kind=" + std::to_string(kind) + " id=1 timeout=1", "EndWaitCpuOrder id=1");
    }
    bool Action(s32 kind) {
        return Wait("WaitPlayerAction kind=" + std::to_string(kind) + " timeout=1 id=1", "EndWaitPlayerAction id=1");
    }
    bool Derailed(s32 train, s32 kind) {
        return Wait("WaitDerail id=1 train=" + std::to_string(train) + " kind=" + std::to_string(kind) + " timeout=1",
                    "EndWaitDerail id=1");
    }
    bool SpeedOver(s32 train, f64 kmh) {
        return Wait("WaitSpeed id=1 train=" + std::to_string(train) + " kmh=" + Num(kmh) + " timeout=1",
                    "EndWaitSpeed id=1");
    }
    bool OnRail(s32 train, s32 rail, s32 point) {
        const std::string t = std::to_string(train);
        return Wait("WaitOnRail train=" + t + " rail=" + std::to_string(rail) + " point=" + std::to_string(point) +
                        " timeout=1",
                    "EndWaitOnRail train=" + t);
    }
    bool OnRailAny(s32 train, s32 rail) {
        const std::string t = std::to_string(train);
        return Wait("WaitOnRailAny train=" + t + " rail=" + std::to_string(rail) + " timeout=1",
                    "EndWaitOnRail train=" + t);
    }
    // A stop while the runner carries out the script names the script's file.
    static std::string InScript(const std::string& message) { return message + " : Vant/Comic/Comic001.bin"; }
    static std::string Fatal(const std::function<void()>& action) {
        try {
            action();
        } catch (const FatalError& error) {
            return error.Message();
        }
        return "";
    }

    static std::unique_ptr<PredicateApp> s_pApp;
    static std::unique_ptr<cCourseRun> s_pRun;
    static cRailPos s_Starts[3];
    const cRailPos* m_Starts = s_Starts;
    ScopedFatalThrow m_Fatal;
};

std::unique_ptr<PredicateApp> PredicateRace::s_pApp;
std::unique_ptr<cCourseRun> PredicateRace::s_pRun;
cRailPos PredicateRace::s_Starts[3];

TEST_F(PredicateRace, ACpuTrainIsNearOnlyStrictlyWithinTheDistanceOfItsHeadCar) {
    const Vector3D player = CarPosition(0, 0);
    const f32 near1 = Distance(player, CarPosition(1, 0));
    const f32 near2 = Distance(player, CarPosition(2, 0));
    ASSERT_NE(near1, near2);
    const f32 nearest = std::min(near1, near2);
    EXPECT_FALSE(CpuNear(nearest));
    EXPECT_TRUE(CpuNear(std::nextafter(nearest, 1e9f)));
    // With two players train 1 is human and only train 2 counts.
    Mgr()->SetPlayerCount(2);
    EXPECT_FALSE(CpuNear(near2));
    EXPECT_TRUE(CpuNear(std::nextafter(near2, 1e9f)));
    EXPECT_EQ(CpuNear(std::nextafter(near1, 1e9f)), near2 < std::nextafter(near1, 1e9f));
    Mgr()->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { CpuNear(1.0); }), InScript("プレイヤーがいません"));
}

TEST_F(PredicateRace, AOneCarCpuTrainsRearIsItsLastPoint) {
    // The player's head car just ahead of and just behind the one-car train on its rail: the
    // rear is the car's "LAST" point, half a car from its rail position, not the position again.
    const s32 rail = m_Starts[1].m_nRail;
    Place(1, rail, 4);
    std::vector<bool> kind0;
    for (s32 point : {6, 2}) {
        SCOPED_TRACE(point);
        Place(0, rail, point);
        const Vector3D player = CarPosition(0, 0);
        const Vector3D last = State(1)->GetCarState(0)->m_TailMatrix[1].GetTranslation();
        ASSERT_FALSE(last == CarPosition(1, 0)) << "the formation poses its rear point";
        const bool expected = Distance(player, last) > Distance(player, CarPosition(1, 0));
        EXPECT_EQ(CpuOrder(0), expected);
        EXPECT_EQ(CpuOrder(1), !expected);
        EXPECT_EQ(CpuOrder(-3), !expected);
        kind0.push_back(expected);
    }
    EXPECT_NE(kind0[0], kind0[1]) << "one placement is before the train, the other behind it";
}

TEST_F(PredicateRace, AMultiCarCpuTrainsRearIsItsLastCar) {
    // Two players: the first CPU train is the two-car train 2, whose rear is its last car.
    Mgr()->SetPlayerCount(2);
    const s32 rail = m_Starts[2].m_nRail;
    Place(2, rail, 5);
    std::vector<bool> kind0;
    for (s32 point : {8, 2}) {
        SCOPED_TRACE(point);
        Place(0, rail, point);
        const Vector3D player = CarPosition(0, 0);
        const bool expected = Distance(player, State(2)->GetLastCarRailPos()->m_Position) >
                              Distance(player, CarPosition(2, 0));
        EXPECT_EQ(CpuOrder(0), expected);
        EXPECT_EQ(CpuOrder(2), !expected);
        kind0.push_back(expected);
    }
    EXPECT_NE(kind0[0], kind0[1]) << "one placement is before the train, the other behind it";
    Mgr()->SetPlayerCount(3);
    EXPECT_EQ(Fatal([&] { CpuOrder(0); }), InScript("CPUがいません"));
    Mgr()->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { CpuOrder(0); }), InScript("プレイヤーがいません"));
}

TEST_F(PredicateRace, EachPlayerActionReadsTheHeadCarOrTheTrainsLean) {
    struct Row {
        s32 train;
        s32 car;  // -1: the train's flag word
        u32 bits;
        bool kinds[5];
    };
    const Row rows[] = {
        {0, 0, 0x8, {true, true, true, false, false}},
        {0, 0, 0x10, {true, true, false, false, false}},
        {0, 0, 0x20, {true, false, true, false, false}},
        {0, -1, 0x40000, {false, false, false, true, false}},
        {0, -1, 0x80000, {false, false, false, true, false}},
        // Only train 0's head car counts.
        {0, 1, 0x8 | 0x10 | 0x20, {false, false, false, false, false}},
        {1, 0, 0x8 | 0x10 | 0x20, {false, false, false, false, false}},
        {1, -1, 0x40000, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.train << " " << row.car << " " << row.bits);
        cTrainState* state = State(row.train);
        if (row.car < 0) state->SetFlag(row.bits, true); else state->GetCarState(row.car)->SetFlag(row.bits, true);
        for (s32 kind = 0; kind < 5; ++kind) EXPECT_EQ(Action(kind), row.kinds[kind]) << kind;
        if (row.car < 0) state->SetFlag(row.bits, false); else state->GetCarState(row.car)->SetFlag(row.bits, false);
    }
    Mgr()->SetPlayerCount(0);
    EXPECT_EQ(Fatal([&] { Action(0); }), InScript("プレイヤーがいません"));
}

TEST_F(PredicateRace, EachDerailKindCountsCarsOrReadsEveryCarsCrashFlags) {
    struct Row {
        s32 derailedCars;
        s32 car;  // the car whose flag is set; -1 none
        u32 bits;
        bool kinds[3];
    };
    const Row rows[] = {
        {0, -1, 0, {true, false, false}},
        {0, 0, 0x100000, {true, true, false}},
        {0, 5, 0x200000, {true, true, false}},  // the last of the six cars
        {0, 3, 0x40000000, {true, true, false}},
        {0, 5, 0x80000, {true, false, false}},  // a lean bit is no derailment
        {2, -1, 0, {false, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.derailedCars << " " << row.car << " " << row.bits);
        State(0)->m_DerailedCars = row.derailedCars;
        if (row.car >= 0) State(0)->GetCarState(row.car)->SetFlag(row.bits, true);
        for (s32 kind = 0; kind < 3; ++kind) EXPECT_EQ(Derailed(0, kind), row.kinds[kind]) << kind;
        // The other trains are untouched.
        EXPECT_TRUE(Derailed(2, 0));
        EXPECT_FALSE(Derailed(2, 1));
        State(0)->m_DerailedCars = 0;
        if (row.car >= 0) State(0)->GetCarState(row.car)->SetFlag(row.bits, false);
    }
    EXPECT_EQ(Fatal([&] { Derailed(3, 0); }), InScript("パラメーターが以上です"));
    EXPECT_EQ(Fatal([&] { Derailed(-1, 0); }), InScript("パラメーター異常です"));
}

TEST_F(PredicateRace, SpeedIsOverOnlyPastTheKmhConvertedInDouble) {
    cCarState* head = State(1)->GetCarState(0);
    // 60 km/h is exactly the single-precision 1.11 per frame.
    head->m_LastStep = 1.11f;
    EXPECT_FALSE(SpeedOver(1, 60.0));
    head->m_LastStep = std::nextafter(1.11f, 2.0f);
    EXPECT_TRUE(SpeedOver(1, 60.0));
    // Off the boundary the threshold is not rounded to single precision first: at a km/h whose
    // threshold rounds up, a step of that rounded value is already over it.
    f64 kmh = 61.0;
    while (kmh < 300.0 && !(f64(f32(kmh / 60.0 * f64(1.11f))) > kmh / 60.0 * f64(1.11f))) kmh += 1.0;
    ASSERT_LT(kmh, 300.0);
    const f32 rounded = f32(kmh / 60.0 * f64(1.11f));
    head->m_LastStep = rounded;
    EXPECT_TRUE(SpeedOver(1, kmh));
    head->m_LastStep = std::nextafter(rounded, 0.0f);
    EXPECT_FALSE(SpeedOver(1, kmh));
    // The head car's step counts, not another car's nor another train's.
    head->m_LastStep = 0.0f;
    State(0)->GetCarState(1)->m_LastStep = 5.0f;
    State(2)->GetCarState(0)->m_LastStep = 5.0f;
    EXPECT_FALSE(SpeedOver(0, 0.0));
    EXPECT_FALSE(SpeedOver(1, 0.0));
    EXPECT_TRUE(SpeedOver(2, 60.0));
    EXPECT_TRUE(SpeedOver(1, -1.0));
    EXPECT_EQ(Fatal([&] { SpeedOver(3, 0.0); }), InScript("パラメーターが以上です"));
    EXPECT_EQ(Fatal([&] { SpeedOver(-1, 0.0); }), InScript("パラメーター異常です"));
}

TEST_F(PredicateRace, OnRailComparesTheHeadCarsRailAndPointUnlessThePointIsNegative) {
    Place(2, m_Starts[2].m_nRail, m_Starts[2].m_nLanePoint + 5);
    const cRailPos head = Train(2)->GetRailPos();
    struct Row {
        s32 rail;
        s32 point;
        bool holds;
    };
    const Row rows[] = {
        {head.m_nRail, head.m_nLanePoint, true},
        {head.m_nRail, head.m_nLanePoint + 1, false},
        {head.m_nRail, head.m_nLanePoint - 1, false},
        {head.m_nRail, -1, true},
        {head.m_nRail, -7, true},
        {head.m_nRail + 1, -1, false},
        {head.m_nRail + 1, head.m_nLanePoint, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rail << " " << row.point);
        EXPECT_EQ(OnRail(2, row.rail, row.point), row.holds);
        // The point -1 asks what the any-point wait asks.
        if (row.point == -1) {
            EXPECT_EQ(OnRailAny(2, row.rail), row.holds);
        }
    }
    for (s32 train : {-1, 3}) {
        EXPECT_EQ(Fatal([&] { OnRail(train, head.m_nRail, -1); }), InScript("パラメーター異常です"));
        EXPECT_EQ(Fatal([&] { OnRailAny(train, head.m_nRail); }), InScript("パラメーター異常です"));
    }
}

}  // namespace
