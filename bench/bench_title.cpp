// A title frame: the real application on the generated packs, headless, started at the title
// through the road program's stand-in top menu; the opening skipped with S, then every frame of
// the demo (title update with the demo race of three CPU trains, and the three draw passes)
// timed while the demo camera runs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "Application.h"
#include "Engine/Headless.h"
#include "RoadRace.h"
#include "Scene/SceneVant_Title.h"
#include "vant/TrainState.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

constexpr s32 kKeySkip = 0x1F;  // S: the opening's skip

CSceneBase* FindScene(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindScene(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

class BenchTitleApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneVant_Title* Title() { return static_cast<CSceneVant_Title*>(FindScene(m_pSceneRoot, kSceneTitle)); }
    s32 SubState() {
        CSceneVant_Title* title = Title();
        return title ? title->GetSubState() : -1;
    }
    void SetKey(s32 key, bool down) { Engine::Headless::SetKey(m_pCore, 0, key, down); }
    // Where the first car of demo train 0 is.
    Engine::Math::Vector3D LeadCar() { return m_pGameManager->GetTrainState(0)->GetCarRailPos(0)->m_Position; }

    // Frames until the title is in `subState`; false when it is not within `limit` frames.
    bool RunUntil(s32 subState, s32 limit) {
        for (s32 i = 0; i < limit; ++i) {
            if (SubState() == subState) return true;
            if (!Frame()) return false;
        }
        return SubState() == subState;
    }

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }
};

// Past the opening: S once while it runs, then frames until the demo's camera has the title.
bool ReachDemo(BenchTitleApp& app) {
    if (!app.RunUntil(CSceneVant_Title::kSubOpening, 4000)) return false;
    for (s32 i = 0; i < 60; ++i) app.Frame();  // the skip window opens after the first command
    app.SetKey(kKeySkip, true);
    app.Frame();
    app.SetKey(kKeySkip, false);
    return app.RunUntil(CSceneVant_Title::kSubDemo, 4000);
}

void TitleFrame(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    std::string root = (fs::temp_directory_path() / "vant_bench_title_XXXXXX").string();
    if (!mkdtemp(root.data())) std::abort();
    fs::current_path(root);
    setenv("VANT_ENGINE", "headless", 1);
    setenv("VANT_FRAMES", "0", 1);
    setenv("VANT_DATA", VANT_BIN_DIR, 1);
    unsetenv("VANT_INPUT");
    cRoadRace title;
    title.start = cRoadRace::kStartTitle;
    CSceneRoadMenu::SetRace(title);
    {
        BenchTitleApp app;
        if (!app.Start()) {
            state.SkipWithError("start-up failed");
        } else if (!ReachDemo(app)) {
            state.SkipWithError("the opening did not finish");
        } else {
            for (s32 i = 0; i < 120; ++i) app.Frame();  // the demo trains at speed
            const Engine::Math::Vector3D before = app.LeadCar();
            for (auto _ : state) {
                if (!app.Frame()) break;
            }
            const Engine::Math::Vector3D after = app.LeadCar();
            if (app.SubState() != CSceneVant_Title::kSubDemo) state.SkipWithError("the title left its demo");
            if (before.x == after.x && before.y == after.y && before.z == after.z) {
                state.SkipWithError("the demo trains stood still");
            }
        }
    }
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace

BENCHMARK(TitleFrame)->Unit(benchmark::kMillisecond);
