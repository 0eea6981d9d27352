// The per-screen 3D scene: the set-up calls the engine receives, the defaults, the game
// manager's current scene, and a release that gives the camera back once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "LoaderFakes.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

using testing::ElementsAre;

namespace {

class Scene3DTest : public testing::Test {
protected:
    // The initialiser uses app, so app has to stay declared before scene. The test holds the
    // reference the renderer hands out and gives it back in the destructor body, while app is
    // still alive.
    Scene3DTest() : scene(static_cast<FakeWorldScene*>(app.renderer->CreateWorldScene(4096, 1))) {}
    ~Scene3DTest() override { scene->Release(); }

    LoaderTestApp app;
    FakeWorldScene* scene;
};

TEST_F(Scene3DTest, SetupWithoutSizeOrClipRunsAtFullScreenAndShortRange) {
    cScene3D view(scene, app.GetGlobalAccess(), app.GetGameManager());
    FakeTexture* target = static_cast<FakeTexture*>(app.renderer->CreateRenderTarget(1280, 720, 4));
    view.Setup(target);
    view.Render();
    view.ApplySettings();
    // Lines of all three calls are compared in order. With no size and no clip, the scene takes
    // 1280 by 720 and a clip range of 1 to 128; the 8192 is the same when a clip is given.
    EXPECT_THAT(app.log.Lines(),
                ElementsAre("scene Init target 1280 720 0", "scene SetDefaultState1 0", "scene SetDefaultState6 1 0",
                            "scene SetDefaultState7 1 0", "scene SetDefaultState2 0 0", "scene SetDefaultState5 0",
                            "scene SetDefaultState4 0", "scene SetDefaultState3 1 3 0 1", "scene ApplyDefaults",
                            "scene GetCamera", "camera SetProjection 1 128 8192 1280 720", "SetStageState 0 2",
                            "SetStageState 1 2", "SetStageState 2 2", "SetStageState 3 2", "SetStageState 4 2",
                            "scene Prepare", "scene SetFog 0.627 0.823 1 128 256"));
    EXPECT_EQ(view.GetRenderTarget(), target);
    EXPECT_EQ(view.GetCamera(), scene->camera);
    cPointI size(0, 0);
    view.GetViewSize(&size);
    EXPECT_EQ(size, cPointI(1280, 720));
    target->Release();
}

TEST_F(Scene3DTest, AGivenSizeClipAndFogReachTheEngine) {
    cScene3D view(scene, app.GetGlobalAccess(), app.GetGameManager());
    const cPointI size(400, 376);
    const cPointF clip(1.0f, 512.0f);
    // Set before Setup and still in force at ApplySettings, so Setup must not put the default fog
    // back.
    view.SetParams(0.0f, 0.0f, 0.0f, 64.0f, 128.0f);
    view.Setup(nullptr, &size, &clip);
    view.ApplySettings();
    EXPECT_THAT(app.log.With("scene Init"), ElementsAre("scene Init null 400 376 0"));
    EXPECT_THAT(app.log.With("camera"), ElementsAre("camera SetProjection 1 512 8192 400 376"));
    EXPECT_THAT(app.log.With("scene SetFog"), ElementsAre("scene SetFog 0 0 0 64 128"));
    cPointI stored(0, 0);
    view.GetViewSize(&stored);
    EXPECT_EQ(stored, size);
}

TEST_F(Scene3DTest, TheLastBuiltIsTheCurrentSceneAndReleaseGivesTheCameraBackOnce) {
    FakeWorldScene* second = static_cast<FakeWorldScene*>(app.renderer->CreateWorldScene(4096, 1));
    cScene3DHolder* holder = app.GetGameManager()->GetScene3DHolder();
    EXPECT_EQ(holder->GetScene3D(), nullptr);
    EXPECT_EQ(holder->GetScene(), nullptr);
    {
        cScene3D first(scene, app.GetGlobalAccess(), app.GetGameManager());
        cScene3D other(second, app.GetGlobalAccess(), app.GetGameManager());
        EXPECT_EQ(holder->GetScene3D(), &other);
        EXPECT_EQ(holder->GetScene(), second);

        other.Setup(nullptr);
        FakeCamera* camera = second->camera;
        camera->AddRef();  // keep it alive to count the release
        other.Release();
        other.Release();
        // The one reference left is the test's own AddRef. Had the second Release given the camera
        // back again, the count would be 0 and the camera gone.
        EXPECT_EQ(camera->Refs(), 1);
        EXPECT_EQ(other.GetCamera(), nullptr);
        camera->Release();
        // Clearing happens on each Release call, so two calls make two lines, unlike the camera.
        EXPECT_EQ(app.log.With("scene Reset").size(), 2u) << "the engine scene is cleared, not released";
    }
    // Both views are destroyed by now and the count is back at the reference the fixture holds:
    // destroying a view must not use up that reference.
    EXPECT_EQ(scene->Refs(), 1);
    second->Release();
}

TEST_F(Scene3DTest, AMissingSceneGameManagerOrCameraIsFatal) {
    ScopedFatalThrow fatal;
    // Runs the callable and returns the fatal text, or a marker text if nothing was raised, so a
    // missing check fails as a readable comparison.
    const auto message = [](auto&& build) {
        try {
            build();
        } catch (const FatalError& error) {
            return error.Message();
        }
        return std::string("no fatal error");
    };
    EXPECT_EQ(message([&] { cScene3D view(nullptr, app.GetGlobalAccess(), app.GetGameManager()); }),
              "シーンがありません");
    EXPECT_EQ(message([&] { cScene3D view(scene, app.GetGlobalAccess(), nullptr); }),
              "ゲームマネージャーが無効です");
    scene->hasCamera = false;
    // A missing camera is not noticed in the constructor, only in Setup, so the view is built
    // outside the checked call.
    cScene3D view(scene, app.GetGlobalAccess(), app.GetGameManager());
    EXPECT_EQ(message([&] { view.Setup(nullptr); }), "ポインタがNULLです");
}

}  // namespace
