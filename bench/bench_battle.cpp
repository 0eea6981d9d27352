// A battle frame on the headless engine: the battle scene's update (battle manager, turn
// processor, windows, field and the anime-object pool) and its three draw passes, with the
// battle's files made small in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Application.h"
#include "BattleData.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Scene/Scene_RpgBtl.h"
#include "vant/cVant_Mgr.h"

namespace {

class BenchApp : public CApplication {
public:
    explicit BenchApp(const std::string& root) {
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
    ~BenchApp() override {
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        cGlobalAccess::SetGameManager(nullptr);
    }
};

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
        BenchApp app(root);
        CSceneBase* parent = new Parent(&app);
        parent->AddChild(CreateBattleScene(&app));
        for (s32 i = 0; i < 500 && app.GetResourceManager()->IsBusy(); ++i) usleep(10000);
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
