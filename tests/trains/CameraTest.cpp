// View cameras placed from the camera points the car pose keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "TrainFixture.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Every matrix and vector planted here has its own value, so an expected eye or target tells which
// one the camera read. The matrices sit in the car states, which outlive a rebuilt train object.
class CameraTest : public TrainFixture {
protected:
    void SetUp() override {
        MakeTrains({TestFormation("A", 3)});
        cCarState* head = Car(0, 0);
        // The x of each head matrix is its index: an eye at x 3 was read from matrix 3.
        for (s32 i = 0; i < 5; ++i) head->m_HeadMatrix[i] = Matrix::GetTranslation(f32(i), 10.0f, 0.0f);
        head->m_CameraDir = {7, 7, 7};
        head->m_Track[0].m_Position = {1, 2, 3};
        cCarState* tail = Car(0, 2);
        tail->m_TailMatrix[0] = Matrix::GetTranslation(0.0f, 5.0f, -40.0f);
        tail->m_TailMatrix[1] = Matrix::GetTranslation(0.0f, 3.0f, -45.0f);
    }
    void Place(s32 mode, s32 subMode = 0) {
        Camera()->m_nMode = mode;
        Camera()->m_nSubMode = subMode;
        Train(0).UpdateCamera(Camera(), nullptr, nullptr, 0.9f);
    }
};

TEST_F(CameraTest, TrainBorneModesTakeTheirBones) {
    struct Case {
        s32 mode, subMode;
        Vector3D eye, target;
        f32 height;  // the smoothed target height afterwards
    };
    // Mode 4 looks from tail matrix 0 to tail matrix 1. Mode 7 starts from head matrix 1 at {1,
    // 10, 0} and adds 72 up and 97 back, which gives {1, 82, -97}.
    const Case cases[] = {
        {2, 0, {3, 10, 0}, {1, 2, 3}, 2.0f},
        {3, 3, {4, 10, 0}, {7, 7, 7}, 8.0f},
        {3, 1, {4, 10, 0}, {1, 10, 0}, 8.0f},
        {4, 0, {0, 5, -40}, {0, 3, -45}, 3.0f},
        {7, 0, {1, 82, -97}, {1, 10, 0}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The train is rebuilt in place and bound again, so the smoothed target height of one case
        // does not run into the next.
        Train(0).~cVant_Train();
        new (&Train(0)) cVant_Train();
        Train(0).Bind(manager.get(), 0, Info(0), State(0));
        Place(c.mode, c.subMode);
        EXPECT_EQ(Camera()->m_Eye, c.eye);
        EXPECT_EQ(Camera()->m_LookAt, c.target);
        EXPECT_EQ(Train(0).GetCamTargetY(), c.height);
    }
}

TEST_F(CameraTest, TheEventCameraFollowsTheHeadingOnlyOnMarkedRails) {
    cCarState* car = Car(0, 1);
    car->m_Track[0].m_Position = {10, 0, 20};
    car->m_Track[0].m_Angles.y = 0.5f;
    car->m_Swing.Jump(4.0f);
    car->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(0, 0);
    manager->SetCameraEvent(0, 1, 30.0f);
    Train(0).UpdateCamera(Camera(), nullptr, nullptr, 0.9f);
    // On an unmarked rail the 0.5 yaw has no effect: the eye is 50 back along world z, 20 - 50 =
    // -30.
    EXPECT_EQ(Camera()->m_Eye, (Vector3D{10, 6, -30}));
    EXPECT_EQ(Camera()->m_LookAt, (Vector3D{10, 0, 20}));

    SetRailFlags(0x8000);
    Train(0).UpdateCamera(Camera(), nullptr, nullptr, 0.9f);
    // With the flag both points turn with the yaw: the eye lies 15 behind the car, at about x 2.81
    // and z 6.84, and the target 40 ahead, at about x 29.18 and z 55.10.
    const f32 s = std::sin(0.5f), c = std::cos(0.5f);
    EXPECT_FLOAT_EQ(Camera()->m_Eye.x, 10.0f - s * 15.0f);
    EXPECT_FLOAT_EQ(Camera()->m_Eye.y, 26.0f);
    EXPECT_FLOAT_EQ(Camera()->m_Eye.z, 20.0f - c * 15.0f);
    EXPECT_FLOAT_EQ(Camera()->m_LookAt.x, 10.0f + s * 40.0f);
    EXPECT_FLOAT_EQ(Camera()->m_LookAt.z, 20.0f + c * 40.0f);
    // Looking along the heading from behind: the derived yaw is the car's.
    EXPECT_NEAR(Camera()->m_Angle.y, 0.5f, 1e-5f);
}

TEST_F(CameraTest, ModesWithoutAPlacementStop) {
    struct Case {
        s32 mode, subMode;
        const char* message;
    };
    const Case cases[] = {
        {3, 0, "カメラ処理がありません"}, {3, 2, "カメラ処理がありません"}, {8, 0, "カメラ処理がありません"},
        {11, 0, "カメラ処理がありません"}, {13, 0, "カメラ処理がありません"}, {14, 0, "カメラ処理がありません"},
        {-1, 0, "カメラ処理がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Fails([&] { Place(c.mode, c.subMode); }), c.message);
    }
    // The event parameter is the car's index; the train has cars 0 to 2, so 3 is one past the
    // last.
    Camera()->m_nEventParam = 3;
    EXPECT_EQ(Fails([&] { Place(12); }), "エラー");
}

TEST_F(CameraTest, TheSwayRollsTheCameraOnShakingRailsOnly) {
    Car(0, 0)->m_BodyLean.Jump(2.0f);
    Car(0, 0)->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(0, 0);
    Car(0, 0)->m_StepDistance = 0.0f;
    Train(0).CameraSway(0);
    EXPECT_EQ(Camera()->m_fRoll, -2.0f);
    // A lift blocks the sway unless the car entered a jump.
    Car(0, 0)->SetFlag(kCarFlagHop, true);
    // The lean changes while the sway is blocked, so a roll still at -2 shows that the blocked
    // call keeps the old roll and neither clears nor updates it.
    Car(0, 0)->m_BodyLean.Jump(3.0f);
    Train(0).CameraSway(0);
    EXPECT_EQ(Camera()->m_fRoll, -2.0f);
    Car(0, 0)->SetFlag2(kCarFlag2JumpEntered, true);
    Train(0).CameraSway(0);
    EXPECT_EQ(Camera()->m_fRoll, -3.0f);
}

}  // namespace
