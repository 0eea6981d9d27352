// The view camera of a real race, read back from the engine camera that the race frame aims:
// the camera modes and their roll, the course's path camera that gives way to the cab camera
// while the train is 512 units or more from the path's eye (its tween standing still meanwhile),
// and the timed event camera of 30 frames. Course mode on map 11: view 0 starts on the path
// camera and the lone CPU train drives by itself.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "Engine/Headless.h"
#include "RaceRoad.h"
#include "Scene/SceneVant.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

f32 CameraDistance(const Vector3D& a, const Vector3D& b) {
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class RaceCameraTest : public ::testing::Test {
protected:
    RaceCameraTest() : m_Folder(4000) {}

    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
        cRoadRace race;
        race.kind = 3;
        race.map = 11;
        race.story = 0;
        race.trains = 1;
        m_App = std::make_unique<RaceApp>(race);
        ASSERT_TRUE(m_App->Start());
        ASSERT_TRUE(m_App->RunUntilStarted(kLoadLimit));
        m_pMgr = m_App->Manager();
        m_pGame = m_App->Race()->GetView(0)->GetGame();
        m_pCamera = m_pMgr->GetCameraState(0);
        ASSERT_GT(m_pMgr->GetMapData()->m_nCameraPathCount, 3);
        ASSERT_EQ(m_pCamera->m_nMode, 5) << "course mode starts on the path camera";
    }

    // What the engine camera was aimed at in the last frame drawn.
    const Engine::SceneCameraState& EngineCamera() {
        const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(m_pMgr->GetScreenScene(0));
        EXPECT_NE(frame, nullptr);
        static const Engine::SceneCameraState none;
        return frame ? frame->camera : none;
    }

    // The cab point of train 0: the path camera looks at it, the cab camera looks from it.
    Vector3D Cab() { return m_pMgr->GetTrainState(0)->GetCarState(0)->m_HeadMatrix[1].GetTranslation(); }

    RaceFolder m_Folder;
    std::unique_ptr<RaceApp> m_App;
    cVant_Mgr* m_pMgr = nullptr;
    cVant_Game* m_pGame = nullptr;
    cCameraState* m_pCamera = nullptr;
};

void ExpectSame(const Vector3D& a, const Vector3D& b, const char* what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

// The train cameras and the free camera aim the engine camera at the state's eye and look-at
// point; only modes 0 and 10 keep the state's roll (the cab's sway, which the train writes each
// frame: here set between frames and the camera placed and drawn at once).
TEST_F(RaceCameraTest, EachModeAimsTheEngineCameraWithItsRoll) {
    for (s32 i = 0; i < 60; ++i) ASSERT_TRUE(m_App->Frame());
    struct Case {
        s32 mode;
        bool roll;  // the state's roll shows
        bool fromTrain;
    };
    const Case cases[] = {{0, true, true},  {1, false, true}, {2, false, true},
                          {4, false, true}, {7, false, true}, {10, true, false}};
    const Vector3D freeEye(10.0f, 20.0f, 30.0f), freeTarget(15.0f, 25.0f, 90.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_pCamera->SetMode(c.mode, 1);
        m_pCamera->m_nTargetTrain = 0;
        m_pCamera->SetVectors(freeEye, freeTarget);
        m_pCamera->SetRoll(-20.0f);
        m_pGame->UpdateViewCamera(1.0f);
        m_pGame->Draw3D();
        const Engine::SceneCameraState& camera = EngineCamera();
        EXPECT_EQ(m_pCamera->m_nMode, c.mode);
        ExpectSame(camera.eye, m_pCamera->m_Eye, "eye");
        ExpectSame(camera.target, m_pCamera->m_LookAt, "target");
        EXPECT_EQ(camera.roll, c.roll ? -3640 : 0) << "-20 degrees in engine units, truncated toward zero";
        if (c.fromTrain) {
            EXPECT_LT(CameraDistance(camera.eye, Cab()), 150.0f) << "placed from the train";
        } else {
            ExpectSame(camera.eye, freeEye, "the free camera's own eye");
            ExpectSame(camera.target, freeTarget, "the free camera's own target");
        }
    }
}

// The path camera's eye is set just above the cab, its tween rising 40 over 600 frames of its
// own; path 2 lies out of reach, so path 1 stays. As the train runs away the path camera shows
// until the eye is 512 away; from then on the cab camera (mode 6) shows and the tween stands
// still, 600 away too. An eye set 300 from the train brings the path camera back in the next
// frame, its tween still where it was set (that frame began in mode 6), and running on after.
// 512 squared is a power of four, where the game's fast square root is exact, so the exact
// distance decides.
TEST_F(RaceCameraTest, PathCameraGivesWayFarFromItsEyeAndComesBackNearIt) {
    for (s32 i = 0; i < 60; ++i) ASSERT_TRUE(m_App->Frame());
    constexpr f32 kRise = 600.0f;  // frames the tween takes to rise 40
    cMapData* map = m_pMgr->GetMapData();
    cCameraPathData* path = map->GetCameraPath(1);
    ASSERT_GT(path->m_nPointCount, 0);
    auto placeEye = [&](const Vector3D& eye) {
        path->m_vPosition = eye;
        for (s32 j = 0; j < path->m_nPointCount; ++j) {
            path->m_pPoints[j].m_vPosition = eye + Vector3D(0.0f, 40.0f, 0.0f);
            path->m_pPoints[j].m_fDuration = kRise;
            path->m_pPoints[j].m_nEasing = 0;
        }
        m_pGame->InitCameraPath();
    };
    map->GetCameraPath(2)->m_vPosition = Vector3D(1.0e5f, 1.0e5f, 1.0e5f);
    const Vector3D eye = Cab() + Vector3D(0.0f, 30.0f, 0.0f);
    placeEye(eye);
    m_pCamera->SetMode(5, 1);

    s32 stepped = 0;  // frames that began on the path camera: the tween ran in each
    s32 previousMode = 5, fallbacks = 0, farFrames = 0;
    for (s32 i = 0; i < 700 && farFrames < 10; ++i) {
        if (previousMode == 5) ++stepped;
        ASSERT_TRUE(m_App->Frame());
        ASSERT_FALSE(m_pMgr->IsGoalReached());
        const s32 mode = m_pCamera->m_nMode;
        const Vector3D pathEye = m_pGame->GetPathTween().GetVector();
        const f32 d = CameraDistance(Cab(), pathEye);
        SCOPED_TRACE(testing::Message() << "frame " << i << " mode " << mode << " distance " << d);
        ASSERT_EQ(m_pGame->GetCameraPathIndex(), 1);
        ASSERT_NEAR(pathEye.y, eye.y + 40.0f * f32(std::min(stepped, s32(kRise))) / kRise, 1e-3f)
            << "the tween ran only on the path camera";
        if (std::fabs(d - 512.0f) > 0.01f) {
            ASSERT_EQ(mode, d >= 512.0f ? 6 : 5);
        }
        const Engine::SceneCameraState& camera = EngineCamera();
        if (mode == 5) {
            ExpectSame(camera.eye, pathEye, "the path camera's eye");
            ExpectSame(camera.target, Cab(), "looking at the cab");
        } else {
            ExpectSame(camera.eye, Cab(), "the cab camera");
        }
        EXPECT_EQ(camera.roll, 0);
        if (previousMode == 5 && mode == 6) ++fallbacks;
        if (d >= 600.0f) ++farFrames;
        previousMode = mode;
    }
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(farFrames, 10) << "the train never got 600 away";
    EXPECT_GT(stepped, 100);
    ASSERT_EQ(previousMode, 6);

    const Vector3D near = Cab() + Vector3D(0.0f, 300.0f, 0.0f);
    placeEye(near);
    ASSERT_TRUE(m_App->Frame());
    EXPECT_EQ(m_pCamera->m_nMode, 5) << "below 512 the path camera is back";
    ExpectSame(EngineCamera().eye, near, "its tween not stepped in a frame that began in mode 6");
    ASSERT_TRUE(m_App->Frame());
    EXPECT_EQ(m_pCamera->m_nMode, 5);
    EXPECT_NEAR(EngineCamera().eye.y, near.y + 40.0f / kRise, 1e-3f) << "and stepped in the next";
}

TEST_F(RaceCameraTest, TimedEventCameraShowsThirtyFramesThenTheCameraItInterrupted) {
    m_pCamera->SetMode(5, 1);
    m_pCamera->SetEvent(0, 0, 30.0f);
    ASSERT_EQ(m_pCamera->m_nMode, 12);
    for (s32 frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(m_App->Frame());
        const Engine::SceneCameraState& camera = EngineCamera();
        const Vector3D car = m_pMgr->GetTrainState(0)->GetCarState(0)->m_Track[0].m_Position;
        EXPECT_LT(CameraDistance(camera.target, car), 45.0f) << "looking at the car";
        EXPECT_LT(CameraDistance(camera.eye, car), 60.0f) << "from beside it";
        EXPECT_EQ(camera.roll, 0);
        if (frame < 30) {
            ASSERT_EQ(m_pCamera->m_nMode, 12);
        }
    }
    EXPECT_EQ(m_pCamera->m_nMode, 5) << "the mode it interrupted";
    EXPECT_EQ(m_pCamera->m_nEventTrain, -1);
    EXPECT_EQ(m_pCamera->m_nEventParam, -1);
    ASSERT_TRUE(m_App->Frame());
    const Engine::SceneCameraState& camera = EngineCamera();
    if (m_pCamera->m_nMode == 5) {
        ExpectSame(camera.target, Cab(), "the path camera looks at the cab again");
    } else {
        EXPECT_EQ(m_pCamera->m_nMode, 6);
        ExpectSame(camera.eye, Cab(), "or the cab camera when the path's eye is far");
    }
}

}  // namespace
