#pragma once
// The real application in the test process on the headless engine and the generated packs,
// started with the road program's stand-in top menu on one race; frames are stepped one by
// one and keys pressed between them.
#include <filesystem>
#include <string>

#include "Application.h"
#include "support/RoadFolder.h"
#include "RoadRace.h"

class CSceneVant;

// Frames a race is given to load and start before a test gives up on it.
constexpr s32 kLoadLimit = 3000;

class RaceApp : public CApplication {
public:
    explicit RaceApp(const cRoadRace& race);
    bool Start() { return StartUp(); }
    bool Frame();
    CSceneBase* Root() { return m_pSceneRoot; }
    CSceneVant* Race() { return cRoadWatch::FindRace(m_pSceneRoot); }
    cVant_Mgr* Manager() { return m_pGameManager; }
    const cRoadWatch& Watch() const { return m_Watch; }
    bool HandedOver() const { return m_bHandedOver; }
    // Frames until the race runs (scene state 2); false when it never does within `limit`.
    bool RunUntilRacing(s32 limit);
    // RunUntilRacing, then frames until the count-down has started the race (a story's start
    // script runs first).
    bool RunUntilStarted(s32 limit);
    // The key of player 0 held down for one frame, then let go for one.
    void Press(s32 key);
    void SetKey(s32 player, s32 key, bool down);

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }

private:
    cRoadWatch m_Watch;
    bool m_bHandedOver = false;
};

// The start folder and headless settings of a road run (shared with the battle road).
using RaceFolder = RoadFolder;

// Keys of player 0 as the game maps them.
enum : s32 {
    kKeyPower = 0x2C,    // Z, also decide
    kKeyBrake = 0x2D,    // X
    kKeyCamera = 0x31,   // N
    kKeyTrackLeft = 0x32,
    kKeyTrackRight = 0x1E,
    kKeyPause = 0x1F,    // S
    kKeyDown = 0xD0,
};
