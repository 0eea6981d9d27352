/*
 * Runs battles on the headless engine, one frame at a time. BattleTestApp builds the engine
 * objects, each after those it is given, and BattleFixture holds a temporary folder, that
 * application and a parent scene whose child is the battle. A test calls WriteData, StartApp and
 * StartBattleScene in that order, then moves on through Frame, mostly by way of RunUntil and Tap.
 * The state queries look up the child scene anew each time, so they notice when the battle is
 * replaced.
 */
#include "BattleFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Rpg/cRpgBtlProc.h"
#include "Scene/Scene_RpgBtl.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

struct KeyMap {
    s32 button;
    s32 key;
};
// Player 0's part of the game's fixed key maps.
const KeyMap kKeyMaps[] = {{0x10, 0x2C}, {0x11, 0x2D}, {0x12, 0x2E}, {0x13, 0x2F}, {0x14, 0x30}, {0x15, 0x31},
                           {0, 0xC8},    {1, 0xD0},    {2, 0xCB},    {3, 0xCD},    {0x16, 0x32}, {0x17, 0x1E}};

class NamedScene : public CSceneBase {
public:
    NamedScene(CApplication* app, s32 id) : CSceneBase(app), m_nId(id) {}
    s32 GetSceneId() override { return m_nId; }

private:
    s32 m_nId;
};

CSceneBase* CreateStandInMenu(CApplication* app) { return new NamedScene(app, kSceneDebugMenu); }

}  // namespace

f32 ScriptedRandom::GetFloat(f32 lo, f32 hi) {
    ranges.emplace_back(lo, hi);
    // Past the end the last value repeats, and an empty list gives the middle of the range: 0.5
    // over -15..15 draws 0.
    const f32 v = m_Values.empty() ? 0.5f : m_Values[std::min(m_nNext, m_Values.size() - 1)];
    ++m_nNext;
    return lo + (hi - lo) * v;
}

BattleTestApp::BattleTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pInput[0] = m_pCore->CreatePlayerInput(0, 30, 3);
    for (const KeyMap& map : kKeyMaps) m_pInput[0]->MapKey(map.button, map.key);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
    m_pGameManager->Create();
}

BattleTestApp::~BattleTestApp() {
    // The loader goes first, while the core, file access and device it was given still exist; the
    // null keeps CApplication's destructor, which runs next, from meeting a dead pointer.
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    cGlobalAccess::SetGameManager(nullptr);
}

void BattleTestApp::StepInput() {
    m_pCore->RunFrame(1);
    if (m_pInput[0]) m_pInput[0]->Update();
}

BattleFixture::BattleFixture() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and m_Root is taken only
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "vant_battle_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    CSceneBase::SetTopMenuFactory(CreateStandInMenu);
}

BattleFixture::~BattleFixture() {
    // Scenes were built with the application's pointer, so they go before it; a test that already
    // released the parent sets it to null.
    if (m_pParent) {
        m_pParent->Terminate();
        m_pParent->Release();
    }
    m_pApp.reset();
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void BattleFixture::WriteData(const BattleAnimeFiles& files, const std::vector<std::string>& fieldBones,
                              const std::vector<std::string>& trainBones) {
    WriteBattleData(m_Root, files, fieldBones, trainBones);
}

void BattleFixture::StartApp() {
    m_pApp = std::make_unique<BattleTestApp>(m_Root);
    m_pParent = new NamedScene(m_pApp.get(), kSceneLoadVant);
}

void BattleFixture::StartBattleScene() { m_pParent->AddChild(CreateBattleScene(m_pApp.get())); }

void BattleFixture::Frame() {
    m_pApp->StepInput();
    m_pApp->GetGameManager()->UpdateTimeScale();
    m_pParent->Update();
    Engine::IRenderer* renderer = m_pApp->GetRenderer();
    renderer->BeginFrame();
    m_pParent->Draw();
    m_pParent->Draw2();
    m_pParent->Draw3();
    m_pApp->GetScreenController()->Draw();
    renderer->EndFrame();
}

bool BattleFixture::RunUntil(const std::function<bool()>& done, s32 limit) {
    // The condition is tested before each frame and once after the last, so one that already holds
    // costs no frame.
    for (s32 i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

void BattleFixture::Tap(s32 key) {
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, false);
    Frame();
}

void BattleFixture::WaitForLoader() {
    // Gives up silently after 500 waits of 10 ms, about five seconds.
    for (s32 i = 0; i < 500 && m_pApp->GetResourceManager()->IsBusy(); ++i) usleep(10000);
}

cRpgMgr* BattleFixture::Battle() {
    CSceneBase* child = m_pParent->GetChild();
    // A null child or another kind of scene gives null here, which ProcState turns into -1.
    auto* scene = dynamic_cast<cSceneRpgBtl*>(child);
    return scene ? scene->GetBattleManager() : nullptr;
}

s32 BattleFixture::ProcState() {
    cRpgMgr* battle = Battle();
    return battle ? battle->GetProc()->GetState() : -1;
}

s32 BattleFixture::CurrentSceneId() {
    CSceneBase* child = m_pParent->GetChild();
    return child ? child->GetSceneId() : -1;
}

std::string FatalOf(const std::function<void()>& f) {
    // Works only while fatal assertions throw, which the fixture's m_Fatal arranges.
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
