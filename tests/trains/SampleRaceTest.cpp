// Trains racing on a sample course in process: the course harness builds map 1 with its three
// trains on the sample formations, and the trains' frame runs as the race frame will run it.
#include <gtest/gtest.h>

#include <vector>

#include "CourseRun.h"
#include "Core/CResourceManager.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "TrainFrame.h"
#include "support/FatalCatcher.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kRaceMap = 1;

struct RaceResult {
    std::vector<Vector3D> heads;
    std::vector<f32> speeds;
};

class SampleRaceTest : public ::testing::Test {
protected:

    // The course built, train 0 driven by an idle pad and the others by the CPU driver, camera 0
    // in the cab of train 0. As in the race scene, the race starts in the update that builds the
    // course: an update after that one would already run a race frame, moving the trains and
    // drawing random numbers before the start. With `idleFirst` the first update comes only once
    // the loader has finished, so it builds at once; otherwise it usually finds the loader busy.
    static std::unique_ptr<cCourseRun> Build(CCoursePackApp& app, bool idleFirst = false) {
        cVant_Mgr* mgr = app.GetGameManager();
        const s32 trains = TrainsOfMap(kRaceMap);
        mgr->SetPlayerCount(1);
        auto run = std::make_unique<cCourseRun>(&app, kRaceMap, trains, nullptr);
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        mgr->GetCameraState(0)->Reset();
        if (idleFirst) {
            while (app.GetResourceManager()->IsBusy()) Sleep(1);
        }
        while (!run->UpdateSession()) Sleep(1);
        mgr->StartRace();
        return run;
    }

    // A race on a fresh start-up.
    static RaceResult Race(s32 frames, bool idleFirst) {
        CCoursePackApp app;
        EXPECT_TRUE(app.Start(VANT_BIN_DIR));
        cGlobalAccess::GetRandom()->Seed(7);
        auto run = Build(app, idleFirst);
        cTrainFrame frame(app.GetGameManager(), run->Game());
        for (s32 f = 0; f < frames; ++f) frame.Run(1.0f);
        RaceResult result;
        for (s32 i = 0; i < run->Game()->GetTrainCount(); ++i) {
            result.heads.push_back(run->Game()->GetTrain(i)->GetPosition());
            result.speeds.push_back(run->Game()->GetTrain(i)->GetState()->m_Speed);
        }
        return result;
    }

    ScopedFatalThrow fatal;
};

TEST_F(SampleRaceTest, TrainsRunTheCourseAndTheCabCameraRidesTheHeadCar) {
    CCoursePackApp app;
    ASSERT_TRUE(app.Start(VANT_BIN_DIR));
    auto run = Build(app);
    cVant_Game* game = run->Game();
    std::vector<Vector3D> starts;
    for (s32 i = 0; i < game->GetTrainCount(); ++i) starts.push_back(game->GetTrain(i)->GetPosition());
    cTrainFrame frame(app.GetGameManager(), game);
    for (s32 f = 0; f < 120; ++f) frame.Run(1.0f);
    for (s32 i = 0; i < game->GetTrainCount(); ++i) {
        SCOPED_TRACE(i);
        cVant_Train* train = game->GetTrain(i);
        EXPECT_FALSE(train->GetPosition() == starts[std::size_t(i)]) << "the train moved";
        EXPECT_GT(train->GetState()->m_Speed, 0.0f);
        // The cars stay coupled: each following car stands behind the one before.
        for (s32 k = 1; k < train->GetCarCount(); ++k) {
            const Vector3D gap = train->GetCarPoint(k - 1, 6) - train->GetCarPoint(k, 6);
            EXPECT_LT(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z, 40.0f * 40.0f) << "car " << k;
        }
    }
    cCameraState* camera = app.GetGameManager()->GetCameraState(0);
    EXPECT_EQ(camera->m_Eye, game->GetTrain(0)->GetCar(0)->GetState()->m_HeadMatrix[1].GetTranslation());
}

// However long the loader takes, the race from the start on is the same.
TEST_F(SampleRaceTest, TwoRunsEndIdentical) {
    const RaceResult a = Race(200, false);
    const RaceResult b = Race(200, true);
    ASSERT_EQ(a.heads.size(), b.heads.size());
    for (std::size_t i = 0; i < a.heads.size(); ++i) {
        EXPECT_EQ(a.heads[i], b.heads[i]) << i;
        EXPECT_EQ(a.speeds[i], b.speeds[i]) << i;
    }
}

}  // namespace

namespace {

// The cab views look further ahead the faster the head car runs: 30 at rest, capped at 100
// from a scaled factor of 14 on. Mode 1 adds 5 above the point; modes 0 and 13 smooth the
// height a tenth of the way per frame.
TEST(SampleRaceCameraTest, TheLookAheadGrowsWithTheHeadCarsStep) {
    ScopedFatalThrow fatal;
    CCoursePackApp app;
    ASSERT_TRUE(app.Start(VANT_BIN_DIR));
    cVant_Mgr* mgr = app.GetGameManager();
    mgr->SetPlayerCount(1);
    cCourseRun run(&app, kRaceMap, TrainsOfMap(kRaceMap), nullptr);
    while (!run.UpdateSession()) Sleep(1);
    cVant_Train* train = run.Game()->GetTrain(0);
    cCarState* head = train->GetCar(0)->GetState();
    cCameraState* camera = mgr->GetCameraState(0);
    struct Case {
        f32 step;
        f32 distance;
    };
    for (const Case& c : {Case{0.0f, 30.0f}, Case{2.0f, 40.0f}, Case{14.0f, 100.0f}, Case{20.0f, 100.0f}}) {
        SCOPED_TRACE(c.step);
        head->m_StepDistance = c.step;
        head->m_RunFactor = 1.0f;
        head->m_SpeedMul.Jump(1.0f);
        const Vector3D ahead = train->GetCar(0)->GetPointAhead(c.distance);
        camera->m_nMode = 1;
        train->UpdateCamera(camera, nullptr, nullptr, 0.9f);
        EXPECT_EQ(camera->m_LookAt, ahead + Vector3D(0.0f, 5.0f, 0.0f));
        EXPECT_EQ(train->GetCamTargetY(), ahead.y + 5.0f);
        // Mode 0 starts from mode 1's height and moves a tenth of the way to 8 above the point.
        camera->m_nMode = 0;
        train->UpdateCamera(camera, nullptr, nullptr, 0.9f);
        EXPECT_FLOAT_EQ(camera->m_LookAt.y, (ahead.y + 8.0f) - 3.0f * 0.9f);
        EXPECT_EQ(camera->m_LookAt.x, ahead.x);
        // The goal camera keeps the eye it has and looks at the cab.
        camera->m_nMode = 5;
        camera->m_Eye = Vector3D(1.0f, 2.0f, 3.0f);
        train->UpdateCamera(camera, nullptr, nullptr, 0.9f);
        EXPECT_EQ(camera->m_Eye, Vector3D(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(camera->m_LookAt, head->m_HeadMatrix[1].GetTranslation());
        // Mode 13 puts eye and target on the cab: no angles.
        camera->m_nMode = 13;
        camera->m_nSubMode = 6;
        train->UpdateCamera(camera, nullptr, nullptr, 0.9f);
        EXPECT_EQ(camera->m_Angle, Vector3D());
    }
}

}  // namespace
