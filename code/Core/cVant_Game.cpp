#include "Core/cVant_Game.h"

#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

cVant_Game::cVant_Game(cGlobalAccess* access, cScene3D* scene, u8 title)
    : m_bTitle(title), m_pGlobalAccess(access), m_pScene3D(scene) {
    m_pMgr = cGlobalAccess::GetGameManager();
    VANT_ASSERT(m_pMgr != nullptr, "ゲームマネージャーが取得できませんでした");
}

cVant_Train* cVant_Game::GetTrain(s32 i) {
    VANT_ASSERT(m_pTrains != nullptr && i >= 0 && i < m_nTrainCount, "パラメーターが異常です");
    return &m_pTrains[i];
}
