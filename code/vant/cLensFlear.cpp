#include "vant/cLensFlear.h"

// Least bodies until the trails' own work lands.
cLensFlear::cLensFlear()
    : m_pActor(nullptr), m_pCarActor(nullptr), m_Bone(-1), m_HistoryLen(0), m_pMatrices(nullptr),
      m_pAngles(nullptr), m_pCarState(nullptr), m_bFilled(false) {}

void cLensFlear::Create(s32 length, Engine::ISceneActor* carActor, s32 bone, cScene3D*, Engine::IModelData*,
                        cCarState* carState) {
    m_HistoryLen = length;
    m_pCarActor = carActor;
    m_Bone = bone;
    m_pCarState = carState;
}

void cLensFlear::Release() {}
void cLensFlear::Reset(Engine::Math::Vector3D) {}
void cLensFlear::Update(f32 dt, f32 level) { m_AnimTween.Jump(dt * level); }
void cLensFlear::Draw() {}
