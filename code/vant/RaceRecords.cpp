// The small race records of Vant_Struct: the view camera's reset and a train stream's blocks.
#include <new>

#include "Core/Assert.h"
#include "vant/Vant_Struct.h"

#include <cmath>

// The order matters: the return, saved and inner modes copy m_nMode and m_nSubMode, so the zeros
// above must be written first. The event train and parameter start at -1 because 0 is a usable
// train index.
void cCameraState::Reset() {
    m_nMode = 0;
    m_nTargetTrain = 0;
    m_nSubMode = 0;
    m_Offset = Engine::Math::Vector3D();
    m_Eye = Engine::Math::Vector3D();
    m_LookAt = Engine::Math::Vector3D();
    m_Angle = Engine::Math::Vector3D();
    m_fRoll = 0.0f;
    m_nEventTrain = -1;
    m_nEventParam = -1;
    m_fEventTimer = 0.0f;
    m_nReturnMode = m_nMode;
    m_nSavedMode = m_nMode;
    m_nSavedSubMode = m_nSubMode;
    m_nInnerMode = m_nMode;
    m_nInnerSubMode = m_nSubMode;
    m_nInnerTrain = 0;
    ResetTweens();
}

void cCameraState::ResetTweens() {
    m_Tween[0].Jump(30.0f);
    for (s32 i = 1; i < 4; ++i) {
        m_Tween[i].Reset();
    }
}

Engine::Math::Vector3D* cCameraState::Set(s32 mode, s32 targetTrain, s32 subMode,
                                           const Engine::Math::Vector3D& offset) {
    m_nMode = mode;
    m_nTargetTrain = targetTrain;
    m_nSubMode = subMode;
    m_Offset = offset;
    return &m_Offset;
}

// Steps through 0, 1, 2, 4, 7 and back to 0, with 5 and 6 leaving as 4 does. The event mode 12
// lands in the default too and goes to 0, without looking at m_nReturnMode.
void cCameraState::NextMode() {
    m_fRoll = 0.0f;
    switch (m_nMode) {
        case 0:
            m_nMode = 1;
            m_nSubMode = 0;
            break;
        case 1:
            m_nMode = 2;
            m_nSubMode = 1;
            break;
        case 2:
            m_nMode = 4;
            m_nSubMode = 2;
            break;
        case 4:
        case 5:
        case 6:
            m_nMode = 7;
            m_nSubMode = 1;
            break;
        default:  // 7, and any mode a script set
            m_nMode = 0;
            m_nSubMode = 0;
            break;
    }
}

// m_nBlockCount must be set beforehand, and again after a Release, which zeroes it.
void cTrainStream::CreateBlocks() {
    VANT_ASSERT(m_pBlock == nullptr, "既に実体があります");
    VANT_ASSERT(m_nBlockCount >= 0, "パラメーターが異常です");
    m_pBlock = new (std::nothrow) cStreamBlock[size_t(m_nBlockCount)];
    VANT_ASSERT(m_pBlock != nullptr, "構築失敗");
    for (s32 i = 0; i < m_nBlockCount; ++i) {
        m_pBlock[i] = {-1, -1.0f, -1.0f};
    }
}

void cTrainStream::Release() {
    if (m_pStream) {
        m_pStream->Release();
        m_pStream = nullptr;
    }
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_nBlockCount = 0;
}

void cCameraState::SetVectors(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& lookAt) {
    constexpr f32 kHalfPi = 1.5707963705062866f;
    m_Eye = eye;
    m_LookAt = lookAt;
    const Engine::Math::Vector3D d = lookAt - eye;
    m_Angle = Engine::Math::Vector3D();
    if (d.x != 0.0f || d.z != 0.0f) {
        // Yaw is measured from +z towards +x: d = (0, 0, 1) gives 0 and d = (1, 0, 0) gives half
        // pi. A vertical view has no heading and keeps 0.
        m_Angle.y = kHalfPi - std::atan2(d.z, d.x);
    }
    if (d.y != 0.0f || d.z != 0.0f) {
        // Turning d by the yaw leaves its horizontal length in h. Looking down is positive: h = 1
        // and d.y = -1 give a quarter pi.
        const f32 h = std::cos(m_Angle.y) * d.z + std::sin(m_Angle.y) * d.x;
        m_Angle.x = kHalfPi - std::atan2(h, -d.y);
    }
}

void cCameraState::SetEvent(s32 train, s32 parameter, f32 time) {
    // A second event during mode 12 must not store 12 as the mode to return to: from mode 4, two
    // events in a row still leave 4 here.
    if (m_nMode != 12) {
        m_nReturnMode = m_nMode;
    }
    m_nMode = 12;
    m_nEventTrain = train;
    m_nEventParam = parameter;
    m_fEventTimer = time;
}
