#include "Core/cVant_Game.h"

#include "Core/Assert.h"
#include "vant/cVant_Train.h"

cVant_Train* cVant_Game::GetTrain(s32 i) {
    VANT_ASSERT(m_pTrains != nullptr && i >= 0 && i < m_nTrainCount, "パラメーターが異常です");
    return &m_pTrains[i];
}
