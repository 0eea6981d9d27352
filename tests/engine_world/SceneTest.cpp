// World scenes: the recorded frame (camera, lights, fog, clear colour, actors per pass),
// projection of known points, and actor and scene lifetimes.
#include <cmath>

#include "WorldTestUtil.h"
#include "Engine/Headless.h"

namespace {

using namespace worldtest;
using Engine::SceneFrame;
using Engine::Headless::GetLastSceneFrame;

struct CameraRelease {
    void operator()(Engine::ISceneCamera* c) const { c->Release(); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = Load(BoxModel());
        scene = MakeScene();
        scene->Init(nullptr, 1280, 720, 0);
        camera.reset(scene->GetCamera());
        ASSERT_TRUE(camera);
        camera->SetProjection(1, 512, 0x2000, 1280, 720);
    }
    ModelPtr model;
    ScenePtr scene;
    std::unique_ptr<Engine::ISceneCamera, CameraRelease> camera;
};

TEST_F(SceneTest, DrawRecordsTheFrameAsBuilt) {
    ActorPtr a = MakeActor(*scene, model.get());
    ActorPtr b = MakeActor(*scene, model.get());
    a->SetTranslation({1, 2, 3});
    a->UpdateTransform();
    b->SetMeshVisible(0, false);
    b->SetMeshVisible(5, false);  // no such mesh: ignored

    scene->Prepare();
    for (int i = 0; i < 8; ++i) {
        scene->AddPointLight({f32(i), 0, 0}, {0.8f, 0.8f, 0.6f}, 25.0f);
    }
    scene->SetDirectionalLight({0, -5, 0}, {0.2f, 0.2f, 0.1f});
    scene->SetLightColors({0.8f, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f});
    scene->SetFog({0, 0, 0}, 64, 512);
    scene->SetClearColor(cArgbColor(0, 0, 0, 255), 1);
    scene->SetFactors(0.8f, 1.0f);
    camera->LookAt({0, 10, -20}, {0, 0, 0}, 0);
    camera->Update();
    scene->BeginRegister(1);
    scene->SelectPass(2, 2, 0.0f);
    a->Render();
    scene->SetPassToggleB(1);
    scene->SelectPass(2, 0, 0.0f);
    b->Render();
    scene->SetPassToggleB(0);
    scene->EndRegister();
    b->Render();  // after EndRegister: not drawn
    scene->Draw(0);

    const SceneFrame* frame = GetLastSceneFrame(scene.get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->drawNumber, 1u);
    ASSERT_EQ(frame->pointLights.size(), 6u);  // six at most; the rest are dropped
    EXPECT_TRUE(Near(frame->pointLights[5].position, {5, 0, 0}));
    EXPECT_TRUE(Near(frame->lightDirection, {0, -5, 0}));
    EXPECT_FLOAT_EQ(frame->fogFar, 512);
    EXPECT_EQ(frame->clearColor.GetARGB(), 0xFF000000u);
    EXPECT_FLOAT_EQ(frame->factors[0], 0.8f);
    EXPECT_TRUE(Near(frame->camera.eye, {0, 10, -20}));
    EXPECT_EQ(frame->camera.fov, 0x2000);

    ASSERT_EQ(frame->passes.size(), 2u);
    EXPECT_EQ(frame->passes[0].pass, 0);  // passes in ascending order
    const auto* trains = frame->FindPass(2);
    ASSERT_TRUE(trains);
    ASSERT_EQ(trains->items.size(), 1u);
    EXPECT_EQ(trains->items[0].actor, a.get());
    EXPECT_TRUE(Near(trains->items[0].world.GetTranslation(), {1, 2, 3}));
    const auto& sections = frame->passes[0].items;
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_TRUE(sections[0].toggleB);
    ASSERT_EQ(sections[0].meshVisible.size(), 1u);
    EXPECT_FALSE(sections[0].meshVisible[0]);

    // The next frame starts without the point lights; registrations start anew.
    scene->Prepare();
    scene->BeginRegister(1);
    scene->EndRegister();
    scene->Draw(0);
    frame = GetLastSceneFrame(scene.get());
    EXPECT_EQ(frame->drawNumber, 2u);
    EXPECT_TRUE(frame->pointLights.empty());
    EXPECT_TRUE(frame->passes.empty());
    EXPECT_TRUE(Near(frame->lightDirection, {0, -5, 0}));  // settings persist
}

TEST_F(SceneTest, ProjectsKnownPointsOntoTheTarget) {
    camera->LookAt({0, 0, -10}, {0, 0, 0}, 0);
    camera->Update();
    auto project = [&](const Vector3D& p) { return scene->ProjectToScreen(p); };
    const f32 edge = 10.0f * std::tan(3.14159265f / 8);  // half of the 45-degree view at distance 10
    struct Case {
        Vector3D world;
        f32 x, y;
    };
    const Case cases[] = {
        {{0, 0, 0}, 640, 360},
        {{0, edge, 0}, 640, 0},                          // top edge
        {{0, -edge, 0}, 640, 720},                       // bottom edge
        {{edge * 1280.0f / 720.0f, 0, 0}, 1280, 360},    // right edge (+x is right)
        {{0, edge, 10}, 640, 180},                       // twice as far: half way up
    };
    for (const Case& c : cases) {
        const auto p = project(c.world);
        EXPECT_NEAR(p.x, c.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.y, c.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
    // A quarter-turn roll turns the camera's right side up, so a point on the right shows at the bottom.
    camera->LookAt({0, 0, -10}, {0, 0, 0}, 16384);
    camera->Update();
    const auto rolled = project({edge, 0, 0});
    EXPECT_NEAR(rolled.x, 640, 0.05f);
    EXPECT_NEAR(rolled.y, 720, 0.05f);
    // The scene's own target size counts, not the projection's.
    scene->Init(nullptr, 512, 48, 0);
    EXPECT_NEAR(project({0, 0, 0}).x, 256, 0.05f);
}

TEST_F(SceneTest, LookAtTakesEffectAtUpdate) {
    camera->LookAt({0, 0, -10}, {0, 0, 0}, 0);
    camera->Update();
    camera->LookAt({0, 0, 10}, {0, 0, 20}, 0);
    EXPECT_NEAR(scene->ProjectToScreen({0, 0, 0}).x, 640, 0.05f);
    scene->Draw(0);
    EXPECT_TRUE(Near(GetLastSceneFrame(scene.get())->camera.eye, {0, 0, -10}));
}

TEST_F(SceneTest, ActorsOutliveTheScenesResetAndAreReleasedAfterwards) {
    ActorPtr kept = MakeActor(*scene, model.get());
    scene->Reset();
    // Still usable: transforms and hit tests work; rendering into the reset scene does nothing.
    kept->SetTranslation({0, 0, 5});
    kept->UpdateTransform();
    EXPECT_TRUE(Near(kept->GetBoneWorldMatrix(0).GetTranslation(), {0, 0, 5}));
    scene->BeginRegister(1);
    kept->Render();
    scene->EndRegister();
    scene->Draw(0);
    EXPECT_TRUE(GetLastSceneFrame(scene.get())->passes.empty());
    kept.reset();

    // Released between Render and Draw: it leaves the frame.
    ActorPtr gone = MakeActor(*scene, model.get());
    scene->BeginRegister(1);
    gone->Render();
    gone.reset();
    scene->EndRegister();
    scene->Draw(0);
    EXPECT_TRUE(GetLastSceneFrame(scene.get())->passes.empty() ||
                GetLastSceneFrame(scene.get())->passes[0].items.empty());
}

TEST(SceneLifetime, SceneAndModelMayGoBeforeTheirActors) {
    ModelPtr model = Load(BoxModel());
    ScenePtr scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    model.reset();  // the actor keeps the model alive
    scene.reset();
    actor->SetTranslation({1, 0, 0});
    actor->UpdateTransform();
    actor->Render();
    EXPECT_TRUE(actor->HitTestSegment({{1, 5, 0}, {1, -5, 0}}, nullptr));
    actor.reset();
}

TEST(SceneLifetime, CreateActorRefusesNull) {
    ScenePtr scene = MakeScene();
    EXPECT_EQ(scene->CreateActor(nullptr), nullptr);
    EXPECT_EQ(GetLastSceneFrame(scene.get()), nullptr);  // nothing drawn yet
}

}  // namespace
