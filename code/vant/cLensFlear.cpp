/*
 * Keeps the lamp's last poses in two parallel arrays and bends a jointed model along them. Create
 * allocates the arrays and the actor, and Release frees them. Each Update shifts the history by
 * one entry, stores the lamp's present pose in entry 0, then sets every joint from the distance
 * and turn between two neighbouring entries. The trail therefore grows longer with speed and
 * curves where the car turned.
 */
#include "vant/cLensFlear.h"

#include <new>

#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "vant/CarPose.h"
#include "vant/CarState.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Builds a matrix for one axis; the caller picks the axis by passing the Matrix method.
Matrix Rotation(void (Matrix::*rotate)(s32), s32 angle) {
    Matrix m;
    m.Identity();
    (m.*rotate)(angle);
    return m;
}

}  // namespace

cLensFlear::cLensFlear()
    : m_pActor(nullptr),
      m_pCarActor(nullptr),
      m_Bone(-1),
      m_HistoryLen(0),
      m_pMatrices(nullptr),
      m_pAngles(nullptr),
      m_pCarState(nullptr),
      m_bFilled(false) {
    m_AnimTween.Reset();
}

// The car actor and car state are borrowed and are read on every Update, so they must outlive the
// trail's use. Reset comes last because it writes both arrays and reads the new actor's animation
// length.
void cLensFlear::Create(s32 length, Engine::ISceneActor* carActor, s32 bone, cScene3D* scene,
                        Engine::IModelData* model, cCarState* carState) {
    VANT_ASSERT(m_pActor == nullptr, "既にアクターがあります");
    VANT_ASSERT(scene != nullptr && model != nullptr && carActor != nullptr && carState != nullptr, "構築失敗");
    // A trail bends its bones 2..length: it needs at least one entry and enough bones.
    VANT_ASSERT(length >= 1, "構築失敗");
    m_pActor = scene->GetScene()->CreateActor(model);
    VANT_ASSERT(m_pActor != nullptr, "構築失敗");
    // Entry i bends bone i + 1, so a length of 3 bends bones 2 and 3 and needs 4 bones, counting
    // from 0.
    VANT_ASSERT(m_pActor->GetBoneCount() >= length + 1, "構築失敗");
    m_HistoryLen = length;
    m_pMatrices = new (std::nothrow) Matrix[size_t(length)];
    m_pAngles = new (std::nothrow) Vector3D[size_t(length)];
    VANT_ASSERT(m_pMatrices != nullptr && m_pAngles != nullptr, "構築失敗");
    m_pCarState = carState;
    m_pCarActor = carActor;
    m_Bone = bone;
    Reset(Vector3D());
}

// Leaves the actor null and the length 0, so Update and Draw do nothing afterwards and Create's
// first assertion holds again. A repeated call is harmless.
void cLensFlear::Release() {
    delete[] m_pAngles;
    m_pAngles = nullptr;
    delete[] m_pMatrices;
    m_pMatrices = nullptr;
    if (m_pActor != nullptr) {
        m_pActor->Release();
        m_pActor = nullptr;
    }
    m_HistoryLen = 0;
}

void cLensFlear::Reset(Vector3D) {
    for (s32 i = 0; i < m_HistoryLen; ++i) {
        m_pMatrices[i].Identity();
        m_pAngles[i] = Vector3D();
    }
    m_bFilled = false;
    if (m_pActor != nullptr && m_pActor->GetAnimationCount() > 0) {
        const f32 length = m_pActor->GetAnimationLength(0);
        // Value and duration are both the animation's length, so the tween's value is the playing
        // position itself.
        m_AnimTween.Set(kEaseLinear, 0.0f, length, length);
    } else {
        m_AnimTween.Set(kEaseLinear, 0.0f, 0.0f, 0.0f);
    }
}

void cLensFlear::Update(f32 dt, f32 level) {
    if (m_pActor == nullptr) return;
    m_pActor->ResetTransform();
    // Runs from the oldest entry down; going upwards would copy entry 0 into all the others.
    for (s32 i = m_HistoryLen - 1; i >= 1; --i) {
        m_pMatrices[i] = m_pMatrices[i - 1];
        m_pAngles[i] = m_pAngles[i - 1];
    }
    m_pMatrices[0] = m_pCarActor->GetBoneWorldMatrix(m_Bone);
    // The turn yaw is kept in degrees and is converted to the actor's integer angle units before
    // it is subtracted.
    const s32 yaw = m_pCarActor->GetRotationY() - carpose::DegreesToAngle(m_pCarState->m_TurnYaw.GetValue());
    m_pAngles[0] = Vector3D(f32(m_pCarActor->GetRotationX()), f32(yaw), f32(m_pCarActor->GetRotationZ()));
    if (!m_bFilled) {
        // The car stands where it was placed only after the trail was made: the first pose
        // fills the whole history, so the trail does not stretch back to where it was made.
        for (s32 i = 1; i < m_HistoryLen; ++i) {
            m_pMatrices[i] = m_pMatrices[0];
            m_pAngles[i] = m_pAngles[0];
        }
        m_bFilled = true;
    }
    m_pActor->ApplyMatrix(m_pMatrices[0]);
    for (s32 i = 1; i < m_HistoryLen; ++i) {
        // The gap between two frames' lamp positions becomes the joint's length: a car that moved
        // 5 units gives a joint 5 long, a standing one gives 0.
        const f32 len = FastSqrt((m_pMatrices[i].GetTranslation() - m_pMatrices[i - 1].GetTranslation()).LengthSq());
        Matrix& joint = m_pActor->GetBoneLocalMatrix(i + 1);
        joint.Translation(0.0f, 0.0f, -len);
        const Vector3D turn = m_pAngles[i - 1] - m_pAngles[i];
        joint = joint * Rotation(&Matrix::RotationY, s32(turn.y));
        joint = joint * Rotation(&Matrix::RotationX, s32(turn.x));
        joint = joint * Rotation(&Matrix::RotationZ, s32(turn.z));
    }
    m_pActor->SetScale(level, level, level);
    if (m_pActor->GetAnimationCount() > 0) {
        // Level scales the playing speed as well as the size, so at level 0 the animation stands
        // still. At the end it restarts from 0 and any overshoot is dropped.
        m_AnimTween.Update((dt + m_pCarState->m_StepDistance) * level);
        if (m_AnimTween.IsDone()) m_AnimTween.SetElapsed(0.0f);
        m_pActor->SetAnimation(0, m_AnimTween.GetValue());
    }
    m_pActor->UpdateTransform();
}

void cLensFlear::Draw() {
    if (m_pActor != nullptr && m_pCarState != nullptr && m_pCarState->m_SmoothedFactor > 0.0f) m_pActor->Render();
}
