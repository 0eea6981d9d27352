#include "Application.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/Assert.h"
#include "Core/ScreenController.h"
#include "GlobalAccess.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Scene/SceneBase.h"
#include "vant/cVant_Mgr.h"

CApplication::CApplication()
    : m_pCore(nullptr),
      m_pDevice(nullptr),
      m_pFileAccess(nullptr),
      m_pRenderer(nullptr),
      m_pGameManager(nullptr),
      m_pFont(nullptr),
      m_pInput{},
      m_pResourceManager(nullptr),
      m_pScreenController(nullptr),
      m_pSceneRoot(nullptr),
      m_pGlobalAccess(nullptr),
      m_fFrameTime(0.0f),
      m_nPrevClock(0),
      m_bRunFlag(0),
      m_nScreenMode(1),
      m_bModeChangePending(0),
      m_szStartFolder{} {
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

CApplication::~CApplication() {
    if (m_pSceneRoot) {
        m_pSceneRoot->Terminate();
        m_pSceneRoot->Release();
        m_pSceneRoot = nullptr;
    }
    for (Engine::IPlayerInput*& input : m_pInput) {
        if (input) {
            input->Release();
            input = nullptr;
        }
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
    if (m_pFont) {
        m_pFont->Release();
        m_pFont = nullptr;
    }
    if (m_pFileAccess) {
        m_pFileAccess->Release();
        m_pFileAccess = nullptr;
    }
    if (m_pRenderer) {
        m_pRenderer->Release();
        m_pRenderer = nullptr;
    }
    if (m_pDevice) {
        m_pDevice->Dispose();
        m_pDevice = nullptr;
    }
    if (m_pCore) {
        m_pCore->Release();
        m_pCore = nullptr;
    }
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
