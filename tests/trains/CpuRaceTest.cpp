// A race of six trains in process on a written test course: train 0 driven by a scripted pad,
// the five others by the CPU driver with behaviours and routes set by the test. The trains'
// frame runs as the race frame will run it, part by part, so the test can look at the drivers'
// decisions, the contact pass and the train sound between the parts. The cars touch with the
// sample cars' own collision shapes, front and rear plates and side walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CourseFile.h"
#include "CourseRun.h"
#include "CpuRoutes.h"
#include "Core/CResourceManager.h"
#include "DriveFixture.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "TrainFrame.h"
#include "file/MemoryReader.h"
#include "support/FatalCatcher.h"
#include "vant/Vant_Struct.h"
#include "vant/cCPUTrain.h"
#include "vant/cPlayerInput.h"
#include "vant/cTrainSE.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kTrains = 6;
constexpr s32 kCourseRails = 400;
constexpr s32 kFrames = 1800;
// A sharp S-bend of a few rails, the one place the careful routes limit: 60 degrees to one side
// on each of its first two rails, back on the last two. The derail probe takes a train that
// enters it at 120 km/h or more off the rails on its first half (a CPU brake takes no speed
// off, so a careful train arriving that fast leaves them too); at 60 km/h it hardly drifts.
constexpr s32 kCurveFirst = 120;
constexpr s32 kCurveLast = 123;
constexpr f32 kCurveBend = 60.0f;

// The roles of the trains.
enum : s32 {
    kHuman = 0,
    kCareful = 1,   // route with the bend's limit
    kReckless = 2,  // route without it
    kPacer = 3,     // mode 2, starting far behind train 0
    kRammer = 4,    // route without limits, right behind train 0 on its lane
    kFollower = 5,  // route with the bend's limit, on the other lane
};

struct StartSpot {
    s16 rail;
    s16 lane;
};
// Train 0 leads lane 0 with the rammer close behind it; the reckless train and the follower run
// ahead on lane 1 and 0; the pacer starts far back.
constexpr StartSpot kStarts[kTrains] = {{60, 0}, {70, 1}, {90, 1}, {8, 1}, {48, 0}, {100, 0}};
constexpr f32 kStartKmh = 60.0f;

// Double track, straight apart from the sharp bend, six starts.
std::vector<u8> SixStartCourse() {
    course::Course c;
    c.models = {{"Rail_Double.smf", 8, 1, {{2, 1}}}, {"Pole_Double.smf", 0, -1, {}}, {"Wire.smf", 0, -1, {}}};
    c.music = "Course00.ogg";
    c.carSuffix = "STD";
    for (const StartSpot& s : kStarts) c.starts.push_back({s.rail, s16(s.lane * 100), 1, kStartKmh});
    for (int i = 0; i < kCourseRails; ++i) {
        course::Rail r;
        r.model = 0;
        r.prevRail = std::int16_t(i - 1);
        const bool bend = i >= kCurveFirst && i <= kCurveLast;
        r.bend = {0, bend ? (i < kCurveFirst + 2 ? kCurveBend : -kCurveBend) : 0.0f, 0};
        for (int l = 0; l < 2; ++l) {
            r.links.push_back({std::int16_t(i + 1 < kCourseRails ? i + 1 : -1), std::int16_t(i + 1 < kCourseRails ? l * 100 : -1),
                               std::int16_t(i - 1), std::int16_t(i > 0 ? l * 100 + 7 : -1)});
        }
        c.rails.push_back(r);
    }
    return course::Encode(c);
}

// The real start-up with pads the test can press.
class PadApp : public CCoursePackApp {
public:
    void SetKey(s32 key, bool down) { Engine::Headless::SetKey(m_pCore, 0, key, down); }
    // One frame of the core, then the pads take their snapshot.
    void StepPads() {
        m_pCore->RunFrame(1);
        for (Engine::IPlayerInput* input : m_pInput) {
            if (input) input->Update();
        }
    }
};

struct Behaviour {
    s32 mode;
    u32 flags;
    f32 nearD, farD, upperKmh, lowerKmh;
};
constexpr f32 kFar = 150.0f;
constexpr Behaviour kBehaviours[kTrains] = {
    {0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    {1, 0, 10.0f, kFar, 1000.0f, 0.0f},
    {1, 0, 10.0f, kFar, 1000.0f, 0.0f},
    {2, kCpuFlagPacing, 30.0f, kFar, 200.0f, 60.0f},
    {1, 0, 10.0f, kFar, 1000.0f, 0.0f},
    {1, 0, 10.0f, kFar, 1000.0f, 0.0f},
};

// What one frame's contact pass did.
struct ContactFrame {
    std::vector<f32> before, after;  // speed × factor of every train
};

struct RaceLog {
    // Per CPU train on a route: decision frames checked, and frames where the route limited.
    s32 decisions = 0;
    s32 limitedDecisions = 0;
    s32 poweredDecisions = 0;
    std::vector<ContactFrame> exchanges;
    bool rammerTouchedHuman = false;  // a pass that swapped the speeds of the rammer and train 0
    s32 lowestBlock = 29;
    s32 highestBlock = 0;
    bool recklessDerailed = false;
    s32 derailRail = -1;
    f32 derailSpeed = 0.0f;
    f32 learntLimit = -1.0f;
    f32 pacerStartGap = 0.0f;
    f32 pacerClosest = 1.0e9f;
    f32 pacerBendSpeed = 0.0f;
    bool pacerDerailed = false;
    std::vector<Vector3D> heads;
    std::vector<f32> speeds;
};

class CpuRaceTest : public ::testing::Test {
protected:
    static f32 Kmh(f32 internal) { return internal * 60.0f / 1.11f; }
    static f32 Effective(cTrainState* s) { return s->m_Speed * s->m_SpeedFactor; }
    static f32 Gap(cVant_Game* game, s32 a, s32 b) {
        return std::sqrt((game->GetTrain(a)->GetPosition() - game->GetTrain(b)->GetPosition()).LengthSq());
    }

    // Route of rails `first`.. to the course's end; limit on the bend's rails when asked.
    static void SetRoute(cCPUTrain* cpu, s32 train, s32 first, f32 bendLimit) {
        FillCpuRoute(cpu, train, first, kCourseRails, [bendLimit](s32 rail) {
            const bool bend = rail >= kCurveFirst - 2 && rail <= kCurveLast + 1;
            return bend ? bendLimit : -1.0f;
        });
    }

    RaceLog Race() {
        RaceLog log;
        PadApp app;
        EXPECT_TRUE(app.Start(VANT_BIN_DIR));
        cGlobalAccess::GetRandom()->Seed(11);
        cVant_Mgr* mgr = app.GetGameManager();
        mgr->SetPlayerCount(1);
        // The selection's part: every train on the first formation, trains 1.. on the CPU driver.
        for (s32 t = 0; t < kTrains; ++t) {
            mgr->SetFormation(t, 0);
            mgr->SetDriveKind(t, t == kHuman ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
        }
        const std::vector<u8> bytes = SixStartCourse();
        auto* reader = new Engine::MemoryReader(std::vector<u8>(bytes.begin() + 16, bytes.end()));
        cCourseRun run(&app, 1, kTrains, nullptr, reader);
        reader->Release();
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        mgr->GetCameraState(0)->Reset();
        while (!run.UpdateSession()) Sleep(1);
        mgr->StartRace();
        // The running sound's block tables (the sounds themselves stay unloaded).
        mgr->CreateTrainStreams();
        mgr->LoadTrainStreams();
        mgr->CreateTrainSE();
        mgr->StartTrainSE();
        cVant_Game* game = run.Game();

        // Behaviours and routes straight from the test.
        cCPUTrain* cpu = mgr->GetCpuRouteMgr();
        cpu->Init();
        for (s32 t = 1; t < kTrains; ++t) {
            const Behaviour& b = kBehaviours[t];
            const f32 params[8] = {b.nearD, b.farD, b.upperKmh, b.lowerKmh, 0, 0, 0, 0};
            mgr->GetTrainState(t)->SetCpuBehaviour(b.mode, params);
            mgr->GetTrainState(t)->SetCpuFlag(kCpuFlagPacing, b.flags & kCpuFlagPacing);
        }
        // The careful routes' limit on the bend: 60 km/h.
        const f32 bendLimit = 60.0f * 1.11f / 60.0f;
        SetRoute(cpu, kCareful, 0, bendLimit);
        SetRoute(cpu, kReckless, 0, -1.0f);
        SetRoute(cpu, kPacer, 0, bendLimit);
        SetRoute(cpu, kRammer, 0, -1.0f);
        SetRoute(cpu, kFollower, 0, bendLimit);

        cTrainFrame frame(mgr, game);
        log.pacerStartGap = Gap(game, kPacer, kHuman);
        for (s32 f = 0; f < kFrames; ++f) {
            // The script: power for two seconds, then coast.
            if (f == 0) app.SetKey(kKeyPower[0], true);
            if (f == 120) app.SetKey(kKeyPower[0], false);
            app.StepPads();
            Frame(frame, mgr, cpu, f, log);
            log.pacerClosest = std::min(log.pacerClosest, Gap(game, kPacer, kHuman));
        }
        for (s32 t = 0; t < kTrains; ++t) {
            log.heads.push_back(game->GetTrain(t)->GetPosition());
            log.speeds.push_back(game->GetTrain(t)->GetState()->m_Speed);
        }
        return log;
    }

    void Frame(cTrainFrame& frame, cVant_Mgr* mgr, cCPUTrain* cpu, s32 f, RaceLog& log) {
        std::vector<f32> before(kTrains);
        for (s32 t = 0; t < kTrains; ++t) before[std::size_t(t)] = Effective(mgr->GetTrainState(t));
        const u32 derailed = kTrainFlagHeadDerailed | kTrainFlagCarDerailed;
        cTrainState* reckless = mgr->GetTrainState(kReckless);
        const bool firstDerail =
            !cpu->GetDriveState(kReckless)->m_State.TestFlag(derailed) && reckless->TestFlag(derailed);
        frame.Drive(1.0f);
        cTrainState* pacer = mgr->GetTrainState(kPacer);
        log.pacerDerailed |= pacer->TestFlag(derailed);
        if (cpu->GetRoute(kPacer)->GetCurrentPoint()->GetRail() == kCurveFirst) {
            log.pacerBendSpeed = std::max(log.pacerBendSpeed, Effective(pacer));
        }
        if (firstDerail && !log.recklessDerailed) {
            log.recklessDerailed = true;
            log.derailSpeed = before[std::size_t(kReckless)];
            log.derailRail = cpu->GetRoute(kReckless)->GetCurrentPoint()->GetRail();
            log.learntLimit = cpu->GetRoute(kReckless)->GetCurrentPoint()->GetLimit();
        }
        for (s32 t : {kCareful, kReckless, kRammer, kFollower}) CheckDecision(mgr, cpu, t, before[std::size_t(t)], f, log);
        frame.StatusAndMove(1.0f);
        frame.Pose(1.0f);
        ContactFrame contacts;
        for (s32 t = 0; t < kTrains; ++t) contacts.before.push_back(Effective(mgr->GetTrainState(t)));
        frame.Contacts();
        for (s32 t = 0; t < kTrains; ++t) contacts.after.push_back(Effective(mgr->GetTrainState(t)));
        if (contacts.after != contacts.before) {
            const f32 human = contacts.before[std::size_t(kHuman)];
            const f32 rammer = contacts.before[std::size_t(kRammer)];
            log.rammerTouchedHuman |= human != rammer && contacts.after[std::size_t(kHuman)] == rammer &&
                                      contacts.after[std::size_t(kRammer)] == human;
            log.exchanges.push_back(contacts);
        }
        frame.Cameras();
        frame.Sound(1.0f);
        frame.OtherView(1.0f);
        mgr->UpdateTrainSE(1.0f);
        CheckBlocks(mgr, log);
    }

    // The running sound's block follows each train's speed: one block per 5 km/h from 20 km/h,
    // the last from 160 km/h (speeds within a hair of a step are left out).
    static void CheckBlocks(cVant_Mgr* mgr, RaceLog& log) {
        for (s32 t = 0; t < kTrains; ++t) {
            const f32 kmh = Kmh(mgr->GetTrainState(t)->m_Speed);
            const f32 steps = (kmh - 15.0f) / 5.0f;
            if (std::fabs(steps - std::round(steps)) < 0.01f) continue;
            const s32 want = std::clamp(s32(std::floor(steps)), 0, 29);
            EXPECT_EQ(mgr->GetTrainSE()->GetRunningBlock(t), want) << "train " << t << " at " << kmh << " km/h";
            log.lowestBlock = std::min(log.lowestBlock, want);
            log.highestBlock = std::max(log.highestBlock, want);
        }
    }

    // A route train's decision, on the frames it decides: power only where its point has no
    // limit and none of the four points it looks at limits below its speed; with a limit below
    // its speed no power, and the speed stays as it was.
    void CheckDecision(cVant_Mgr* mgr, cCPUTrain* cpu, s32 t, f32 v, s32 f, RaceLog& log) {
        cTrainState* s = mgr->GetTrainState(t);
        if (s->m_Cpu.m_DecisionTimer != cCPUTrain::kDecisionTime) return;
        if (s->TestFlag(kTrainFlagHeadDerailed | kTrainFlagCarDerailed)) return;
        cCPURoute* route = cpu->GetRoute(t);
        bool limited = false;
        for (s32 k = 0; k < cCPUTrain::kLookAhead; ++k) {
            const f32 limit = route->GetPointAhead(k)->GetLimit();
            if (limit >= 0.0f && limit < v) limited = true;
        }
        const u32 bits = cpu->GetDriveState(t)->m_nBits;
        const bool unlimited = route->GetCurrentPoint()->GetLimit() < 0.0f;
        ++log.decisions;
        SCOPED_TRACE(testing::Message() << "train " << t << " frame " << f);
        if (bits & kCpuCmdPower) {
            ++log.poweredDecisions;
            EXPECT_TRUE(unlimited && !limited);
        }
        if (limited) {
            ++log.limitedDecisions;
            EXPECT_FALSE(bits & kCpuCmdPower);
            EXPECT_TRUE(bits & kCpuCmdBrake);
            EXPECT_EQ(Effective(s), v) << "a CPU brake takes no speed off";
        }
        if (unlimited && !limited) {
            EXPECT_TRUE(bits & kCpuCmdPower);
        }
    }

    ScopedFatalThrow fatal;
};

TEST_F(CpuRaceTest, SixTrainsRaceByTheirRoutesAndBehaviours) {
    const RaceLog log = Race();
    // Route decisions: both kinds happened.
    EXPECT_GT(log.poweredDecisions, 0);
    EXPECT_GT(log.limitedDecisions, 0);
    // The reckless train left the rails on the bend, and that point learnt its speed there.
    ASSERT_TRUE(log.recklessDerailed);
    EXPECT_EQ(log.learntLimit, log.derailSpeed);
    EXPECT_GE(log.derailRail, kCurveFirst - 2);
    EXPECT_LE(log.derailRail, kCurveLast + 2);
    // The pacer closed in from far behind (its brake takes no speed off, so once train 0 has
    // left the rails on the bend it runs past).
    EXPECT_GT(log.pacerStartGap, kFar);
    EXPECT_LT(log.pacerClosest, kFar);
    // Pacing keeps it on the rails where the reckless train left them.
    EXPECT_GT(log.pacerBendSpeed, log.derailSpeed);
    EXPECT_FALSE(log.pacerDerailed);
    // Contacts exchanged speeds: every changed value is another train's value from before.
    EXPECT_FALSE(log.exchanges.empty());
    EXPECT_TRUE(log.rammerTouchedHuman);
    for (const ContactFrame& c : log.exchanges) {
        for (std::size_t t = 0; t < c.after.size(); ++t) {
            if (c.after[t] == c.before[t]) continue;
            bool fromAnother = false;
            for (std::size_t u = 0; u < c.before.size(); ++u) fromAnother |= u != t && c.after[t] == c.before[u];
            EXPECT_TRUE(fromAnother) << "train " << t;
        }
    }
    // The running sound's block moved with the speeds over a good part of its range.
    EXPECT_LT(log.lowestBlock, 10);
    EXPECT_GE(log.highestBlock, 29);
    // A second race from a fresh start-up ends the same, to the bit.
    const RaceLog again = Race();
    ASSERT_EQ(again.heads.size(), log.heads.size());
    for (std::size_t t = 0; t < log.heads.size(); ++t) {
        EXPECT_EQ(again.heads[t], log.heads[t]) << t;
        EXPECT_EQ(again.speeds[t], log.speeds[t]) << t;
    }
}

}  // namespace
