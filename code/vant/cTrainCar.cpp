#include "vant/cTrainCar.h"

#include "Core/Assert.h"

cTrainCar::cTrainCar()
    : m_pMgr(nullptr),
      m_pBodyActor(nullptr),
      m_pCollisionActor(nullptr),
      m_pBogieActor{},
      m_pDriftActor(nullptr),
      m_pDerailActor(nullptr),
      m_pSparkActor{},
      m_pExtraActor(nullptr),
      m_pArcActor(nullptr),
      m_pOptionActor{},
      m_pRailPos(nullptr),
      m_pState(nullptr),
      m_ViewNo(0),
      m_CarNo(0),
      m_pKindInfo(nullptr),
      m_pGame(nullptr),
      m_pMapData(nullptr),
      m_pTrain(nullptr) {}

cCarState* cTrainCar::GetState() {
    VANT_ASSERT(m_pState != nullptr, "ポインタがNULLです");
    return m_pState;
}
