// The options scene on the generated packs, inside the test process on the headless engine,
// reached as the road program's stand-in top menu reaches it (next-scene id 5 and a game
// loading scene (5, 0)): the white panel shows in the first frame the loader is idle, fades
// out over 30 frames whatever keys are pushed, and a game loading scene for the title follows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "InProcessRoad.h"
#include "Scene/Option_Scene.h"
#include "Scene/SceneLoad_Vant.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

namespace {

// Z, X, C, the four directions, enter, escape, space: every key the game's menus read.
constexpr s32 kKeys[] = {0x2C, 0x2D, 0x2E, 0xC8, 0xD0, 0xCB, 0xCD, 0x1C, 0x01, 0x39};

// The top menu's successors: a game loading scene built as the road program's menu builds it.
void LeaveMenuFor(RoadApp& app, s32 target) {
    CSceneBase* menu = app.Find(kSceneDebugMenu);
    ASSERT_NE(menu, nullptr);
    menu->Exit();
    app.Root()->SetNextSceneId(target);
    app.Root()->AddChild(new CSceneLoad_Vant(&app, target, 0));
}

void PushEveryKey(RoadApp& app, bool down) {
    for (s32 key : kKeys) Engine::Headless::SetKey(app.GetCore(), 0, key, down);
}

// After a stop inside a frame the scene that stopped is still linked, and the shut-down would
// step it into the same stop again: the tree is emptied first.
void DropEveryScene(RoadApp& app) {
    while (CSceneBase* scene = app.Root()->GetChild()) {
        app.Root()->DeleteChild(scene);
        scene->Release();
    }
}

bool AnySystemSoundPlays(RoadApp& app) {
    for (s32 slot = 1; slot <= 3; ++slot) {
        Engine::ISoundEffect* sound = *app.GetGameManager()->GetSoundSlot(slot);
        if (sound && (sound->IsPlaying(0) || sound->IsPlaying(1))) return true;
    }
    return false;
}

// What one frame of the options scene showed.
struct Seen {
    s32 state = -1;
    s32 subState = -1;
    bool panel = false;      // the white panel, then blend mode 1
    bool blackClear = false; // a clear with opaque black after the first one (pass 3 while waiting)
    s32 fadeAlpha = -1;      // the screen controller's cover, -1 when it drew none

    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{state " << s.state << ", sub " << s.subState << ", panel " << s.panel << ", black "
               << s.blackClear << ", fade " << s.fadeAlpha << "}";
}

bool IsFullScreen(const Rect2D<f32>& r) { return r.x == 0 && r.y == 0 && r.w == 1280 && r.h == 720; }

Seen Look(RoadApp& app, cOption_Scene* options) {
    Seen seen;
    seen.state = options->GetState();
    seen.subState = options->GetSubState();
    const std::vector<Engine::DrawCall>& calls = Engine::Headless::GetLastFrame(app.GetRenderer());
    const Rect2D<f32> panel = cOption_Scene::PanelRect();
    s32 clears = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const Engine::DrawCall& c = calls[i];
        if (c.op == Engine::DrawOp::Clear && c.colors[0] == cArgbColor(0, 0, 0, 255) && ++clears == 2) {
            seen.blackClear = true;
        }
        if (c.op != Engine::DrawOp::FillRect) continue;
        if (IsFullScreen(c.dst)) seen.fadeAlpha = c.colors[0].a;
        if (c.dst.x == panel.x && c.dst.y == panel.y && c.dst.w == panel.w && c.dst.h == panel.h &&
            c.colors[0] == cArgbColor(255, 255, 255, 255) && c.target.label == "screen" && i + 1 < calls.size() &&
            calls[i + 1].op == Engine::DrawOp::SetBlendMode && calls[i + 1].value == 1) {
            seen.panel = true;
        }
    }
    return seen;
}

class OptionsScene : public testing::Test {
protected:
    OptionsScene() : m_Folder(2000) {}

    void SetUp() override {
#ifndef VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    }

    RoadFolder m_Folder;
};

TEST_F(OptionsScene, ThePanelShowsAtOnceFadesOutWhateverIsPushedAndTheTitlesLoadingSceneFollows) {
    RoadApp app;
    ASSERT_TRUE(app.Start());
    for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(app.Frame());

    testing::internal::CaptureStdout();
    LeaveMenuFor(app, kSceneOption);
    std::vector<Seen> seen;
    bool soundPlayed = false;
    std::string stopped;
    {
        ScopedFatalThrow fatal;
        for (int frame = 0; frame < 1200 && stopped.empty() && !app.Find(kSceneTitle); ++frame) {
            // Every key goes down and up again, frame after frame, while the options scene runs.
            if (!seen.empty()) PushEveryKey(app, seen.size() % 2 == 1);
            try {
                if (!app.Frame()) break;
            } catch (const FatalError& e) {
                stopped = e.Message();
                DropEveryScene(app);
                break;
            }
            if (auto* options = dynamic_cast<cOption_Scene*>(app.Find(kSceneOption))) {
                seen.push_back(Look(app, options));
                soundPlayed = soundPlayed || AnySystemSoundPlays(app);
            }
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();

    // First drawn (not yet stepped) in the frame the loading scene leaves, then stepped: the
    // fade-in of the first idle frame is replaced at once by the fade-out, which starts clear.
    std::vector<Seen> expected = {{0, 0, false, true, -1}};
    for (s32 k = 0; k <= cOption_Scene::kFadeFrames; ++k) {
        expected.push_back({cOption_Scene::kStateLeaving, cOption_Scene::kSubStateLeaving, true, false,
                            CScreenController::InterpolateInt(0, 255, cOption_Scene::kFadeFrames, k)});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(soundPlayed) << "the options scene reads no key";

    // The hand-over: next-scene id 3 on the parent and a new game loading scene, whose title
    // target builds the demo race and then the title scene.
    EXPECT_EQ(app.Root()->GetNextSceneId(), kSceneTitle);
    EXPECT_EQ(stopped, "");
    EXPECT_NE(app.Find(kSceneTitle), nullptr) << "the title runs after the options";
    const std::string boot = "SCENE BOOT : CSceneLoad_Vant_Vant\n";
    const std::string exit = "SCENE EXIT : CSceneLoad_Vant\n";
    const size_t first = out.find(boot), left = out.find(exit), second = out.rfind(boot);
    ASSERT_NE(left, std::string::npos) << out;
    EXPECT_LT(first, left);
    EXPECT_GT(second, left) << "a second game loading scene after the options";
}

// A loader that reports busy for as long as the test holds it.
class HeldLoader : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    ~HeldLoader() override { Stop(); }
    s32 IsBusy() override { return m_bHeld ? 1 : 0; }
    bool m_bHeld = true;
};

class OptionsOnHeldLoader : public cOption_Scene {
public:
    OptionsOnHeldLoader(CApplication* app, HeldLoader* loader) : cOption_Scene(app), m_pLoader(loader) {}
    CResourceManager* GetResourceManager() override { return m_pLoader; }

private:
    HeldLoader* m_pLoader;
};

TEST_F(OptionsScene, WhileTheLoaderWorksTheScreenStaysBlackAndNothingStarts) {
    std::unique_ptr<HeldLoader> loader;  // outlives the application, whose shut-down still steps the scene
    RoadApp app;
    ASSERT_TRUE(app.Start());
    for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(app.Frame());
    loader = std::make_unique<HeldLoader>(app.GetCore(), app.GetFileAccess(), app.GetDevice(), app.GetRenderer(),
                                          app.GetGlobalAccess());
    loader->Start();
    app.Find(kSceneDebugMenu)->Exit();
    app.Root()->AddChild(new OptionsOnHeldLoader(&app, loader.get()));

    // The top menu's last update comes in the first frame: keys go down from the second on.
    for (int frame = 0; frame < 7; ++frame) {
        if (frame > 0) PushEveryKey(app, frame % 2 == 1);
        ASSERT_TRUE(app.Frame());
        auto* options = dynamic_cast<cOption_Scene*>(app.Find(kSceneOption));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(Look(app, options), (Seen{0, 0, false, true, -1})) << frame;
        EXPECT_FALSE(app.GetScreenController()->IsFade());
        EXPECT_FALSE(AnySystemSoundPlays(app));
    }
    loader->m_bHeld = false;
    PushEveryKey(app, false);
    ASSERT_TRUE(app.Frame());
    auto* options = dynamic_cast<cOption_Scene*>(app.Find(kSceneOption));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Look(app, options), (Seen{cOption_Scene::kStateLeaving, cOption_Scene::kSubStateLeaving, true, false, 0}));
}

}  // namespace
