// What the game kind the title menu chose makes of the game manager, and the story line-ups.
#include <gtest/gtest.h>

#include "Scene/SceneVant_Select.h"
#include "SelectFixture.h"
#include "vant/cVant_Mgr.h"

namespace {

TEST(GameKind, SetupGivesPlayModeScreensAndHumanPlayers) {
    ScopedFatalThrow fatal;
    struct Case {
        s32 kind, playMode, screens, players;
    };
    // The rows share one manager, so their order counts: kinds 5 and -1 must still give the 1, 1
    // and 0 of kind 3 just before them. Placed after kind 2 they would have to expect 2, 2 and 2.
    const Case cases[] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 1, 1, 0}, {5, 1, 1, 0}, {-1, 1, 1, 0}};
    cVant_Mgr mgr(nullptr);
    for (const Case& c : cases) {
        mgr.SetGameKind(c.kind);
        mgr.SetupGameKind();  // kinds outside 1..3 leave what the one before set
        EXPECT_EQ(mgr.GetPlayMode(), c.playMode) << c.kind;
        EXPECT_EQ(mgr.GetScreenCount(), c.screens) << c.kind;
        EXPECT_EQ(mgr.GetPlayerCount(), c.players) << c.kind;
    }
    mgr.SetGameKind(0);
    EXPECT_EQ(FatalOf([&] { mgr.SetupGameKind(); }), "エラー");
}

TEST(GameKind, StoryLineupsAreFilledAnewAndCheckTheirSlots) {
    ScopedFatalThrow fatal;
    // Dirties the third slot of line-up 3 first. Its expected row ends in 0, so the 9 must be gone
    // after the fill.
    g_StoryLineup[3].SetFormation(2, 9);
    CSceneVant_Select::FillStoryLineup();
    // The first number is the count and the other three are the slots, hence slot + 1 below; in
    // {3, 0, 6, 0} the last 0 is a counted slot.
    const s32 expected[kStoryLineupCount][4] = {{2, 0, 1, 0}, {3, 2, 3, 10}, {3, 0, 4, 6}, {2, 0, 5, 0},
                                                {3, 0, 6, 0}, {3, 8, 1, 0},  {2, 0, 7, 0}};
    for (s32 s = 0; s < kStoryLineupCount; ++s) {
        EXPECT_EQ(g_StoryLineup[s].m_nCount, expected[s][0]) << s;
        for (s32 slot = 0; slot < cStoryLineup::kSlotCount; ++slot) {
            EXPECT_EQ(g_StoryLineup[s].m_nFormation[slot], expected[s][slot + 1]) << s << "/" << slot;
        }
    }
    EXPECT_EQ(FatalOf([] { g_StoryLineup[0].SetFormation(3, 0); }), "エラー");
}

TEST(GameKind, ViewKindsAndCamerasOfTheViewSlots) {
    ScopedFatalThrow fatal;
    cVant_Mgr mgr(nullptr);
    mgr.SetViewKind(1, 3);
    EXPECT_EQ(mgr.GetViewKind(1), 3);
    EXPECT_EQ(mgr.GetViewKind(0), 0);
    EXPECT_EQ(FatalOf([&] { mgr.SetViewKind(2, 0); }), "パラメーターが異常です");
    cCameraState* camera = mgr.GetCameraState(0);
    // Set hands back the address of the camera's own offset, so reading z through it checks the
    // stored vector.
    Engine::Math::Vector3D* offset = camera->Set(2, 0, 1, Engine::Math::Vector3D{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(offset, &camera->m_Offset);
    EXPECT_EQ(camera->m_nMode, 2);
    EXPECT_EQ(camera->m_nTargetTrain, 0);
    EXPECT_EQ(camera->m_nSubMode, 1);
    EXPECT_FLOAT_EQ(offset->z, 3.0f);
}

}  // namespace
