#pragma once
// The opening the title plays over its demo race. It has nothing of its own to show: it loads
// "OP_Anime.bin" into slot 1 of the game manager's object pool, has the loader read the
// opening's story script into comic runner 0, starts that runner and reports the opening
// finished once the script has set its end flag. What the player sees and hears comes from the
// script and the anime objects it spawns.
#include "Engine/Engine.h"

class CResourceManager;
class cVant_Mgr;
struct cSceneView;

class cOP {
public:
    enum : s32 { kStateIdle = 0, kStateStarted = 1 };
    enum : s32 { kPoolSlot = 1, kRunner = 0, kSecondRunner = 1, kWaitMs = 10 };

    cOP() : m_pGameMgr(nullptr), m_pSceneView(nullptr), m_nState(kStateIdle) {}
    ~cOP() {}
    cOP(const cOP&) = delete;
    cOP& operator=(const cOP&) = delete;

    // Waits (main thread, 10 ms at a time) until the loader is idle, then loads the opening's
    // anime data and queues its script.
    void Init(cVant_Mgr* gameMgr, Engine::IFileAccess* files, CResourceManager* loader);
    // Starts the script on runner 0 (runner 1); a second start is fatal.
    void Start();
    void StartSecond();
    // Runner 0's script has notified (its flag 0x800).
    bool IsFinished();
    void Update(f32 dt);
    void SetState(s32 state) { m_nState = state; }
    s32 GetState() const { return m_nState; }

private:
    void StartRunner(s32 runner);

    cVant_Mgr* m_pGameMgr;
    cSceneView* m_pSceneView;
    s32 m_nState;
};
