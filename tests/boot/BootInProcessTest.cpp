// The application and the top menu inside the test process, on the headless engine: the quit
// item ends the loop at the next frame step, the cursor rules of the menu, screen-size modes,
// the overlay texts and the title's demo line-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "Application.h"
#include "BootData.h"
#include "Core/CResourceManager.h"
#include "Engine/Headless.h"
#include "Scene/SceneDebugMenu.h"
#include "Scene/SceneLoad_Vant.h"
#include "vant/cVant_Mgr.h"

namespace {

namespace fs = std::filesystem;

// Opens start-up and the single frame step to the tests, so that they can stop between frames and
// look at the state.
class TestApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    void Frames(int n) {
        // A failed assertion leaves only this helper, not the test that called it.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Frame());
    }
    // Needs a successful Start() for the scene root; null when the root's first child is not the
    // top menu.
    CSceneDebugMenu* Menu() { return dynamic_cast<CSceneDebugMenu*>(m_pSceneRoot->GetChild()); }
};

// Gives each test a fresh data folder as its working folder and sets the environment before the
// test body creates its application.
class BootInProcess : public testing::Test {
protected:
    BootInProcess() : m_Previous(fs::current_path()) {
        setenv("VANT_ENGINE", "headless", 1);
        setenv("VANT_FRAMES", "600", 1);
        setenv("VANT_DATA", data.Root().c_str(), 1);
        // Drops a script inherited from the environment, so a test without UseInput gets no keys.
        unsetenv("VANT_INPUT");
        fs::current_path(data.Root());
    }
    ~BootInProcess() override {
        // Leaves the data folder before the member `data` is destroyed, which deletes it.
        fs::current_path(m_Previous);
        unsetenv("VANT_INPUT");
    }
    // The tests call this before they create the application.
    void UseInput(const std::string& script) {
        data.WriteText("input.txt", script);
        setenv("VANT_INPUT", data.PathOf("input.txt").c_str(), 1);
    }

    BootData data;
    fs::path m_Previous;
};

TEST_F(BootInProcess, TheQuitItemEndsTheLoopAtTheNextFrameStep) {
    UseInput("40 0 0xD0 down\n42 0 0xD0 up\n50 0 0x2C down\n52 0 0x2C up\n");
    TestApp app;
    app.Run();
    ASSERT_NE(app.GetCore(), nullptr);
    EXPECT_TRUE(Engine::Headless::IsQuitRequested(app.GetCore()));
    // Decide at frame 50, then the 60-frame fade-out: well before the limit of 600.
    EXPECT_LT(app.GetCore()->GetFrameCount(), 130u);
    // 50 + 60 = 110: a count above it shows that the fade-out was not cut short.
    EXPECT_GT(app.GetCore()->GetFrameCount(), 110u);
}

TEST_F(BootInProcess, TheCursorGlidesToAnItemAndCellsWithoutAnItemSendItBackToTheTitle) {
    // Down at frame 40 (item 1), down again at 80 (row 2: no item, back to item 0), right at
    // 120 (column 1: no item, back to item 0 again).
    UseInput("40 0 0xD0 down\n41 0 0xD0 up\n80 0 0xD0 down\n81 0 0xD0 up\n120 0 0xCD down\n121 0 0xCD up\n");
    TestApp app;
    ASSERT_TRUE(app.Start());
    // Stops about five frames after the key at 40: the item has already changed while the mark is
    // still gliding.
    app.Frames(45);
    CSceneDebugMenu* menu = app.Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemIndex(), 1);
    EXPECT_GT(menu->GetCursorTween().GetY(), 0.0f);
    EXPECT_LT(menu->GetCursorTween().GetY(), 25.0f) << "the mark is still on its way";
    // Now at frame 70, before the next key at 80, so the glide has had time to finish.
    app.Frames(25);
    EXPECT_FLOAT_EQ(menu->GetCursorTween().GetY(), 25.0f);
    app.Frames(15);
    EXPECT_EQ(menu->GetCursorRow(), 0);
    EXPECT_EQ(menu->GetItemIndex(), 0);
    // 45 + 25 + 15 + 40 = 125 frames, just past the key at 120.
    app.Frames(40);
    EXPECT_EQ(menu->GetCursorColumn(), 0);
    EXPECT_EQ(menu->GetItemIndex(), 0);
    EXPECT_EQ(menu->GetChosenItem(), -1) << "moving never chooses";
}

TEST_F(BootInProcess, ADecideDuringTheFadeInIsActedOnOnceTheFadeInEnds) {
    UseInput("5 0 0x2C down\n6 0 0x2C up\n");
    TestApp app;
    ASSERT_TRUE(app.Start());
    app.Frames(10);
    ASSERT_NE(app.Menu(), nullptr);
    // After 10 frames the choice is already stored, yet the state is still the fade-in; at 35
    // frames the same choice has led on to the fade-out.
    EXPECT_EQ(app.Menu()->GetChosenItem(), 0);
    EXPECT_EQ(app.Menu()->GetState(), CSceneDebugMenu::kStateFadeIn);
    app.Frames(25);
    EXPECT_EQ(app.Menu()->GetState(), CSceneDebugMenu::kStateFadeOut);
}

TEST_F(BootInProcess, AScreenModeChangeIsAppliedAtTheEndOfTheFrameOnlyWhenTheModeDiffers) {
    TestApp app;
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.GetScreenMode(), 1);
    app.SetScreenMode(1);
    EXPECT_FALSE(app.IsScreenModeChangePending());
    // Each mode differs from the one before it (1, 2, 7, 4), so every pass makes a change pending,
    // and one frame must apply it.
    for (s32 mode : {2, 7, 4}) {
        app.SetScreenMode(mode);
        EXPECT_TRUE(app.IsScreenModeChangePending()) << mode;
        app.Frames(1);
        EXPECT_FALSE(app.IsScreenModeChangePending()) << mode;
        EXPECT_EQ(app.GetScreenMode(), mode);
    }
}

TEST_F(BootInProcess, TheOverlayFadesOutTenStepsAFrameOnceTheLoaderIsIdleAndItsTextsCycle) {
    TestApp app;
    ASSERT_TRUE(app.Start());
    app.Frames(1);
    // Let the top menu's sounds arrive first: a headless frame waits for the loader's work.
    for (int waited = 0; app.GetResourceManager()->IsBusy() && waited < 100; ++waited) app.Frames(1);
    ASSERT_FALSE(app.GetResourceManager()->IsBusy());
    const s32 start = app.GetOverlayAlpha();
    // 26 frames take off up to 260: a start of 255 is at 5 after 25 frames and at 0, not -5, after
    // the last.
    for (s32 k = 1; k <= 26; ++k) {
        app.Frames(1);
        EXPECT_EQ(app.GetOverlayAlpha(), std::max(0, start - 10 * k)) << k;
    }
    const char* texts[] = {"Now Loading  .. ..", "Now Loading . .. .", "Now Loading .. .. "};
    for (u32 frame : {0u, 9u, 10u, 25u, 30u, 31u}) {
        // Each text holds for ten frames and three make a round: frame 9 gives text 0, 10 gives 1,
        // 25 gives 2, and 30 is back at 0.
        EXPECT_STREQ(CApplication::GetLoadingText(frame), texts[(frame / 10) % 3]) << frame;
    }
}

TEST_F(BootInProcess, TheTitleDemoDrawsTwoOpenCharactersAndLeavesTheUnlocksAsTheyWere) {
    TestApp app;
    ASSERT_TRUE(app.Start());
    cVant_Mgr* mgr = app.GetGameManager();
    // Read once before the loop, so a change left behind by any of the runs shows up in the
    // comparison.
    const u32 unlocks = mgr->GetSystemData()->m_nChars;  // a fresh save: character 0 only
    std::set<s32> seen;
    // Two characters a run make 400 draws, enough that an even draw practically never misses one
    // of the five.
    for (int run = 0; run < 200; ++run) {
        CSceneLoad_Vant::PrepareTitleDemo(mgr);
        EXPECT_EQ(mgr->GetSystemData()->m_nChars, unlocks);
        EXPECT_EQ(mgr->GetTrainCount(), 3);
        EXPECT_EQ(mgr->GetPlayerCount(), 0);
        EXPECT_EQ(mgr->GetMapNo(), 1);
        EXPECT_EQ(mgr->GetFormationIndex(0), 0);
        for (s32 train = 1; train <= 2; ++train) {
            const s32 character = mgr->GetFormationIndex(train);
            // Characters 2 and 3 must not turn up; 0 is allowed, and the two trains may get the
            // same character.
            EXPECT_TRUE(character == 0 || character == 1 || character == 4 || character == 5 || character == 6)
                << character;
            seen.insert(character);
        }
        // Train 0 is included: with a player count of 0, the computer drives all three.
        for (s32 train = 0; train < 3; ++train) EXPECT_EQ(mgr->GetDriveKind(train), cVant_Mgr::kDriveCpu);
    }
    EXPECT_EQ(seen.size(), 5u) << "every one of the five takes part";
}

}  // namespace
