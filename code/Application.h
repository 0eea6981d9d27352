#pragma once
// The program's shell: owns every engine object the whole game shares (core, file access,
// graphics device, renderer, player inputs, main font) and the game's own managers (global
// access, resource loader, screen fades, game manager, scene root). Everything else borrows
// them through these getters, reached by cGlobalAccess::GetApp or a scene's getters.
#include "Engine/Engine.h"

class CResourceManager;
class CScreenController;
class CSceneBase;
class cGlobalAccess;
class cVant_Mgr;

class CApplication {
public:
    enum : s32 { kPlayerCount = 2, kStartFolderSize = 260, kErrorTextSize = 260 };

    // Clears every member and remembers the start folder (the current directory with a
    // trailing separator), where the save and replay files live.
    CApplication();
    // Shut-down: releases what exists, in the reverse order of start-up.
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    virtual CResourceManager* GetResourceManager() { return m_pResourceManager; }
    virtual CScreenController* GetScreenController() { return m_pScreenController; }
    virtual Engine::ICore* GetCore() { return m_pCore; }
    virtual Engine::IGraphicsDevice* GetDevice() { return m_pDevice; }
    virtual Engine::IRenderer* GetRenderer() { return m_pRenderer; }
    // Player 0 or 1; any other index is fatal. Null when the core gave that player no input.
    virtual Engine::IPlayerInput* GetInput(s32 player);
    virtual Engine::IFileAccess* GetFileAccess() { return m_pFileAccess; }
    virtual Engine::IBitmapFont* GetFont() { return m_pFont; }
    virtual cGlobalAccess* GetGlobalAccess() { return m_pGlobalAccess; }
    virtual cVant_Mgr* GetGameManager() { return m_pGameManager; }
    virtual void ResetFrameTimer();
    virtual f32 GetFrameTime() { return m_fFrameTime; }
    virtual void SetRunFlag(u8 run) { m_bRunFlag = run; }
    virtual s32 GetScreenMode() { return m_nScreenMode; }
    // A new mode is applied at the end of the frame; the current mode changes nothing.
    virtual void SetScreenMode(s32 mode);
    // The non-fatal error box: printf-style text (cut at 257 characters) plus "\r\n", caption
    // "err", stop icon. Returns the box's answer; the program goes on.
    virtual s32 ErrorBox(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The start folder with its trailing separator; empty when it could not be read whole.
    const char* GetStartFolder() const { return m_szStartFolder; }
    bool IsScreenModeChangePending() const { return m_bModeChangePending != 0; }

protected:
    void ReadStartFolder();

    Engine::ICore* m_pCore;
    Engine::IGraphicsDevice* m_pDevice;
    Engine::IFileAccess* m_pFileAccess;
    Engine::IRenderer* m_pRenderer;
    cVant_Mgr* m_pGameManager;
    Engine::IBitmapFont* m_pFont;
    Engine::IPlayerInput* m_pInput[kPlayerCount];
    CResourceManager* m_pResourceManager;
    CScreenController* m_pScreenController;
    CSceneBase* m_pSceneRoot;
    cGlobalAccess* m_pGlobalAccess;
    f32 m_fFrameTime;
    u32 m_nPrevClock;
    u8 m_bRunFlag;
    s32 m_nScreenMode;
    u8 m_bModeChangePending;
    char m_szStartFolder[kStartFolderSize];
};
