// An anime object's actor as the headless engine records it: the model arrives through the
// background loader, the pattern's commands move, turn and scale the object, a bone tween moves
// one bone, and after the pool's update and 3D draw the world scene's frame holds the actor
// with the world matrix the object's state gives.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimeTestFiles.h"
#include "Core/cGameObjMgr.h"
#include "Engine/Headless.h"
#include "HeadlessAnime.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

::testing::AssertionResult Near(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= 1e-4f)) {
            return ::testing::AssertionFailure() << "element " << i << ": got " << actual[i] << ", expected "
                                                 << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Over ten frames from the spawn at the origin: a move to (10, 2, -6), an offset of (0, 0, 1),
// a turn about the world's y axis to 90 degrees, a turn about the object's own z axis to 60
// degrees and a scale of x to 3 (z stays 2); blend mode 3. The pattern ends at frame 20.
anime::AnimeFile PoseFile() {
    anime::AnimeFile f = OnePattern(20, {
                                            Cmd(0, 12, {0}),
                                            Cmd(0, 181, {3}),
                                            Cmd(0, 6, {10, 2, -6, 10}),
                                            Cmd(0, 34, {0, 0, 1}),
                                            Cmd(0, 14, {0, 90, 10, 0}),
                                            Cmd(0, 18, {0, 60, 10, 0}),
                                            Cmd(0, 29, {0, 1, 3, 10, 0, 1, 1, 10, 0, 2, 2, 10}),
                                        });
    f.models = {"arm.smf"};
    return f;
}

class ActorPose : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteAnime("Vant/Anime/pose.anm", PoseFile());
        folder.WriteModel("Vant/Model/arm.smf", ArmModel());
        mgr = app.GetGameManager();
        mgr->CreateScreenScenes(4096, 1);
        scene = mgr->GetScreenScene(0);
        ASSERT_NE(scene, nullptr);
        pool.Create(mgr, 8, 1);
        pool.LoadAnimeData(0, app.GetFileAccess(), "Vant/Anime", "pose.anm", app.GetResourceManager(), "Vant/Img",
                           "Vant/Model", "Vant/SE");
        ASSERT_TRUE(app.WaitIdle());
        ASSERT_NE(pool.GetAnimeData(0)->GetModel(0)->m_pModel, nullptr);
    }
    void TearDown() override {
        pool.Release();
        mgr->ReleaseScreenScenes();
    }
    // One frame's 3D draw of screen 0 as a scene does it: register, then draw.
    const Engine::SceneFrame& Draw() {
        scene->BeginRegister(1);
        pool.Draw3DBack(app.GetRenderer(), 0);
        scene->EndRegister();
        scene->Draw(0);
        return *Engine::Headless::GetLastSceneFrame(scene);
    }

    AnimeDataFolder folder;
    HeadlessAnimeApp app{folder.Root()};
    cVant_Mgr* mgr = nullptr;
    Engine::IWorldScene* scene = nullptr;
    cGameObjMgr pool;
};

TEST_F(ActorPose, TheRecordedFrameHoldsTheActorWithTheWorldMatrixOfTheObjectsState) {
    const s32 i = pool.Spawn(0, 0, 0, Vector3D{});
    cGameObj& o = *pool.GetObject(i);
    ASSERT_EQ(o.GetActorCount(), 1);
    Engine::ISceneActor* actor = o.GetActor(0);
    ASSERT_NE(actor, nullptr);
    pool.CreateBoneTweens(i, 2);
    pool.SetBoneTween(i, 1, Vector3D{0, 4, 0}, 10.0f);
    for (int f = 0; f < 5; ++f) pool.Update(1.0f);

    const Engine::SceneFrame& frame = Draw();
    ASSERT_EQ(frame.passes.size(), 1u);
    ASSERT_EQ(frame.passes[0].items.size(), 1u);
    const Engine::SceneDrawItem& item = frame.passes[0].items[0];
    EXPECT_EQ(item.actor, actor);
    EXPECT_EQ(item.model, pool.GetAnimeData(0)->GetModel(0)->m_pModel);
    // Half way: at (5, 1, -3) plus the offset, 45 degrees about y, then 30 degrees (5461 units)
    // about the object's own z, scaled (2, 1, 2) - the scale applies to the model first.
    const Matrix world =
        Matrix::GetScaling(2, 1, 2) * Matrix::GetRotationZ(5461) * Matrix::GetRotationY(8192) *
        Matrix::GetTranslation(5, 1, -2);
    EXPECT_TRUE(Near(item.world, world));
    EXPECT_FLOAT_EQ(item.world.GetTranslation().x, 5.0f);
    EXPECT_FLOAT_EQ(item.world.GetTranslation().z, -2.0f);
    // The bone tween has lifted the arm by 2 of its 4 units, above its rest height of 1.
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(0), world));
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(1), Matrix::GetTranslation(0, 3, 0) * world));
    const Engine::RendererState state = Engine::Headless::GetRendererState(app.GetRenderer());
    EXPECT_EQ(state.blendMode, 3);
    EXPECT_EQ(state.renderStates[0], 0);

    // At frame 20 the pattern ends: the object keeps its actor but no longer draws it.
    for (int f = 5; f < 20; ++f) pool.Update(1.0f);
    EXPECT_FALSE(o.IsInUse());
    EXPECT_EQ(o.GetActor(0), actor);
    EXPECT_TRUE(Draw().passes.empty());
}

}  // namespace
