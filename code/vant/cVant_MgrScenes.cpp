// The game manager's per-screen engine scenes, as the scenes outside a race create and end them,
// and the set-up of the game kind the selection chose.
#include "Application.h"
#include "Core/Assert.h"
#include "Core/cGameObjMgr.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

void cVant_Mgr::CreateScreenScenes(u32 capacity, u8 flag) {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetRenderer() != nullptr, "レンダラーがありません");
    // A scene that ended without releasing its engine scenes must not leave them behind.
    ReleaseScreenScenes();
    for (s32 s = 0; s < kScreenMax; ++s) m_pScreenScene[s] = app->GetRenderer()->CreateWorldScene(capacity, flag);
}

void cVant_Mgr::ReleaseScreenScenes() {
    for (Engine::IWorldScene*& scene : m_pScreenScene) {
        if (!scene) continue;
        scene->Reset();
        scene->Release();
        scene = nullptr;
    }
}

void cVant_Mgr::EndScene() {
    for (s32 s = 0; s < m_nScreenCount && s < kScreenMax; ++s) {
        if (m_pScreenScene[s]) m_pScreenScene[s]->Reset();
    }
    m_Scene3DHolder.Clear();
    m_Scene3DHolder.SetScene3D(nullptr);
    if (m_pGameObjMgr) m_pGameObjMgr->Release();
}

void cVant_Mgr::SetupGameKind() {
    struct KindSetup {
        s32 playMode, screens, players;
    };
    static const KindSetup kSetups[] = {{1, 1, 1}, {2, 2, 2}, {1, 1, 0}};
    VANT_ASSERT(m_nGameKind != 0, "エラー");
    if (m_nGameKind < 1 || m_nGameKind > 3) return;
    const KindSetup& setup = kSetups[m_nGameKind - 1];
    SetPlayMode(setup.playMode);
    SetScreenCount(setup.screens);
    SetPlayerCount(setup.players);
}

bool cVant_Mgr::TogglePause() {
    cGlobalAccess::PlaySystemSound(3, 0.0f);
    m_bPause = m_bPause ? 0 : 1;
    return m_bPause != 0;
}
