// The game manager's teardown when a scene other than a race ends (the battle's): the engine
// scenes of the screens in use are emptied but kept, the scene holder lets its scene go, and the
// anime-object pool is released; nothing of a race is touched, and a second call finds nothing
// more to do.
#include <gtest/gtest.h>

#include "Core/cGameObjMgr.h"
#include "SessionFixture.h"
#include "vant/cSkyDoom.h"
#include "world/WorldScene.h"

namespace {

class SceneEndTest : public SessionFixture {
protected:
    // The pool as the fixture makes it, with two objects out of it.
    void FillPool() {
        cGameObjMgr* pool = m_pManager->GetGameObjMgr();
        if (pool->GetObjectCount() == 0) {
            pool->Create(m_pManager, 256, 2);
            for (s32 slot = 0; slot < 2; ++slot) {
                pool->LoadAnimeData(slot, m_pApp->GetFileAccess(), "Vant", "Scene3DObj.bin",
                                    m_pApp->GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
            }
            // The data's pictures arrive from the loader: it finishes before the pool goes.
            ASSERT_TRUE(m_pApp->WaitIdle());
        }
        for (s32 i = 0; i < 2; ++i) pool->Spawn(0, 0, 0, {0, 0, 0});
        ASSERT_EQ(pool->CountUsed(), 2);
    }
    static size_t Actors(Engine::IWorldScene* scene) {
        return static_cast<Engine::World::WorldScene*>(scene)->GetActorCount();
    }
};

TEST_F(SceneEndTest, TheScreensInUseAreEmptiedTheHolderClearedAndThePoolReleased) {
    Engine::IModelData* model = LoadModel(PieceModel());
    struct Case {
        s32 screens;
        bool emptied[2];
    };
    const Case cases[] = {{1, {true, false}}, {2, {true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screens);
        m_pManager->SetScreenCount(c.screens);
        m_pManager->GetScene3DHolder()->SetScene3D(m_pScene3D);
        FillPool();
        Engine::ISceneActor* actors[2];
        for (s32 s = 0; s < 2; ++s) actors[s] = m_pManager->GetScreenScene(s)->CreateActor(model);
        const size_t before[2] = {Actors(m_pManager->GetScreenScene(0)), Actors(m_pManager->GetScreenScene(1))};

        m_pManager->EndScene();
        for (s32 s = 0; s < 2; ++s) {
            ASSERT_NE(m_pManager->GetScreenScene(s), nullptr) << "the screen's scene stays";
            EXPECT_EQ(Actors(m_pManager->GetScreenScene(s)), c.emptied[s] ? 0u : before[s]) << s;
        }
        EXPECT_EQ(m_pManager->GetScene3DHolder()->GetScene3D(), nullptr);
        EXPECT_EQ(m_pManager->GetGameObjMgr()->GetObjectCount(), 0);
        EXPECT_EQ(m_pManager->GetGameObjMgr()->CountUsed(), 0);
        EXPECT_NE(m_pManager->GetMapData(), nullptr) << "a race's records are EndRace's";
        EXPECT_NE(m_pManager->GetSkyDoom(), nullptr);

        EXPECT_EQ(FatalOf([&] { m_pManager->EndScene(); }), "");
        for (Engine::ISceneActor* actor : actors) actor->Release();
    }
    model->Release();
}

}  // namespace
