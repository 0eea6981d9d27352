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

constexpr s32 kMap = 1;

struct RaceResult {
    std::vector<Vector3D> heads;
    std::vector<f32> speeds;
};

class SampleRaceTest : public ::testing::Test {
protected:

    // The course built, train 0 driven by an idle pad and the others by the CPU driver, camera 0
    // in the cab of train 0.
    static std::unique_ptr<cCourseRun> Build(CCoursePackApp& app) {
        cVant_Mgr* mgr = app.GetGameManager();
        const s32 trains = TrainsOfMap(kMap);
        mgr->SetPlayerCount(1);
        auto run = std::make_unique<cCourseRun>(&app, kMap, trains, nullptr);
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        mgr->GetCameraState(0)->Reset();
        run->UpdateSession();
        while (app.GetResourceManager()->IsBusy()) Sleep(1);
        EXPECT_TRUE(run->UpdateSession());
        mgr->StartRace();
        return run;
    }

    // A race on a fresh start-up.
    static RaceResult Race(s32 frames) {
        CCoursePackApp app;
        EXPECT_TRUE(app.Start(VANT_BIN_DIR));
        cGlobalAccess::GetRandom()->Seed(7);
        auto run = Build(app);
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

TEST_F(SampleRaceTest, TwoRunsEndIdentical) {
    const RaceResult a = Race(200);
    const RaceResult b = Race(200);
    ASSERT_EQ(a.heads.size(), b.heads.size());
    for (std::size_t i = 0; i < a.heads.size(); ++i) {
        EXPECT_EQ(a.heads[i], b.heads[i]) << i;
        EXPECT_EQ(a.speeds[i], b.speeds[i]) << i;
    }
}

}  // namespace
