/*
 * Simulates falling flakes around a moving centre and shows each through an actor of its own.
 * cSnow owns the particle array: Init scatters it, and Update lets the flakes fall and recycles
 * those that leave the range. A cSnowFlake holds only an index and a borrowed cSnow, and copies
 * that particle's position and size to its actor, so cSnow has to outlive its flakes. Each frame's
 * order is therefore cSnow::Update, cSnowFlake::Update, then Draw.
 */
#include "Core/cSnow.h"

#include <cmath>
#include <new>

#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Tween.h"

namespace {

constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kFallLimit = 10.0f;
constexpr f32 kDriftLimit = 80.0f;

// Radians to engine angle units (65536 a turn), truncated.
s32 ToAngle(f32 radians) { return s32(radians * 65536.0f / kTwoPi); }

}  // namespace

// A negative count is stored as 0; the array then stays null and every loop over the flakes does
// nothing.
cSnow::cSnow(cGlobalAccess* access, s32 count, Engine::IModelData* model)
    : m_pGlobalAccess(access), m_pModel(model), m_nCount(count > 0 ? count : 0), m_pFlakes(nullptr) {
    if (m_nCount > 0) {
        m_pFlakes = new (std::nothrow) cSnowParticle[size_t(m_nCount)];
        VANT_ASSERT(m_pFlakes != nullptr, "構築失敗");
    }
    for (s32 i = 0; i < m_nCount; ++i) {
        m_pFlakes[i].m_fSize = 0.0f;
        m_pFlakes[i].m_vVelocity = Engine::Math::Vector3D();
        m_pFlakes[i].m_vPosition = Engine::Math::Vector3D();
    }
}

cSnow::~cSnow() {
    delete[] m_pFlakes;
    m_pFlakes = nullptr;
}

void cSnow::Init(const Engine::Math::Vector3D& centre) {
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    for (s32 i = 0; i < m_nCount; ++i) {
        cSnowParticle& flake = m_pFlakes[i];
        flake.m_fSize = random->GetFloat(0.1f, 0.8f);
        // Update multiplies this by the size, so a flake falls between 0.1 * 0.1 = 0.01 and 0.5 *
        // 0.8 = 0.4 per call.
        flake.m_vVelocity = Engine::Math::Vector3D(0.0f, random->GetFloat(-0.1f, -0.5f), 0.0f);
        // Separate statements fix the order of the random draws; as constructor arguments their
        // order would be up to the compiler.
        const f32 x = random->GetFloat(-25.0f, 25.0f);
        const f32 y = random->GetFloat(3.0f, 10.0f);
        const f32 z = random->GetFloat(1.0f, 100.0f);
        flake.m_vPosition = centre + Engine::Math::Vector3D(x, y, z);
    }
}

void cSnow::Update(const Engine::Math::Vector3D& centre, const Engine::Math::Vector3D&,
                   const Engine::Math::Vector3D& heading) {
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    const f32 s = std::sin(heading.x);
    const f32 k = std::cos(heading.x);
    for (s32 i = 0; i < m_nCount; ++i) {
        cSnowParticle& flake = m_pFlakes[i];
        flake.m_vPosition += flake.m_vVelocity * flake.m_fSize;
        const f32 d = FastSqrt((flake.m_vPosition - centre).LengthSq());
        // Exactly 10 below counts as too low, exactly 80 away does not yet count as too far.
        if (flake.m_vPosition.y <= centre.y - kFallLimit || d > kDriftLimit) {
            // A box 25 to each side and 100 deep ahead of the camera's heading.
            const f32 x = random->GetFloat(s - 25.0f * k, 100.0f * s + 25.0f * k);
            // The lowest new height, -3, lies above the limit of -10, so a recycled flake has room
            // to fall. Its size and speed stay as they were.
            const f32 y = random->GetFloat(-3.0f, 10.0f);
            // At heading 0 (s 0, k 1) x runs from -25 to 25 and z from 1 to 100; at a quarter turn
            // (s 1, k 0) the two ranges change places.
            const f32 z = random->GetFloat(k - 25.0f * s, 100.0f * k + 25.0f * s);
            flake.m_vPosition = centre + Engine::Math::Vector3D(x, y, z);
        }
    }
}

cSnowParticle* cSnow::Get(s32 index) {
    VANT_ASSERT(index >= 0 && index < m_nCount, "パラーメーターが異常です");
    return &m_pFlakes[index];
}

// ---- one flake's actor ----

void cSnowFlake::Clear() {
    m_nIndex = 0;
    m_pSnow = nullptr;
    m_pActor = nullptr;
}

void cSnowFlake::Create(Engine::IWorldScene* scene, s32 index, cSnow* snow) {
    m_nIndex = index;
    m_pSnow = snow;
    // A missing scene or snow ends in the same assertion as a failed actor.
    m_pActor = (scene && snow) ? scene->CreateActor(snow->GetModel()) : nullptr;
    VANT_ASSERT(m_pActor != nullptr, "アクターが存在しません");
}

void cSnowFlake::Update(const Engine::Math::Vector3D& camera, const Engine::Math::Vector3D&, bool face) {
    if (!m_pActor || !m_pSnow) {
        return;
    }
    const cSnowParticle* flake = m_pSnow->Get(m_nIndex);
    m_pActor->ResetTransform();
    m_pActor->SetTranslation(flake->m_vPosition);
    m_pActor->SetScale(flake->m_fSize, flake->m_fSize, flake->m_fSize);
    if (face) {
        const Engine::Math::Vector3D d = camera - flake->m_vPosition;
        f32 yaw = 0.0f;
        f32 pitch = 0.0f;
        if (d.x != 0.0f || d.z != 0.0f) {
            // Measured from +z toward +x: a camera at d (0, 0, 5) gives 0, one at (5, 0, 0) gives
            // a quarter turn, 16384 units.
            yaw = kHalfPi - std::atan2(d.z, d.x);
        }
        if (d.y != 0.0f || d.z != 0.0f) {
            // h is the horizontal distance to the camera. With h 5 and d.y 5, atan2(5, -5) is
            // three eighths of a turn, so the pitch is minus one eighth, -8192 units; at equal
            // height it is 0.
            const f32 h = std::cos(yaw) * d.z + std::sin(yaw) * d.x;
            pitch = kHalfPi - std::atan2(h, -d.y);
        }
        m_pActor->Rotate2(ToAngle(yaw));
        m_pActor->Rotate4(ToAngle(pitch));
    }
    m_pActor->UpdateTransform();
}

void cSnowFlake::Draw() {
    if (m_pActor) {
        m_pActor->Render();
    }
}

void cSnowFlake::Release() {
    if (m_pActor) {
        m_pActor->Release();
    }
    // Clearing the pointers makes a second Release harmless and lets Update and Draw return
    // without doing anything.
    Clear();
}
