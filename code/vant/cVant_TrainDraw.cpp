// Drawing a formation: its cars (the cab views hide the view's own train), its tail-lamp
// trails and the lens flares of its head lights and tail lamps.
#include "Core/cScene3D.h"
#include "vant/Vant_Struct.h"
#include "vant/cLensFlear.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr f32 kDrawPi = 3.14159274f;

}  // namespace

bool cVant_Train::IsHiddenInCab(u8 view, const cCarState* car) {
    if (m_TrainNo != s32(view)) return false;
    const s32 mode = m_pMgr->GetCameraState(view)->m_nMode;
    return (mode == 0 || mode == 6) && car->GetFactor() >= 1.0f;
}

void cVant_Train::Draw(u8 view, Engine::Math::Vector3D cameraPosition, f32) {
    if (TestStateFlag(kTrainFlagOut)) return;
    for (s32 k = 0; k < m_nCarCount; ++k) {
        // A car that slows in a crash shows in the cab view.
        if (IsHiddenInCab(view, m_pCars[k].GetState())) continue;
        m_pCars[k].DrawIfNear(cameraPosition);
    }
}

void cVant_Train::DrawTailLampTrails(u8 view, Engine::Math::Vector3D, Engine::Math::Vector3D) {
    if (TestStateFlag(kTrainFlagOut)) return;
    if (IsHiddenInCab(view, GetCar(m_nCarCount - 1)->GetState())) return;
    if (m_pState->m_TailLampLevel.GetValue() <= 0.0f || !m_pTrails) return;
    for (s32 i = 0; i < m_pInfo->m_TailLampCount; ++i) m_pTrails[i].Draw();
}

void cVant_Train::DrawHeadLightFlares(cScene3D* scene, Engine::Math::Vector3D cameraPosition,
                                      Engine::Math::Vector3D cameraAngles, Engine::IRenderer* renderer) {
    if (!m_pHeadLights) return;
    const cCarState* head = GetCar(0)->GetState();
    // The lights turn with half the body's track-change yaw.
    const f32 turn = head->m_TurnYaw.GetValue() * 0.5f / 180.0f * kDrawPi;
    const Engine::Math::Vector3D angles = head->m_Track[0].m_Angles + Engine::Math::Vector3D(turn, turn, turn);
    Engine::IWorldScene* world = scene->GetScene();
    for (s32 i = 0; i < m_pInfo->m_HeadLightCount; ++i) {
        m_pHeadLights[i].Draw(cameraPosition, cameraAngles, GetHeadLightPosition(i), angles, renderer, world);
    }
}

void cVant_Train::DrawTailLampFlares(cScene3D* scene, Engine::Math::Vector3D cameraPosition,
                                     Engine::Math::Vector3D cameraAngles, Engine::IRenderer* renderer) {
    if (!m_pTailLamps) return;
    // The lamps face backwards.
    const Engine::Math::Vector3D angles =
        GetCar(m_nCarCount - 1)->GetState()->m_Track[0].m_Angles + Engine::Math::Vector3D(kDrawPi, kDrawPi, kDrawPi);
    Engine::IWorldScene* world = scene->GetScene();
    for (s32 i = 0; i < m_pInfo->m_TailLampCount; ++i) {
        m_pTailLamps[i].Draw(cameraPosition, cameraAngles, GetTailLampMatrix(i).GetTranslation(), angles, renderer,
                             world);
    }
}
