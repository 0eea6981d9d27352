#pragma once
// The game manager: the one object that holds what lives longer than a scene or that several
// parts of the game share (unlocks, pad map, the sound slots of the menus and the race, and
// the race-wide state). Built once at start-up by the application and reached everywhere
// through cGlobalAccess or a scene's GetGameManager.
#include "Core/RoundRobin.h"
#include "Core/cScene3DHolder.h"
#include "Engine/ISound.h"
#include "Engine/Types.h"
#include "vant/SaveData.h"

class cGlobalAccess;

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
    cScene3DHolder* GetScene3DHolder() { return &m_Scene3DHolder; }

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

private:
    bool BuildSavePath(char* out, s32 size, const char* name) const;
    void ReportSaveError(const char* name) const;

    cScene3DHolder m_Scene3DHolder;
    cGlobalAccess* m_pGlobalAccess;
    s32 m_nStoryNo;
    Engine::ISoundEffect* m_pSoundSlot[kSoundSlotCount];
    cRoundRobin m_SoundChannel[kSoundSlotCount];
    cSystemData m_SystemData;
    cKeyConfig m_KeyConfig;
};
