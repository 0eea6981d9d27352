// Tail-lamp trails: their creation checks, the first frame that fills the history with the
// lamp's pose, joints that follow the lamp's path, the scale by the lamp level and the looping
// animation.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "vant/cLensFlear.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

class TailLampTrailTest : public CarFixture {
protected:
    void SetUp() override {
        BuildCourse(6, 1, 2);
        FillModels({});
        BuildTrain(&train);
        Place(3, 0);
        body = Car(0)->GetBodyActor();
        lamp = body->FindBone("TAIL00");
    }
    void TearDown() override {
        for (Engine::IModelData* m : models) m->Release();
    }
    Engine::IModelData* Trail(s32 bones, bool animated) {
        models.push_back(LoadModel(TrailModel(bones, animated)));
        return models.back();
    }
    Engine::ISceneActor* body = nullptr;
    s32 lamp = -1;
    std::vector<Engine::IModelData*> models;
};

TEST_F(TailLampTrailTest, ATrailNeedsALengthAndABoneForEveryJoint) {
    struct Case {
        s32 length, bones;
        const char* fatal;
    };
    const Case cases[] = {{0, 4, "構築失敗"}, {-2, 4, "構築失敗"}, {4, 4, "構築失敗"}, {3, 4, ""}, {1, 2, ""}};
    for (const Case& c : cases) {
        cLensFlear trail;
        EXPECT_EQ(FatalOf([&] { trail.Create(c.length, body, lamp, m_pScene3D, Trail(c.bones, false), CarState(0)); }),
                  c.fatal)
            << c.length << " of " << c.bones;
        if (*c.fatal == '\0') {
            EXPECT_EQ(FatalOf([&] { trail.Create(c.length, body, lamp, m_pScene3D, Trail(c.bones, false), CarState(0)); }),
                      "既にアクターがあります");
        }
        trail.Release();
        EXPECT_EQ(trail.GetActor(), nullptr);
        EXPECT_EQ(trail.GetHistoryLength(), 0);
    }
}

// The car is placed after the trail is made: the first update takes the lamp's pose for the
// whole history, so no joint stretches back to where the trail was made.
TEST_F(TailLampTrailTest, TheFirstFrameFillsTheHistoryAndLaterJointsFollowTheLamp) {
    cLensFlear trail;
    trail.Create(4, body, lamp, m_pScene3D, Trail(5, true), CarState(0));
    trail.Update(1.0f, 1.0f);
    Engine::ISceneActor* actor = trail.GetActor();
    const Vector3D at = body->GetBoneWorldMatrix(lamp).GetTranslation();
    for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(Near(trail.m_pMatrices[i].GetTranslation(), at)) << i;
    for (s32 bone = 2; bone <= 4; ++bone) {
        EXPECT_TRUE(Near(actor->GetBoneLocalMatrix(bone).GetTranslation(), Vector3D(), 1e-6f)) << bone;
    }
    EXPECT_TRUE(Near(actor->GetWorldMatrix().GetTranslation(), at));

    // The train runs on: joint i + 1 hangs the lamp's step between frames i - 1 and i behind.
    State()->m_Speed = 0.5f;
    for (s32 f = 0; f < 3; ++f) {
        Run(1, 0);
        trail.Update(1.0f, 1.0f);
    }
    for (s32 i = 1; i < 4; ++i) {
        const f32 step = FastSqrt((trail.m_pMatrices[i].GetTranslation() - trail.m_pMatrices[i - 1].GetTranslation()).LengthSq());
        EXPECT_GT(step, 0.3f) << i;
        EXPECT_FLOAT_EQ(actor->GetBoneLocalMatrix(i + 1).GetTranslation().z, -step) << i;
    }
}

// The trail's yaw is the car's less its track-change turn, in engine units converted from
// degrees in double precision and truncated, as every other turn of the car. Far out (2880
// degrees and more) single precision would land one unit off.
TEST_F(TailLampTrailTest, TheTurnIsTakenOffTheYawInDoublePrecision) {
    cLensFlear trail;
    trail.Create(2, body, lamp, m_pScene3D, Trail(3, false), CarState(0));
    const struct {
        f32 degrees;
        s32 units;
    } cases[] = {{85.5f, 15564}, {-55.5f, -10103}, {2880.00537f, 524288}, {-2880.00537f, -524288}};
    for (const auto& c : cases) {
        CarState(0)->m_TurnYaw.Jump(c.degrees);
        trail.Update(1.0f, 1.0f);
        EXPECT_EQ(trail.m_pAngles[0].y, f32(body->GetRotationY() - c.units)) << c.degrees;
    }
}

TEST_F(TailLampTrailTest, TheLevelScalesTheTrailAndDrivesItsLoopingAnimation) {
    cLensFlear animated;
    animated.Create(2, body, lamp, m_pScene3D, Trail(3, true), CarState(0));
    ASSERT_EQ(animated.GetAnimTween().GetDuration(), 10.0f);
    CarState(0)->m_StepDistance = 0.0f;
    animated.Update(4.0f, 0.0f);
    EXPECT_EQ(animated.GetAnimTween().GetValue(), 0.0f) << "level 0 stands still";
    const Matrix world = animated.GetActor()->GetWorldMatrix();
    EXPECT_NEAR(world.GetRow(0).x, 0.0f, 1e-6f) << "scaled to nothing";
    CarState(0)->m_StepDistance = 2.0f;
    animated.Update(4.0f, 1.0f);
    EXPECT_EQ(animated.GetAnimTween().GetValue(), 6.0f) << "dt + the tail car's step";
    animated.Update(4.0f, 1.0f);
    EXPECT_EQ(animated.GetAnimTween().GetValue(), 10.0f) << "the end of the loop";
    animated.Update(4.0f, 1.0f);
    EXPECT_EQ(animated.GetAnimTween().GetValue(), 6.0f) << "and round again";

    cLensFlear still;
    still.Create(2, body, lamp, m_pScene3D, Trail(3, false), CarState(0));
    still.Update(4.0f, 1.0f);
    EXPECT_EQ(still.GetAnimTween().GetDuration(), 0.0f);
    EXPECT_EQ(still.GetAnimTween().GetValue(), 0.0f);
}

}  // namespace
