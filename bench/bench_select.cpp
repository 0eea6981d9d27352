// A character-selection frame of versus on the headless engine: the selection's update (input,
// panels, portraits, cursors, both preview scenes with their cameras and lights, the object
// pool) and its draw passes (both previews into their render targets, then the composition),
// with the selection's files made small in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchResourceApp.h"
#include "SelectData.h"
#include "vant/cCharSel.h"
#include "vant/cVant_Mgr.h"

namespace {

void Frame(CApplication* app, cCharSel* chars) {
    app->GetCore()->RunFrame(1);
    chars->Update(1.0f);
    Engine::IRenderer* renderer = app->GetRenderer();
    renderer->BeginFrame();
    chars->DrawPreviews();
    chars->Draw(renderer);
    renderer->EndFrame();
}

void BM_CharSelFrame(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "vant_bench_select_XXXXXX").string();
    if (!mkdtemp(root.data())) std::abort();
    WriteSelectData(root);
    {
        ResourceBenchApp app(root);
        cVant_Mgr* mgr = app.GetGameManager();
        mgr->SetGameKind(2);
        mgr->SetupGameKind();
        auto chars = std::make_unique<cCharSel>(mgr->GetGlobalAccess(), mgr->GetPlayMode());
        chars->Create(app.GetRenderer());
        app.WaitIdle();
        chars->Start();
        // Past the intro: both players stand on their characters and both previews turn.
        for (s32 i = 0; i < 60; ++i) Frame(&app, chars.get());
        if (chars->GetState() != cCharSel::kStateInput) state.SkipWithError("the selection did not reach its input");
        for (auto _ : state) Frame(&app, chars.get());
        app.WaitIdle();
        chars.reset();
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
}
BENCHMARK(BM_CharSelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
