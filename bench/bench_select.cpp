// A character-selection frame of versus on the headless engine: the selection's update (input,
// panels, portraits, cursors, both preview scenes with their cameras and lights, the object
// pool) and its draw passes (both previews into their render targets, then the composition),
// with the selection's files made small in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "SelectData.h"
#include "vant/cCharSel.h"
#include "vant/cVant_Mgr.h"

namespace {

class SelectBenchApp : public CApplication {
public:
    explicit SelectBenchApp(const std::string& root) {
        Engine::Headless::Options options;
        options.dataFolder = root;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pCore->SetFileAccess(m_pFileAccess);
        m_pFileAccess->MountPack(0, "Vant_Data", "");
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
        m_pScreenController = new CScreenController(m_pRenderer);
        m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_pGameManager->Create();
    }
    ~SelectBenchApp() override {
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        cGlobalAccess::SetGameManager(nullptr);
    }
    void WaitIdle() {
        for (s32 i = 0; i < 500 && m_pResourceManager->IsBusy(); ++i) usleep(10000);
    }
};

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
        SelectBenchApp app(root);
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
