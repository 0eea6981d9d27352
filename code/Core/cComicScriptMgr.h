#pragma once
// The comic script manager of a race (or of the opening): its script runners, one per check
// point of the course, the face, voice and text cut-ins of their scripts and the message window
// the cut-in texts appear in. The game manager owns exactly one while a race is built. The
// loader thread creates the runners and reads their scripts and cut-ins into them (the manager
// is the readers' sink); the scene updates and draws it once per frame; the race, the check
// points, the opening, anime objects and script commands start and stop runners by index or by
// script number. Runners whose script has ended are released at the wrap of a five-frame timer.
#include "Core/cComicLoadSink.h"
#include "Core/cComicScript.h"
#include "Engine/Engine.h"

class cFVT;
class cFVTItem;
class cMessageWindow;
class cRaceDisp;
class cStationNameDisp;
class cVant_Mgr;

class cComicScriptMgr final : public cComicLoadSink {
public:
    enum : s32 { kScriptLimit = 100 };

    // Creates the message window (the application's font and renderer) and the cut-in list.
    explicit cComicScriptMgr(cVant_Mgr* owner);
    ~cComicScriptMgr();
    cComicScriptMgr(const cComicScriptMgr&) = delete;
    cComicScriptMgr& operator=(const cComicScriptMgr&) = delete;

    // Releases the runners, deletes the cut-in list and the message window (main thread: waits
    // for a busy loader first).
    void Destroy();
    // n runners (at most 99); nothing for n <= 0.
    void CreateScripts(s32 n);
    // Every runner and the cut-in list's items; the runners can be created again. Main thread:
    // waits for a busy loader first, so that no queued load still writes into the records.
    void ReleaseScripts();
    // Releases runner i.
    void ReleaseScript(s32 i);
    // One frame: the runners, the release of ended ones, the message window and the cut-ins.
    void Update(f32 dt);
    // The runners, the window's frame, the cut-ins and the window's text.
    void Draw();

    s32 GetScriptCount() const { return m_ScriptCnt; }
    cComicScript* GetScript(s32 i);
    COMIC_DATA* GetScriptData(s32 i) { return GetScript(i)->GetData(); }
    // Starts runner i once (the race start and the check points).
    cComicScript* GetScriptRestarted(s32 i) { return GetScript(i)->Restart(1); }
    // The first runner that still has its data and holds script `number`; -1 when none.
    s32 FindScript(s32 number) const;
    void RestartByNumber(s32 number);
    void StopByNumber(s32 number);
    // Marks the runner repeatable and restarts it; a number no runner holds is fatal.
    void RestartRepeatableByNumber(s32 number);
    // True when no runner holds the number; otherwise whether its runner has started.
    bool IsStarted(s32 number) const;

    // ---- cut-ins ----
    void BuildCutIns();
    void CountCutIn() override;
    s32 GetCutInCount() const;
    s32 GetCutInId(s32 i) const;
    cFVTItem* GetCutIn(s32 i);
    void CollectCutInIds(s32 n, s32* out) override;
    cFVT* GetCutInList() { return m_pFVT; }
    cMessageWindow* GetMessageWindow() { return m_pMsgWnd; }

    // Hands a load request to the application's loader.
    void PushRequest(cResRequest* request) override;

    void SetRaceDisp(cRaceDisp* disp);
    void SetStationDisp(cStationNameDisp* disp);
    f32 GetReleaseTimer() const { return m_ReleaseTimer; }

private:
    // Waits until the application's loader has nothing queued or running.
    static void WaitForIdleLoader();
    static bool IsLoaderBusy();
    void ReleaseEnded(s32 i);

    s32 m_ScriptCnt;
    cComicScript* m_pScript;
    cVant_Mgr* m_pGameMgr;
    cFVT* m_pFVT;
    cMessageWindow* m_pMsgWnd;
    f32 m_ReleaseTimer;
};
