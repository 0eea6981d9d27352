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

void cTrainCar::Create(s32 view, s32 car, cVant_Mgr* manager, cScene3D*, Engine::IModelData*, Engine::IModelData*,
                       cCarKindInfo* kind, Engine::IModelData*, cCarRailPos* railPos, cCarState* state,
                       Engine::IModelData*, Engine::IModelData*, Engine::IModelData*, Engine::IModelData*,
                       Engine::IModelData*, Engine::IModelData*, Engine::IModelData*, Engine::IModelData*,
                       cVant_Train* train) {
    m_ViewNo = view;
    m_CarNo = car;
    m_pMgr = manager;
    m_pKindInfo = kind;
    m_pRailPos = railPos;
    m_pState = state;
    m_pTrain = train;
}

void cTrainCar::PlaceAt(Engine::Math::Vector3D point, const cRailPos* railPos, f32) {
    GetState()->m_Track[0].m_Position = point;
    GetState()->m_Track[0].m_Bogie[0].m_FrontRailPos = *railPos;
}

void cTrainCar::PlaceBehind(const cTrainCar* ahead) {
    GetState()->m_Track[0].m_Position = ahead->m_pState->m_Track[0].m_Position;
}

void cTrainCar::PlaceOnRailPos(cRailPos railPos) { GetState()->m_Track[0].m_Bogie[0].m_FrontRailPos = railPos; }

void cTrainCar::Move(f32 distance, f32) { GetState()->m_LastStep = distance; }

Engine::Math::Vector3D cTrainCar::GetPointAhead(f32 distance) {
    return GetState()->m_Track[0].m_Position + Engine::Math::Vector3D(0.0f, 0.0f, distance);
}

void cTrainCar::StartRailTransfer(s32 bogie, Engine::Math::Vector3D, s32, s32, bool, f32) {
    SetFlag(bogie == 0 ? kCarFlagTransferFront : kCarFlagTransferRear, true);
}
