// The real program on the generated packs of the build, run headless as a user would run it:
// the top menu's title item, a whole battle played by an input script (one to victory, one to
// retreat), the new top menu and its quit item, with a clean exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BattleScripts.h"
#include "BootData.h"

namespace {

namespace fs = std::filesystem;

// The program spins its frames while the loader works on its own thread, tens of thousands on
// a busy machine; the limit leaves room for that, and the run ends at the quit item long before.
constexpr unsigned kRunFrameLimit = 300000;

// Fails when a line is missing or out of order.
void ExpectOutputLinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = out.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n--- stdout ---\n" << out;
        from = at + line.size();
    }
}

std::size_t CountOf(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

class BattleRun : public testing::TestWithParam<const BattleCycle*> {
protected:
    BattleRun() {
        std::string pattern = (fs::temp_directory_path() / "vant_battle_run_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
    }
    void SetUp() override {
#ifndef VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    }
    ~BattleRun() override {
        std::error_code error;
        fs::remove_all(m_Root, error);
    }
    std::string m_Root;
};

TEST_P(BattleRun, TheTitleItemLeadsThroughTheBattleBackToTheTopMenuWhichQuits) {
    const std::string script = (fs::path(m_Root) / "input.txt").string();
    std::ofstream(script) << BattleScript(*GetParam(), 200, kRunFrameLimit - 100);
    const RunResult run = RunGame(m_Root, VANT_BIN_DIR, kRunFrameLimit, script);

    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("ASSERT"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("MOUNT FAILED"), std::string::npos) << run.err;
    ExpectOutputLinesInOrder(run.out, {
                                    "SCENE BOOT : CSceneDebugMenu",
                                    "SCENE BOOT : CSceneLoad_Vant_Vant",
                                    "SCENE EXIT : CSceneDebugMenu",
                                    "CResourceManager : PUSH [Rpg_FIELD00.smf]",
                                    "CResourceManager : PUSH [Rpg2000.smf]",
                                    "CResourceManager : PUSH [RailGun50.smf]",
                                    "CResourceManager : PUSH [RailGun50.wav]",
                                    "CResourceManager : PUSH [InukugiChain.smf]",
                                    "CResourceManager : PUSH [InukugiChain.wav]",
                                    "CResourceManager : PUSH [doromogura.smf]",
                                    "CResourceManager : PUSH [doromogura.wav]",
                                    // The battle leaves with its loading scene.
                                    "SCENE EXIT : CSceneLoad_Vant",
                                    "SCENE BOOT : CSceneDebugMenu",
                                    "SCENE EXIT : CSceneDebugMenu",
                                    "SCENE EXIT : CSceneRoot",
                                    "EXIT ResourceManager",
                                });
    // One battle only: the new top menu quits instead of starting another.
    EXPECT_EQ(CountOf(run.out, "SCENE BOOT : CSceneLoad_Vant_Vant"), 1u) << run.out;
    EXPECT_EQ(CountOf(run.out, "SCENE BOOT : CSceneDebugMenu"), 2u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Road, BattleRun, testing::Values(&kVictoryCycle, &kRetreatCycle),
                         [](const testing::TestParamInfo<const BattleCycle*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
