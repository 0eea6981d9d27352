// The view camera state's script moves: the scripts' event camera and the timers and tweens
// the view camera steps every frame.
#include "Core/Assert.h"
#include "vant/Vant_Struct.h"

namespace {

enum : s32 { kModeEventCamera = 11, kModeTimedEvent = 12, kInnerTrainMax = 2 };

}  // namespace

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
