#pragma once
// The program's shell: owns every engine object the whole game shares (core, file access,
// graphics device, renderer, player inputs, main font) and the game's own managers (global
// access, resource loader, screen fades, game manager, scene root). Everything else borrows
// them through these getters, reached by cGlobalAccess::GetApp or a scene's getters.
#include "Engine/Engine.h"
#include "Platform/Memory.h"

class CResourceManager;
class CScreenController;
class CSceneBase;
class cGlobalAccess;
class cVant_Mgr;

class CApplication {
public:
    enum : s32 {
        kPlayerCount = 2,
        kStartFolderSize = 260,
        kErrorTextSize = 260,
        kScreenWidth = 1280,
        kScreenHeight = 720,
        kOverlayStep = 10,       // overlay alpha per frame, in and out
        kDiscTurnStep = 180,     // disc rotation per frame (65536 a turn)
        kLoaderPollMs = 100,     // shut-down wait for an idle loader
    };

    // Clears every member and remembers the start folder (the current directory with a
    // trailing separator), where the save and replay files live.
    CApplication();
    // Steps and draws the "Now Loading" overlay: fades in while the loader is busy (unless
    // hidden), turns the loading disc and cycles the three texts.
    virtual void DrawLoading();
    // Shut-down: waits for an idle loader, then releases what exists in a fixed order.
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Start-up, then the main loop until the engine's frame step reports the end. A core,
    // window, graphics device or renderer that cannot be made ends it silently.
    virtual void Run();
    // Asks the engine to end the main loop at the next frame step.
    virtual s32 Quit();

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
    // Available physical memory in bytes.
    virtual u32 GetFreeMemory();
    virtual void ResetFrameTimer();
    virtual f32 GetFrameTime() { return m_fFrameTime; }
    virtual void SetRunFlag(u8 run) { m_bRunFlag = run; }
    virtual s32 GetScreenMode() { return m_nScreenMode; }
    // A new mode is applied at the end of the frame; the current mode changes nothing.
    virtual void SetScreenMode(s32 mode);
    // The non-fatal error box: printf-style text (cut at 257 characters) plus "\r\n", caption
    // "err", stop icon. Returns the box's answer; the program goes on.
    virtual s32 ErrorBox(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // While set, the overlay fades out even when the loader is busy (the running race).
    virtual void SetLoadingHidden(u8 hidden) { m_bLoadingHidden = hidden; }

    // The start folder with its trailing separator; empty when it could not be read whole.
    const char* GetStartFolder() const { return m_szStartFolder; }
    bool IsScreenModeChangePending() const { return m_bModeChangePending != 0; }
    s32 GetOverlayAlpha() const { return m_nOverlayAlpha; }
    u16 GetDiscAngle() const { return m_nDiscAngle; }

    // The three texts of the overlay, chosen by the frame counter.
    static const char* GetLoadingText(u32 frameCount);

protected:
    void ReadStartFolder();
    // Start-up steps 1..21; false when a required engine object could not be made.
    bool StartUp();
    bool StartEngine();
    void CreatePlayerInputs();
    void MapPlayerKeys(s32 player, Engine::IPlayerInput* input);
    void MountPack(const char* name);
    void LoadSystemResources();
    void CreateManagers();
    // Installs the factory of the scene the root starts with and a finished battle returns to:
    // the top menu. A test program puts its own scene there.
    virtual void InstallTopMenuFactory();
    void MainLoop();
    // One pass of the main loop; false once the frame step reported the end.
    bool RunOneFrame();
    void MeasureFrameTime();
    void DrawScene();
    void ApplyScreenMode();
    void StepOverlayAlpha();
    void WaitForIdleLoader();
    void ReleaseEngineObjects();

    Engine::ICore* m_pCore;
    Engine::IGraphicsDevice* m_pDevice;
    Engine::IFileAccess* m_pFileAccess;
    Engine::IRenderer* m_pRenderer;
    cVant_Mgr* m_pGameManager;
    Engine::IBitmapFont* m_pFont;
    Engine::ITexture* m_pLoadingDisc;
    u16 m_nDiscAngle;
    Engine::IPlayerInput* m_pInput[kPlayerCount];
    CResourceManager* m_pResourceManager;
    CScreenController* m_pScreenController;
    CSceneBase* m_pSceneRoot;
    cGlobalAccess* m_pGlobalAccess;
    s32 m_nOverlayAlpha;
    MEMORYSTATUS m_MemoryStatus;
    f32 m_fFrameTime;
    u32 m_nPrevClock;
    u8 m_bRunFlag;
    s32 m_nScreenMode;
    u8 m_bModeChangePending;
    u8 m_bLoadingHidden;
    char m_szStartFolder[kStartFolderSize];
};
