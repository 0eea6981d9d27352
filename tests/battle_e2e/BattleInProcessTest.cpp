// The whole road on the generated packs inside the test process: the real application on the
// headless engine, played by the same input scripts as the runs of the program, watched frame
// by frame: the battle ends in the expected way, the new top menu finds the anime-object pool
// empty and the scenes' engine scenes gone, and its quit item ends the program. The scripts
// start their cycle at several frames to show that the outcome does not hang on the loading time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BattleScripts.h"
#include "InProcessRoad.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Engine/Headless.h"
#include "Rpg/RpgStruct.h"
#include "Rpg/cRpgBtlProc.h"
#include "Rpg/cRpgMgr.h"
#include "Scene/SceneBase.h"
#include "Scene/Scene_RpgBtl.h"
#include "vant/cVant_Mgr.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kInProcessFrameLimit = 20000;

// What one road showed.
struct Road {
    bool battleSeen = false;
    s32 lastState = -1;            // the battle's last turn-processor state
    s32 enemyHp = 0, trainHp = 0;  // when the battle was last seen
    bool backInMenu = false;
    s32 poolUsed = -1, poolSize = -1;
    bool screenSceneLeft = true;
    bool quit = false;
    u32 frames = 0;
};

class BattleRoad : public testing::TestWithParam<unsigned> {
protected:
    BattleRoad() : m_Folder(kInProcessFrameLimit) {}

    void SetUp() override {
#ifndef VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    }

    Road Play(const BattleCycle& cycle) {
        m_Folder.UseInput(BattleScript(cycle, GetParam(), kInProcessFrameLimit - 100));
        Road road;
        RoadApp app;
        if (!app.Start()) return road;
        // A headless frame waits for the loader to run out of work: no pacing is needed for
        // the loading to fit in the frames of the limit.
        while (app.Frame()) Watch(app, road);
        road.quit = Engine::Headless::IsQuitRequested(app.GetCore());
        road.frames = app.GetCore()->GetFrameCount();
        return road;
    }

    static void Watch(RoadApp& app, Road& road) {
        if (cRpgMgr* battle = app.Battle(); battle && battle->GetProc()) {
            road.battleSeen = true;
            road.lastState = battle->GetProc()->GetState();
            if (battle->GetEnemyCount() > 0) road.enemyHp = battle->GetEnemy(0)->m_Status[cRpgStatus::kHp];
            road.trainHp = (*battle->pPT_Train(0)->GetStatus())[cRpgStatus::kHp];
            return;
        }
        if (!road.battleSeen || road.backInMenu || !app.Find(kSceneDebugMenu)) return;
        // The first frame of the new top menu.
        road.backInMenu = true;
        cGameObjMgr* pool = app.GetGameManager()->GetGameObjMgr();
        road.poolUsed = pool->CountUsed();
        road.poolSize = pool->GetObjectCount();
        road.screenSceneLeft = app.GetGameManager()->GetScreenScene(0) != nullptr;
    }

    static void ExpectBackInTheMenuAndQuit(const Road& road) {
        EXPECT_TRUE(road.backInMenu);
        EXPECT_EQ(road.poolUsed, 0) << "anime objects left in the pool";
        EXPECT_EQ(road.poolSize, 0) << "the pool was not released";
        EXPECT_FALSE(road.screenSceneLeft);
        EXPECT_TRUE(road.quit) << "the top menu's quit item was not chosen";
        EXPECT_LT(road.frames, kInProcessFrameLimit);
    }

    RoadFolder m_Folder;
};

TEST_P(BattleRoad, AttackingWinsTheBattleAndTheTopMenuQuits) {
    const Road road = Play(kVictoryCycle);
    ASSERT_TRUE(road.battleSeen);
    EXPECT_EQ(road.lastState, cRpgBtlProc::kStateFadeOut);
    EXPECT_LE(road.enemyHp, 0);
    EXPECT_GT(road.trainHp, 0);
    ExpectBackInTheMenuAndQuit(road);
}

TEST_P(BattleRoad, FleeingFailsUntilTheTrainRetreatsAndTheTopMenuQuits) {
    const Road road = Play(kRetreatCycle);
    ASSERT_TRUE(road.battleSeen);
    EXPECT_EQ(road.lastState, cRpgBtlProc::kStateFadeOut);
    EXPECT_EQ(road.trainHp, 0);
    EXPECT_GT(road.enemyHp, 0);
    ExpectBackInTheMenuAndQuit(road);
}

// Cycle starts spread over one cycle's length, after the top menu has faded out (a decide
// during its fade-out would replace the title item).
INSTANTIATE_TEST_SUITE_P(CycleStart, BattleRoad, testing::Values(200u, 207u, 213u, 219u));

}  // namespace
