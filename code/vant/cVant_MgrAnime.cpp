// The game manager's operations that the anime objects and their commands call: the screens
// and their engine scenes, the view cameras, and the race-flow hooks of the count-down and the
// goal animations.
#include "Core/Assert.h"
#include "vant/cVant_Mgr.h"

Engine::IWorldScene* cVant_Mgr::GetScreenScene(s32 screen) {
    VANT_ASSERT(screen >= 0 && screen < kMaxScreens, "パラメーターが異常です");
    return m_pScreenScene[screen];
}

void cVant_Mgr::SetScreenScene(s32 screen, Engine::IWorldScene* scene) {
    VANT_ASSERT(screen >= 0 && screen < kMaxScreens, "パラメーターが異常です");
    m_pScreenScene[screen] = scene;
}

cCameraState* cVant_Mgr::GetCameraState(s32 view) {
    VANT_ASSERT(view >= 0 && view < kMaxScreens, "パラメーターが異常です");
    return &m_CameraState[view];
}

cSceneView* cVant_Mgr::GetSceneView(s32 view) {
    VANT_ASSERT(view >= 0 && view < kMaxScreens, "パラメーターが異常です");
    return &m_SceneView[view];
}

void cVant_Mgr::PlayBgm() { ++m_nBgmPlays; }

void cVant_Mgr::StartRace() { m_bRaceStarted = true; }

void cVant_Mgr::SetRaceEnd() {
    VANT_ASSERT(!m_bRaceEnded, "パラメーターが異常です");
    m_bRaceEnded = true;
}

void cVant_Mgr::RequestEnd(s32 value) { m_nEndRequest = value; }
