// A battle frame on the headless engine: the battle scene's update (battle manager, turn
// processor, windows, field and the anime-object pool) and its three draw passes, with the
// battle's files made small in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchResourceApp.h"
#include "BattleData.h"
#include "Scene/Scene_RpgBtl.h"
#include "vant/cVant_Mgr.h"

namespace {

class Parent : public CSceneBase {
public:
    using CSceneBase::CSceneBase;
    s32 GetSceneId() override { return kSceneLoadVant; }
};

CSceneBase* MenuStandIn(CApplication* app) { return new Parent(app); }

void Frame(CApplication* app, CSceneBase* parent) {
    app->GetCore()->RunFrame(1);
    parent->Update();
    Engine::IRenderer* renderer = app->GetRenderer();
    renderer->BeginFrame();
    parent->Draw();
    parent->Draw2();
    parent->Draw3();
    app->GetScreenController()->Draw();
    renderer->EndFrame();
}

void BM_BattleFrame(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "vant_bench_battle_XXXXXX").string();
    if (!mkdtemp(root.data())) std::abort();
    WriteBattleData(root);
    CSceneBase::SetTopMenuFactory(MenuStandIn);
    {
        ResourceBenchApp app(root);
        CSceneBase* parent = new Parent(&app);
        parent->AddChild(CreateBattleScene(&app));
        app.WaitIdle();
        // Past the fade-in: the encounter message is up and the field, objects and windows run.
        for (s32 i = 0; i < 60; ++i) Frame(&app, parent);
        for (auto _ : state) Frame(&app, parent);
        parent->Terminate();
        parent->Release();
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
