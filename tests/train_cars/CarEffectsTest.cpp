// Car effects: which spark meshes each bogie's emitters show (curve side, forced sides, a car
// off the rails, the drift flags and the braking frames), the re-roll of the spark shapes, the
// squeal reports into the train's sounds, and the drawing radius.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "Engine/Headless.h"
#include "world/SceneActor.h"

namespace {

using Engine::ISceneActor;
using Engine::Math::Vector3D;

std::vector<bool> EffectMeshesShown(ISceneActor* actor) {
    return static_cast<Engine::World::SceneActor*>(actor)->GetMeshVisibility();
}

// The meshes of a spark emitter: the given ones shown, the rest hidden.
std::vector<bool> Meshes(std::initializer_list<s32> shown) {
    std::vector<bool> v(12, false);
    for (s32 m : shown) v[std::size_t(m)] = true;
    return v;
}

class CarEffectsTest : public CarFixture {
protected:
    void SetUp() override {
        BuildCourse(6, 1, 2);
        FillModels({});
        BuildTrain(&train);
        Place(3, 0);
    }
    // The spark pass of one frame from a fresh clock on a rail turning by `bend`.
    void Spark(f32 step, f32 bend, u32 flags, f32 countdown = 0.0f) {
        cCarState* s = CarState(0);
        for (s32 b = 0; b < 2; ++b) {
            const s32 rail = s->m_Track[0].m_Bogie[b].m_FrontRailPos.m_nRail;
            if (rail >= 0) Map()->GetRail(rail)->m_vBend.y = bend;
        }
        s->m_StepDistance = step;
        s->m_Flags = flags;
        s->m_Flags2 = 0;
        s->m_SparkTimer[0] = 0.0f;
        s->m_SparkTimer[1] = countdown;
        Car(0)->UpdateSparks(1.0f);
    }
};

TEST_F(CarEffectsTest, SparksShowOnTheCurvesSideOrWhereForced) {
    const auto none = Meshes({});
    const auto left = Meshes({1});    // frame 1 of the left side
    const auto right = Meshes({7});   // frame 1 of the right side
    struct Case {
        const char* what;
        f32 step, bend;
        u32 flags;
        f32 countdown;
        std::vector<bool> l, r;  // emitters 0 (left) and 2 (right) of bogie 0
        u32 sparkFlags;
    };
    const Case cases[] = {
        {"standing", 0.0f, 5.0f, 0, 0, none, none, 0},
        {"standing in a transfer", 0.0f, 5.0f, kCarFlagTransferFront, 0, left, right, kCarFlagSparkBothSides},
        {"standing, countdown", 0.0f, 5.0f, 0, 5.0f, left, right, kCarFlagSparkBothSides},
        {"curve one way", 2.0f, 5.0f, 0, 0, left, none, kCarFlagSparkOneSide},
        {"curve the other way", 2.0f, -5.0f, 0, 0, none, right, kCarFlagSparkOtherSide},
        {"too slow for the curve", 1.5f, 5.0f, 0, 0, none, none, 0},
        {"drift suppresses the left", 2.0f, 5.0f, kCarFlagDriftPlus, 0, none, none, kCarFlagSparkOneSide},
        {"braking forces both, two frames", 0.0f, 0.0f, kCarFlagBraking, 0, Meshes({1, 4}), Meshes({7, 10}), 0},
        {"forced, drift suppresses the right", 0.0f, 0.0f, kCarFlagDerailedMinus | kCarFlagDriftMinus, 0, left, none, 0},
        {"a drift just ended forces the right", 0.0f, 5.0f, kCarFlagDriftEndedMinus, 0, none, right, 0},
    };
    for (const Case& c : cases) {
        Spark(c.step, c.bend, c.flags, c.countdown);
        EXPECT_EQ(EffectMeshesShown(Car(0)->m_pSparkActor[0]), c.l) << c.what;
        EXPECT_EQ(EffectMeshesShown(Car(0)->m_pSparkActor[1]), c.l) << c.what;
        EXPECT_EQ(EffectMeshesShown(Car(0)->m_pSparkActor[2]), c.r) << c.what;
        EXPECT_EQ(EffectMeshesShown(Car(0)->m_pSparkActor[6]), c.r) << c.what << " (bogie 1)";
        EXPECT_EQ(CarState(0)->m_Flags & 0x1c00u, c.sparkFlags) << c.what;
    }
    // A bogie off the rails never sparks.
    CarState(0)->m_Track[0].m_Bogie[1].m_FrontRailPos = cRailPos();
    Spark(2.0f, 5.0f, kCarFlagTransferFront | kCarFlagBraking);
    for (s32 e = 4; e < 8; ++e) EXPECT_EQ(EffectMeshesShown(Car(0)->m_pSparkActor[e]), none) << e;
}

TEST_F(CarEffectsTest, SparkShapesAreRerolledOnlyWhenTheClockPassesAFrame) {
    cCarState* s = CarState(0);
    s->m_StepDistance = 3.0f;
    s->m_SparkTimer[0] = 0.5f;
    const Vector3D before = s->m_SparkScale[0];
    Car(0)->UpdateSparks(0.0f);
    EXPECT_EQ(s->m_SparkScale[0], before) << "a step of 0 re-rolls nothing";
    Car(0)->UpdateSparks(0.4f);
    EXPECT_EQ(s->m_SparkScale[0], before);
    Car(0)->UpdateSparks(0.2f);
    EXPECT_NE(s->m_SparkScale[0], before);
    for (s32 e = 0; e < 8; ++e) {
        const bool left = e % 4 < 2;
        EXPECT_GE(s->m_SparkAngleA[e], left ? -5461 : 0) << e;
        EXPECT_LE(s->m_SparkAngleA[e], left ? 0 : 5461) << e;
        EXPECT_GE(s->m_SparkAngleB[e], 0);
        EXPECT_LE(s->m_SparkAngleB[e], 2730);
    }
}

TEST_F(CarEffectsTest, SquealReportsFadeThenTakeTheStepsLoudness) {
    struct Case {
        f32 step;
        u32 flags;
        f32 brake;   // the loudness reported for the brake squeal, 0: none
        f32 flange;  // and for the flange squeal
    };
    const Case cases[] = {
        {2.0f, kCarFlagBraking, 160.0f, 0.0f},
        {6.0f, kCarFlagBraking, 80.0f, 0.0f},
        {2.0f, kCarFlagBraking | kCarFlagTrainEffect, 80.0f, 0.0f},
        {5.0f, kCarFlagSparkOneSide, 0.0f, 400.0f},
        {2.0f, kCarFlagDerailedPlus | kCarFlagSparkBothSides, 160.0f, 160.0f},
        {2.0f, kCarFlagBraking | kCarFlagCrash, 0.0f, 0.0f},
        {2.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        sounds.calls.clear();
        cCarState* s = CarState(0);
        s->m_StepDistance = c.step;
        s->m_Flags = c.flags;
        Car(0)->UpdateSound(1.0f);
        ASSERT_GE(sounds.calls.size(), 2u);
        // First both voices are told to fall silent over 60 frames at the front bogie.
        for (s32 k = 0; k < 2; ++k) {
            EXPECT_EQ(sounds.calls[k].sound, 4 + k);
            EXPECT_EQ(sounds.calls[k].volume, 0.0f);
            EXPECT_EQ(sounds.calls[k].fadeTime, 60.0f);
            EXPECT_EQ(sounds.calls[k].position, s->m_Track[0].m_Bogie[0].m_Center);
        }
        std::vector<cSoundLog::Call> loud(sounds.calls.begin() + 2, sounds.calls.end());
        const std::size_t expected = (c.brake > 0 ? 2 : 0) + (c.flange > 0 ? 2 : 0);
        ASSERT_EQ(loud.size(), expected) << c.step << " " << c.flags;
        for (std::size_t k = 0; k < loud.size(); ++k) {
            const bool brake = c.brake > 0 && k < 2;
            EXPECT_EQ(loud[k].sound, brake ? 4 : 5);
            EXPECT_EQ(loud[k].volume, brake ? c.brake : c.flange);
            EXPECT_EQ(loud[k].position, s->m_Track[0].m_Bogie[k % 2].m_Center);
            EXPECT_FALSE(loud[k].play);
            EXPECT_EQ(loud[k].train, 0);
        }
        EXPECT_EQ(s->m_StepDistance, 0.0f);
        EXPECT_EQ(s->m_LastStep, c.step * s->m_RunFactor * s->GetFactor());
    }
}

// Cars are drawn within 612 of the camera as the fast square root measures it (a little long,
// so about 604 in truth).
TEST_F(CarEffectsTest, ACarIsDrawnOnlyWithinTheDrawingRadius) {
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    const Vector3D at = CarState(0)->m_Track[0].m_Position;
    for (f32 distance : {0.0f, 600.0f, 610.0f}) {
        scene->BeginRegister(1);
        Car(0)->DrawIfNear(at + Vector3D(distance, 0, 0));
        scene->EndRegister();
        scene->Draw(0);
        const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(scene);
        ASSERT_NE(frame, nullptr);
        std::size_t items = 0;
        for (const Engine::ScenePass& pass : frame->passes) items += pass.items.size();
        // Body, two bogies and eight spark emitters.
        EXPECT_EQ(items, distance < 605.0f ? 11u : 0u) << distance;
    }
}

}  // namespace
