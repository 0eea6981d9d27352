// Both loading scenes on the generated packs, inside the test process on the headless engine:
// the same fade-in, wait for the loader and fade-out, frame by frame, each with its own log
// lines in their order and its own successor (the top menu, the battle).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InProcessRoad.h"
#include "Scene/SceneLoad.h"
#include "Scene/SceneLoadStates.h"

namespace {

void ExpectLogLinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = out.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << out;
        from = at + line.size();
    }
}

// The loading scene's state after each frame, as runs of (state, frames), up to the frame on
// which its successor took its place (not counted).
using Runs = std::vector<std::pair<s32, int>>;

class LoadingScenes : public testing::Test {
protected:
    LoadingScenes() : m_Folder(2000) {}

    void SetUp() override {
#ifndef VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    }

    // Frames until the scene `loadingId` has come and been replaced by `successorId`.
    static Runs WatchUntilReplaced(RoadApp& app, s32 loadingId, s32 successorId) {
        Runs runs;
        bool seen = false;
        for (int frame = 0; frame < 1000 && app.Frame(); ++frame) {
            CSceneBase* loading = app.Find(loadingId);
            if (!loading) {
                if (seen && app.Find(successorId)) return runs;
                continue;
            }
            seen = true;
            if (runs.empty() || runs.back().first != loading->GetState()) runs.push_back({loading->GetState(), 0});
            ++runs.back().second;
        }
        ADD_FAILURE() << "the loading scene was not replaced";
        return runs;
    }

    RoadFolder m_Folder;
};

// The fade-in is drawn 31 times (steps 0 to 30) from the frame the scene is built; the next
// update finds it over and waits for the loader, which is idle; the fade-out is drawn 31 times
// and the update after it puts the successor in place.
const Runs kIdleLoaderRuns = {{cSceneLoadStates::kStateFadeIn, 31},
                              {cSceneLoadStates::kStateWaitLoader, 1},
                              {cSceneLoadStates::kStateFadeOut, 31}};

TEST_F(LoadingScenes, TheGenericSceneFadesInWaitsFadesOutAndPutsATopMenuInItsPlace) {
    RoadApp app;
    ASSERT_TRUE(app.Start());
    for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(app.Frame());
    CSceneBase* menu = app.Find(kSceneDebugMenu);
    ASSERT_NE(menu, nullptr);

    testing::internal::CaptureStdout();
    menu->Exit();
    app.Root()->AddChild(new CSceneLoad(&app));
    const Runs runs = WatchUntilReplaced(app, kSceneLoad, kSceneDebugMenu);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(runs, kIdleLoaderRuns);
    const std::vector<std::string> lines = {"SCENE BOOT : CSceneLoad\n", "SCENE EXIT : CSceneDebugMenu\n",
                                            "SCENE BOOT : CSceneDebugMenu\n", "SCENE EXIT : CSceneLoad\n"};
    ExpectLogLinesInOrder(out, lines);
    EXPECT_EQ(app.Root()->GetChild()->GetSceneId(), kSceneDebugMenu);
    EXPECT_EQ(app.Root()->GetChild()->GetNext(), nullptr) << "the root keeps exactly one child";
}

TEST_F(LoadingScenes, TheGameLoadingSceneRunsTheSameStatesAndBuildsTheBattle) {
    m_Folder.UseInput("40 0 0x2C down\n42 0 0x2C up\n");  // the title item
    RoadApp app;
    ASSERT_TRUE(app.Start());

    testing::internal::CaptureStdout();
    const Runs runs = WatchUntilReplaced(app, kSceneLoadVant, kSceneBattle);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(runs, kIdleLoaderRuns);
    const std::vector<std::string> lines = {"SCENE BOOT : CSceneLoad_Vant_Vant\n", "SCENE EXIT : CSceneDebugMenu\n",
                                            "SCENE EXIT : CSceneLoad_Vant\n"};
    ExpectLogLinesInOrder(out, lines);
    EXPECT_EQ(app.Root()->GetChild()->GetSceneId(), kSceneBattle);
}

}  // namespace
