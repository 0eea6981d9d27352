#include "RaceRoad.h"

#include "Engine/Headless.h"
#include "Scene/SceneVant.h"
#include "vant/cVant_Mgr.h"

RaceApp::RaceApp(const cRoadRace& race) { CSceneRoadMenu::SetRace(race); }

bool RaceApp::Frame() {
    const bool alive = RunOneFrame();
    if (m_Watch.Step(m_pSceneRoot, m_pGameManager)) m_bHandedOver = true;
    return alive;
}

bool RaceApp::RunUntilRacing(s32 limit) {
    for (s32 i = 0; i < limit; ++i) {
        CSceneVant* race = Race();
        if (race && race->IsState(CSceneVant::kStateRunning)) return true;
        if (!Frame()) return false;
    }
    return false;
}

// The limit holds for each wait separately: 3000 allows up to 6000 frames.
bool RaceApp::RunUntilStarted(s32 limit) {
    if (!RunUntilRacing(limit)) return false;
    for (s32 i = 0; i < limit; ++i) {
        if (m_pGameManager->IsRaceStarted()) return true;
        if (!Frame()) return false;
    }
    return false;
}

void RaceApp::SetKey(s32 player, s32 key, bool down) { Engine::Headless::SetKey(m_pCore, player, key, down); }

void RaceApp::Press(s32 key) {
    SetKey(0, key, true);
    Frame();
    SetKey(0, key, false);
    Frame();
}

