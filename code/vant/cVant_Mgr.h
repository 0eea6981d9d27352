#pragma once
// The game manager: the one object that holds what lives longer than a scene or that several
// parts of the game share (unlocks, pad map, the sound slots of the menus and the race, and
// the race-wide state). Built once at start-up by the application and reached everywhere
// through cGlobalAccess or a scene's GetGameManager.
#include "Core/RoundRobin.h"
#include "Engine/ISound.h"
#include "Engine/Types.h"
#include "vant/SaveData.h"
#include "vant/cCameraState.h"
#include "vant/cSceneView.h"

class cGlobalAccess;
class cComicScriptMgr;
namespace Engine { class IWorldScene; }

class cVant_Mgr {
public:
    enum : s32 { kSoundSlotCount = 12 };

    explicit cVant_Mgr(cGlobalAccess* globalAccess);
    ~cVant_Mgr();
    cVant_Mgr(const cVant_Mgr&) = delete;
    cVant_Mgr& operator=(const cVant_Mgr&) = delete;

    // Frees every engine object the manager owns and clears the pointers; safe to call twice.
    void Release();

    cGlobalAccess* GetGlobalAccess() const { return m_pGlobalAccess; }

    s32 GetStoryNo() const { return m_nStoryNo; }
    void SetStoryNo(s32 story) { m_nStoryNo = story; }

    // Slot 1 cursor, 2 cancel, 3 decide (menus); 4..11 race sounds. The address is the out
    // pointer of a load request. Slot outside 0..11 is fatal.
    Engine::ISoundEffect** GetSoundSlot(s32 slot);
    cRoundRobin* GetSoundChannel(s32 slot);

    // Save data ("System.dat") and pad map ("Pad.dat") in the start folder.
    void LoadSystem();
    void SaveSystem();
    void LoadKeyConfig();
    void SaveKeyConfig();
    cSystemData* GetSystemData() { return &m_SystemData; }
    cKeyConfig* GetKeyConfig() { return &m_KeyConfig; }

    // Story 6 keeps characters 2, 3, 7 and 8 out of reach whatever the save data says.
    bool IsCharOpen(s32 i) const;
    bool IsStoryOpen(s32 i) const { return m_SystemData.IsStoryOpen(i); }
    bool IsModeOpen(s32 i) const { return m_SystemData.IsModeOpen(i); }
    bool IsCourseOpen(s32 i) const { return m_SystemData.IsCourseOpen(i); }
    bool OpenChar(s32 i) { return m_SystemData.OpenChar(i); }
    bool OpenStory(s32 i) { return m_SystemData.OpenStory(i); }
    bool OpenMode(s32 i) { return m_SystemData.OpenMode(i); }
    bool OpenCourse(s32 i) { return m_SystemData.OpenCourse(i); }

    // Comic scripts, run on the loader thread: request kinds 10 (the course's scripts), 11 (the
    // opening's script) and 12 (release of a finished runner), and the comic readers.
    void LoadCourseComics();
    void LoadStoryComic();
    void CreateComicScripts(s32 count);
    void ReleaseComicScript(s32 runner);

    // ---- what the anime objects and their commands use (cVant_MgrAnime.cpp) ----
    enum : s32 { kMaxScreens = 2, kEndToSelect = 4 };
    s32 GetScreenCount() const { return m_nScreenCount; }
    void SetScreenCount(s32 count) { m_nScreenCount = count; }
    // The engine scene of screen s; outside the screens is fatal.
    Engine::IWorldScene* GetScreenScene(s32 screen);
    void SetScreenScene(s32 screen, Engine::IWorldScene* scene);
    cCameraState* GetCameraState(s32 view);
    bool IsObjectsFollowCamera() const { return m_bObjectsFollowCamera; }
    void SetObjectsFollowCamera(bool on) { m_bObjectsFollowCamera = on; }
    cSceneView* GetSceneView(s32 view);
    cComicScriptMgr* GetComicScriptMgr() const { return m_pComicScriptMgr; }
    void SetComicScriptMgr(cComicScriptMgr* mgr) { m_pComicScriptMgr = mgr; }
    s32 GetTrainCount() const { return m_nTrainCount; }
    void SetTrainCount(s32 count) { m_nTrainCount = count; }
    void PlayBgm();
    void StartRace();
    void SetRaceEnd();
    void RequestEnd(s32 value);
    void SetReplayRunning(bool on) { m_bReplayRunning = on; }
    bool IsReplayRunning() const { return m_bReplayRunning; }
    bool IsRaceStarted() const { return m_bRaceStarted; }
    bool IsRaceEnded() const { return m_bRaceEnded; }
    s32 GetEndRequest() const { return m_nEndRequest; }
    s32 GetBgmPlayCount() const { return m_nBgmPlays; }

private:
    bool BuildSavePath(char* out, s32 size, const char* name) const;
    void ReportSaveError(const char* name) const;

    cGlobalAccess* m_pGlobalAccess;
    s32 m_nStoryNo;
    Engine::ISoundEffect* m_pSoundSlot[kSoundSlotCount];
    cRoundRobin m_SoundChannel[kSoundSlotCount];
    cSystemData m_SystemData;
    cKeyConfig m_KeyConfig;

    s32 m_nScreenCount = 1;
    Engine::IWorldScene* m_pScreenScene[kMaxScreens] = {};
    cCameraState m_CameraState[kMaxScreens];
    cSceneView m_SceneView[kMaxScreens];
    bool m_bObjectsFollowCamera = false;
    cComicScriptMgr* m_pComicScriptMgr = nullptr;
    s32 m_nTrainCount = 0;
    bool m_bRaceStarted = false;
    bool m_bRaceEnded = false;
    bool m_bReplayRunning = false;
    s32 m_nEndRequest = 0;
    s32 m_nBgmPlays = 0;
};
