#include "vant/cVant_Train.h"

#include "Core/Assert.h"
#include "vant/TrainState.h"
#include "vant/cVant_Mgr.h"
#include "vant/Vant_Struct.h"
#include "vant/cLensFlear.h"

cVant_Train::~cVant_Train() {
    delete[] m_pExtraSpeed;
    delete[] m_pCars;
    delete[] m_pTrails;
}

s32 cVant_Train::GetCarCount() const { return m_pInfo != nullptr ? m_pInfo->m_CarCount : m_nCarCount; }

void cVant_Train::CreateCars(s32 count) {
    delete[] m_pCars;
    m_pCars = count > 0 ? new cTrainCar[size_t(count)] : nullptr;
    m_nCarCount = count > 0 ? count : 0;
}

cTrainCar* cVant_Train::GetCar(s32 i) {
    VANT_ASSERT(m_pCars != nullptr && i >= 0 && i < GetCarCount(), "パラメーターが異常です");
    return &m_pCars[i];
}

bool cVant_Train::HitTestObject(Engine::Collision::CBox box, f32* speed, f32* angle, s32* car) {
    const s32 count = m_pCars != nullptr ? GetCarCount() : 0;
    for (s32 c = 0; c < count; ++c) {
        Engine::ISceneActor* actor = m_pCars[c].GetCollisionActor();
        if (!actor || !actor->HitTestBox(box)) continue;
        // The distance the car ran in the last frame, and its yaw on its rails.
        const cCarState* state = m_pCars[c].GetState();
        *speed = state->m_LastStep * 1.05f;
        *angle = state->m_Track[0].m_Angles.y;
        *car = c;
        return true;
    }
    return false;
}

void cVant_Train::ChangeTrackRight(s32, u32) { ++m_nTrackChangeRight; }

void cVant_Train::ChangeTrackLeft(s32, u32) { ++m_nTrackChangeLeft; }

bool cVant_Train::TestContact(Engine::ISceneActor*, s32*, s32*, Engine::Math::Vector3D*, s32*) { return false; }

// Behind and above the train, looking at it.
void cVant_Train::UpdateCamera(cCameraState* state, cVant_Train*, cCameraState*, f32) {
    const Engine::Math::Vector3D at = m_vPosition;
    state->m_Eye = Engine::Math::Vector3D(at.x, at.y + 6.0f, at.z - 20.0f);
    state->m_LookAt = at;
}

bool cVant_Train::TestStateFlag(u32 mask) const {
    return m_pMgr != nullptr && m_pMgr->GetTrainState(m_TrainNo)->TestFlag(mask);
}

void cVant_Train::Create(s32 view, cScene3D* scene, cVant_Mgr* manager, s32 index, CResourceManager* loader) {
    m_nView = view;
    m_pScene = scene;
    m_pMgr = manager;
    m_TrainNo = index;
    m_pLoader = loader;
}

void cVant_Train::SetSparkMode(cVant_Game* game) {
    m_pGame = game;
    const s32 count = m_pCars != nullptr ? GetCarCount() : 0;
    for (s32 c = 0; c < count; ++c) m_pCars[c].SetGame(game);
}

void cVant_Train::SetMapData(cMapData* map) {
    const s32 count = m_pCars != nullptr ? GetCarCount() : 0;
    for (s32 c = 0; c < count; ++c) m_pCars[c].SetMapData(map);
}

void cVant_Train::CreateHeadLights(Engine::ITexture** first, Engine::ITexture** second) {
    m_pHeadLightFlares[0] = first;
    m_pHeadLightFlares[1] = second;
}

void cVant_Train::CreateTailLamps(Engine::ITexture** first, Engine::ITexture** second) {
    m_pTailLampFlares[0] = first;
    m_pTailLampFlares[1] = second;
}

void cVant_Train::CreateTailLampTrails(cScene3D* scene) { m_pTrailScene = scene; }

void cVant_Train::PlaceAt(const Engine::Math::Vector3D& position, const cRailPos& pos) {
    m_vPosition = position;
    m_RailPos = pos;
}
