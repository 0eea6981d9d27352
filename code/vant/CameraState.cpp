// The view camera state's own moves: the camera button's cycle, the scripts' event camera, the
// timed event camera of a crash, and the look angles derived from eye and look-at point.
#include <cmath>

#include "Core/Assert.h"
#include "vant/Vant_Struct.h"

namespace {

enum : s32 { kModeEventCamera = 11, kModeTimedEvent = 12, kInnerTrainMax = 2 };
constexpr f32 kHalfPi = 1.5707963705062866f;

}  // namespace

void cCameraState::NextMode() {
    m_fRoll = 0.0f;
    switch (m_nMode) {
        case 0: SetMode(1, 0); break;
        case 1: SetMode(2, 1); break;
        case 2: SetMode(4, 2); break;
        case 4:
        case 5:
        case 6: SetMode(7, 1); break;
        default: SetMode(0, 0); break;
    }
}

void cCameraState::SetEventCamera(s32 innerTrain, s32 innerMode, s32 innerSubMode) {
    m_nSavedMode = (m_nMode == kModeTimedEvent) ? m_nReturnMode : m_nMode;
    m_nSavedSubMode = m_nSubMode;
    m_nMode = kModeEventCamera;
    m_nInnerMode = innerMode;
    m_nInnerSubMode = innerSubMode;
    VANT_ASSERT(innerTrain >= 0 && innerTrain <= kInnerTrainMax, "エラー");
    m_nInnerTrain = innerTrain;
    ResetTweens();
}

void cCameraState::SetEvent(s32 train, s32 parameter, f32 time) {
    if (m_nMode != kModeTimedEvent) {
        m_nReturnMode = m_nMode;
    }
    m_nMode = kModeTimedEvent;
    m_nEventTrain = train;
    m_nEventParam = parameter;
    m_fEventTimer = time;
}

void cCameraState::SetVectors(f32 eyeX, f32 eyeY, f32 eyeZ, f32 atX, f32 atY, f32 atZ) {
    m_Eye = Engine::Math::Vector3D(eyeX, eyeY, eyeZ);
    m_LookAt = Engine::Math::Vector3D(atX, atY, atZ);
    const f32 dx = atX - eyeX;
    const f32 dy = atY - eyeY;
    const f32 dz = atZ - eyeZ;
    m_Angle = Engine::Math::Vector3D();
    if (dx != 0.0f || dz != 0.0f) {
        m_Angle.y = kHalfPi - std::atan2(dz, dx);
    }
    if (dy != 0.0f || dz != 0.0f) {
        const f32 h = std::cos(m_Angle.y) * dz + std::sin(m_Angle.y) * dx;
        m_Angle.x = kHalfPi - std::atan2(h, -dy);
    }
}

void cCameraState::UpdateEvent(f32 dt) {
    m_fEventTimer -= dt;
    if (m_fEventTimer > 0.0f) {
        return;
    }
    m_fEventTimer = -1.0f;
    m_nMode = m_nReturnMode;
    m_nEventTrain = -1;
    m_nEventParam = -1;
}

void cCameraState::UpdateTweens(f32 dt) {
    for (cTween& tween : m_Tween) {
        tween.Update(dt);
    }
}
