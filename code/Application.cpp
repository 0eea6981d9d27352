#include "Application.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "GlobalAccess.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/Time.h"
#include "Scene/SceneBase.h"
#include "Scene/SceneDebugMenu.h"
#include "vant/cVant_Mgr.h"

#ifndef VANT_PACK_PASSWORD
#error "VANT_PACK_PASSWORD must come from the build (CMake cache variable of the same name)"
#endif

namespace {

const char kWindowCaption[] = "Vantrek ～星の軌道～";
const char kSystemFontFace[] = "ＭＳ ゴシック";
const char kPackPassword[] = VANT_PACK_PASSWORD;

// Logical buttons in the order their keys are mapped, and each player's keyboard codes
// (DirectInput) for them; the last eight are common to both players.
constexpr s32 kMappedButtons[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0, 1, 2, 3, 0x16, 0x17,
                                  0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
constexpr s32 kMappedKeyCount = sizeof kMappedButtons / sizeof kMappedButtons[0];
constexpr s32 kPlayerKeys[2][kMappedKeyCount] = {
    // Z X C V B N, arrows up down left right, M, A
    {0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0xC8, 0xD0, 0xCB, 0xCD, 0x32, 0x1E,
     0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26},
    // comma period slash L semicolon Return, keypad 8 2 4 6, keypad 7, keypad 9
    {0x33, 0x34, 0x35, 0x26, 0x27, 0x1C, 0x48, 0x50, 0x4B, 0x4D, 0x47, 0x49,
     0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26},
};
constexpr s32 kJoystickButtons = 16;

// Screen sizes of the size modes 0..4; other modes only clear the screen.
const cPointI kModeSizes[] = {cPointI(640, 480), cPointI(800, 600), cPointI(1600, 900), cPointI(1920, 1080),
                                  cPointI(800, 600)};
constexpr s32 kModeCount = sizeof kModeSizes / sizeof kModeSizes[0];

const char* const kLoadingTexts[3] = {"Now Loading  .. ..", "Now Loading . .. .", "Now Loading .. .. "};

template <class T>
void ReleaseObject(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

CApplication::CApplication()
    : m_pCore(nullptr),
      m_pDevice(nullptr),
      m_pFileAccess(nullptr),
      m_pRenderer(nullptr),
      m_pGameManager(nullptr),
      m_pFont(nullptr),
      m_pLoadingDisc(nullptr),
      m_nDiscAngle(0),
      m_pInput{},
      m_pResourceManager(nullptr),
      m_pScreenController(nullptr),
      m_pSceneRoot(nullptr),
      m_pGlobalAccess(nullptr),
      m_nOverlayAlpha(0),
      m_MemoryStatus{},
      m_fFrameTime(0.0f),
      m_nPrevClock(0),
      m_bRunFlag(0),
      m_nScreenMode(1),
      m_bModeChangePending(0),
      m_bLoadingHidden(0),
      m_szStartFolder{} {
    Engine::System::Initialize(1, 1, 1);
    ReadStartFolder();
}

void CApplication::ReadStartFolder() {
    std::memset(m_szStartFolder, 0, sizeof m_szStartFolder);
    const DWORD length = GetCurrentDirectoryA(kStartFolderSize, m_szStartFolder);
    // A directory that does not fit, or leaves no room for the separator, would turn every save
    // path into a different one: no start folder at all is safer, and saving then reports it.
    if (length == 0 || length >= DWORD(kStartFolderSize) ||
        !Platform::AppendPathSeparator(m_szStartFolder, kStartFolderSize)) {
        std::memset(m_szStartFolder, 0, sizeof m_szStartFolder);
    }
}

// ---- start-up ----

void CApplication::Run() {
    if (!StartUp()) {
        return;
    }
    MainLoop();
}

bool CApplication::StartUp() {
    if (!StartEngine()) {
        return false;
    }
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    if (!m_pRenderer) {
        return false;
    }
    CreatePlayerInputs();
    cRenderParam startSetting;
    startSetting.SetKind(2);
    startSetting.SetColor(cArgbColor(0x80, 0x80, 0x00, 0x00));
    m_pRenderer->SetTextureLoadOptions(&startSetting);
    MountPack("Vant_Rpg");
    LoadSystemResources();
    CreateManagers();
    m_fFrameTime = 0.0f;
    m_nPrevClock = 0;
    m_pRenderer->SetSystemFont(kSystemFontFace, 12, 1);
    return true;
}

// Core, window, file access with the first pack, graphics device and screen size.
bool CApplication::StartEngine() {
    m_pCore = Engine::System::CreateCore();
    if (!m_pCore) {
        return false;
    }
    if (!m_pCore->OpenWindow(kWindowCaption, 0)) {
        return false;
    }
    m_pCore->SetCoreFlag(1);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    MountPack("Vant_Data");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    if (!m_pDevice) {
        return false;
    }
    m_pCore->InitScreen(kScreenWidth, kScreenHeight, 1);
    return true;
}

// The game goes on without a pack (what it then cannot open stops it with its own message);
// the line names the pack so that the cause is plain. The password is never shown.
void CApplication::MountPack(const char* name) {
    if (!m_pFileAccess) {
        return;
    }
    if (!m_pFileAccess->MountPack(0, name, kPackPassword)) {
        std::fprintf(stderr, "MOUNT FAILED : %s\n", name);
        std::fflush(stderr);
    }
    m_pFileAccess->SetCurrentFolder("");
}

void CApplication::CreatePlayerInputs() {
    for (s32 player = 0; player < kPlayerCount; ++player) {
        m_pInput[player] = m_pCore->CreatePlayerInput(player, 30, 3);
        if (m_pInput[player]) {
            MapPlayerKeys(player, m_pInput[player]);
        }
    }
}

void CApplication::MapPlayerKeys(s32 player, Engine::IPlayerInput* input) {
    for (s32 i = 0; i < kMappedKeyCount; ++i) {
        input->MapKey(kMappedButtons[i], kPlayerKeys[player][i]);
    }
    for (s32 k = 0; k < kJoystickButtons; ++k) {
        input->MapJoystickButton(0x10 + k, k);
    }
    input->MapAxisA(0, 0, 0);
    input->MapAxisB(0, 0, 1);
}

// The loading disc and the main font. Either may be missing: the overlay then draws a null
// texture and no text.
void CApplication::LoadSystemResources() {
    m_pFileAccess->SetCurrentFolder("Texture");
    m_pLoadingDisc = m_pRenderer->LoadTexture("CD.tga");
    m_pFileAccess->SetCurrentFolder("Font");
    m_pFont = m_pRenderer->CreateFont("Font.sff", "tga", 0x400, 1, 0x100);
    if (m_pFont) {
        m_pFont->SetFontOption(1);
        m_pFont->SetSize(28);
    }
}

void CApplication::CreateManagers() {
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    m_pGameManager->Create();
    m_pGameManager->LoadSystem();
    m_pGameManager->LoadKeyConfig();
    cGlobalAccess::SetGameManager(m_pGameManager);
    // The root builds the top menu as its first child; the battle and ReturnToMenu build more.
    InstallTopMenuFactory();
    m_pSceneRoot = new CSceneRoot(this);
}

void CApplication::InstallTopMenuFactory() { CSceneBase::SetTopMenuFactory(&CSceneDebugMenu::CreateScene); }

// ---- main loop ----

void CApplication::MainLoop() {
    while (RunOneFrame()) {
    }
}

bool CApplication::RunOneFrame() {
    if (m_pCore->RunFrame(m_bRunFlag) == 0) {
        return false;
    }
    MeasureFrameTime();
    for (Engine::IPlayerInput* input : m_pInput) {
        if (input) {
            input->Update();
        }
    }
    m_pGameManager->UpdateTimeScale();
    m_pSceneRoot->Update();
    DrawScene();
    ApplyScreenMode();
    return true;
}

void CApplication::MeasureFrameTime() {
    const u32 now = m_pCore->GetTimeMs();
    m_fFrameTime = f32(f64(u32(now - m_nPrevClock)) / 1000.0);
    m_nPrevClock = m_pCore->GetTimeMs();
}

void CApplication::DrawScene() {
    m_pRenderer->BeginFrame();
    m_pSceneRoot->Draw();
    m_pSceneRoot->Draw2();
    m_pSceneRoot->Draw3();
    m_pScreenController->Draw();
    DrawLoading();
    m_pRenderer->EndFrame();
}

void CApplication::ApplyScreenMode() {
    if (!m_bModeChangePending) {
        return;
    }
    m_bModeChangePending = 0;
    if (m_nScreenMode >= 0 && m_nScreenMode < kModeCount) {
        m_pCore->ResizeScreen(kModeSizes[m_nScreenMode]);
    }
    m_pRenderer->Clear(cArgbColor(0u));
}

// ---- "Now Loading" overlay ----

const char* CApplication::GetLoadingText(u32 frameCount) { return kLoadingTexts[(frameCount / 10) % 3]; }

void CApplication::StepOverlayAlpha() {
    const bool busy = !m_bLoadingHidden && m_pResourceManager && m_pResourceManager->IsLoading();
    if (busy) {
        if (m_nOverlayAlpha < 255) {
            m_nOverlayAlpha += kOverlayStep;
            if (m_nOverlayAlpha > 255) m_nOverlayAlpha = 255;
        }
    } else if (m_nOverlayAlpha > 0) {
        m_nOverlayAlpha -= kOverlayStep;
        if (m_nOverlayAlpha < 0) m_nOverlayAlpha = 0;
    }
}

void CApplication::DrawLoading() {
    StepOverlayAlpha();
    if (m_nOverlayAlpha <= 0) {
        return;
    }
    const u8 alpha = u8(m_nOverlayAlpha);
    m_pRenderer->SetBlendMode(1);
    m_pRenderer->DrawSprite(Rect2D<f32>(1116.0f, 580.0f, 128.0f, 128.0f), cArgbColor(255, 255, 255, alpha),
                            Rect2D<f32>(0.0f, 0.0f, 128.0f, 128.0f), m_pLoadingDisc, s32(m_nDiscAngle),
                            cPointF(0.0f, 0.0f));
    m_nDiscAngle = u16(m_nDiscAngle + kDiscTurnStep);
    if (m_pFont) {
        m_pFont->Begin(0);
        m_pFont->DrawText(GetLoadingText(m_pCore->GetFrameCount()), 1050.0f, 688.0f, cArgbColor(230, 230, 255, alpha),
                          -1);
        m_pFont->End();
        m_pFont->Render();
    }
}

// ---- shut-down ----

CApplication::~CApplication() {
    WaitForIdleLoader();
    if (m_pSceneRoot) {
        m_pSceneRoot->Terminate();
        m_pSceneRoot->Release();
        m_pSceneRoot = nullptr;
    }
    for (Engine::IPlayerInput*& input : m_pInput) {
        ReleaseObject(input);
    }
    if (m_pGameManager) {
        m_pGameManager->Release();
        delete m_pGameManager;
        m_pGameManager = nullptr;
    }
    delete m_pGlobalAccess;
    m_pGlobalAccess = nullptr;
    delete m_pScreenController;
    m_pScreenController = nullptr;
    if (m_pResourceManager) {
        // The thread ends before any part of the manager (a test's loader included) goes away.
        m_pResourceManager->Stop();
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
    }
    ReleaseEngineObjects();
    Engine::System::Finalize();
}

// No request may be in flight while the scenes and what the requests write into go away.
void CApplication::WaitForIdleLoader() {
    if (!m_pResourceManager) {
        return;
    }
    while (m_pResourceManager->IsBusy()) {
        Sleep(kLoaderPollMs);
    }
}

void CApplication::ReleaseEngineObjects() {
    ReleaseObject(m_pFont);
    ReleaseObject(m_pLoadingDisc);
    ReleaseObject(m_pFileAccess);
    ReleaseObject(m_pRenderer);
    if (m_pDevice) {
        m_pDevice->Dispose();
        m_pDevice = nullptr;
    }
    ReleaseObject(m_pCore);
}

s32 CApplication::Quit() { return m_pCore ? m_pCore->GetCoreValue() : 0; }

u32 CApplication::GetFreeMemory() {
    m_MemoryStatus.dwLength = sizeof m_MemoryStatus;
    GlobalMemoryStatus(&m_MemoryStatus);
    return u32(m_MemoryStatus.dwAvailPhys);
}

Engine::IPlayerInput* CApplication::GetInput(s32 player) {
    VANT_ASSERT(player >= 0 && player < kPlayerCount, "パラメーターが異常です");
    return m_pInput[player];
}

void CApplication::ResetFrameTimer() {
    m_fFrameTime = 0.0f;
    m_nPrevClock = m_pCore ? m_pCore->GetTimeMs() : 0;
}

void CApplication::SetScreenMode(s32 mode) {
    if (mode == m_nScreenMode) {
        return;
    }
    m_nScreenMode = mode;
    m_bModeChangePending = 1;
}

s32 CApplication::ErrorBox(const char* format, ...) {
    // 257 characters of text at most, then the line end and the terminator.
    char text[kErrorTextSize] = {};
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, kErrorTextSize - 2, format, args);
    va_end(args);
    std::strcat(text, "\r\n");
    void* owner = m_pCore ? m_pCore->GetWindowHandle() : nullptr;
    return MessageBoxA(static_cast<HWND>(owner), text, "err", MB_ICONSTOP);
}
