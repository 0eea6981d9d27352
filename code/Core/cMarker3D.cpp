/*
 * Computes four triangles around a centre from the frame counter and writes them into primitive
 * buffers. The outer class owns the body, which Create makes; until then its Update, Draw and
 * SetTexRect do nothing, while SetPosition is remembered and handed to the body at the next
 * Update. Each body update first sets the shared pulse, turn and pivot and the arms' own angles
 * and scales, then places the arms one by one from them. Release frees the engine objects but
 * keeps the body, so Create can fill it again.
 */
#include "Core/cMarker3D.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"

namespace {

constexpr s32 kUnitsPerDegree360 = 65536;
constexpr f32 kArmLength = 0.5f;
constexpr f32 kArmHalfWidth = 0.25f;
// Start values only: the first Update overwrites all four angles.
const f32 kDefaultArmAngle[cMarker3DBody::kArmCount] = {-45.0f, 45.0f, 135.0f, 225.0f};

// A full turn is 65536 units, so 45 degrees become 8192 and -45 become -8192; the fraction is cut
// off.
s32 DegreesToUnits(f32 degrees) { return s32(degrees * f32(kUnitsPerDegree360) / 360.0f); }

Engine::IRenderer* RequireRenderer() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetRenderer() != nullptr, "ポインタがNULLです");
    return app->GetRenderer();
}

}  // namespace

// ---- cMarker3DBody ----

cMarker3DBody::cMarker3DBody()
    : m_TexRect(0.0f, 0.0f, 1.0f, 1.0f),
      m_vPivot(0.5f, 0.5f),
      m_vPosition(),
      m_fPulse(0.5f),
      m_fTurn(0.0f),
      m_fArmAngle{},
      m_fArmScale{},
      m_nArmMode{} {
    // The pointers must be null before anything else runs, because Init and Release tell by them
    // which arms hold engine objects.
    for (s32 i = 0; i < kArmCount; ++i) {
        Arm& arm = m_Arm[i];
        arm.m_pBuffer = nullptr;
        arm.m_pActor = nullptr;
        for (s32 v = 0; v < 3; ++v) {
            arm.m_vPos[v] = Engine::Math::Vector3D();
            arm.m_Color[v] = cArgbColor(255, 255, 255, 255);
            arm.m_vTex[v] = Engine::Math::Vector2D();
        }
        m_fArmAngle[i] = kDefaultArmAngle[i];
        m_fArmScale[i] = 1.0f;
    }
}

cMarker3DBody::~cMarker3DBody() { Release(); }

void cMarker3DBody::Init(Engine::IRenderer* renderer) {
    for (Arm& arm : m_Arm) {
        if (!arm.m_pBuffer) arm.m_pBuffer = renderer->CreatePrimitiveBuffer(3, 3, 12, 0, 0);
    }
}

// With 65536 units to a turn, the fast wave repeats every 256 frames and the slow one every 512.
// The pulse radius thus stays within 0.45 to 0.55 and the shared turn within 10 degrees either
// way.
void cMarker3DBody::Update(u32 frame) {
    const s32 t = s32(frame);
    const f32 fast = Engine::Math::Sin(t * 256);
    const f32 slow = Engine::Math::Sin(t * 128);
    m_fPulse = 0.5f + 0.05f * fast;
    m_fTurn = 10.0f * slow;
    // Arms 0 and 1 swing twice over, since PlaceArm adds the shared turn to their own swing: at
    // the slow wave's peak arm 0 stands at -45 + 10 + 10 = -25 degrees, while arm 2 only reaches
    // 100.
    m_fArmAngle[0] = -45.0f + 10.0f * slow;
    m_fArmAngle[1] = 45.0f + 10.0f * slow;
    m_fArmAngle[2] = 90.0f;
    m_fArmAngle[3] = 270.0f;
    m_nArmMode[2] |= kArmFlat;
    m_nArmMode[3] |= kArmFlat;
    m_fArmScale[0] = 1.0f + 0.125f * fast;
    m_fArmScale[1] = 1.0f + 0.125f * fast;
    // Moving the pivot slides the tip's texture coordinate up and down between 0.375 and 0.625 of
    // the rectangle's height.
    m_vPivot.y = 0.5f + 0.125f * fast;

    const s32 turn = DegreesToUnits(m_fTurn);
    for (s32 i = 0; i < kArmCount; ++i) {
        PlaceArm(i, turn);
    }
}

// Corner 0 is the arm's tip at the pulse radius, corners 1 and 2 its base further out (or,
// for an outward arm, further in). A flat arm is half as wide. The tip takes the pivot of
// the texture rectangle, the base its two lower corners.
void cMarker3DBody::PlaceArm(s32 i, s32 turn) {
    Arm& arm = m_Arm[i];
    const s32 angle = DegreesToUnits(m_fArmAngle[i]) + turn;
    const Engine::Math::Vector3D dir(Engine::Math::Cos(angle), Engine::Math::Sin(angle), 0.0f);
    // The direction turned by 90 degrees in the xy plane; the corners all keep the z of the
    // marker's position.
    const Engine::Math::Vector3D side(-dir.y, dir.x, 0.0f);
    const f32 scale = m_fArmScale[i];
    const f32 length = ((m_nArmMode[i] & kArmOutward) ? -kArmLength : kArmLength) * scale;
    const f32 halfWidth = ((m_nArmMode[i] & kArmFlat) ? kArmHalfWidth * 0.5f : kArmHalfWidth) * scale;

    // At angle 0, pulse 0.5, scale 1 and position 0 the tip is (0.5, 0) and the base corners are
    // (1, 0.25) and (1, -0.25), or 0.125 either side for a flat arm.
    const Engine::Math::Vector3D tip = m_vPosition + dir * m_fPulse;
    const Engine::Math::Vector3D base = tip + dir * length;
    arm.m_vPos[0] = tip;
    arm.m_vPos[1] = base + side * halfWidth;
    arm.m_vPos[2] = base - side * halfWidth;

    const f32 bottom = m_TexRect.y + m_TexRect.h;
    arm.m_vTex[0] =
        Engine::Math::Vector2D(m_TexRect.x + m_vPivot.x * m_TexRect.w, m_TexRect.y + m_vPivot.y * m_TexRect.h);
    arm.m_vTex[1] = Engine::Math::Vector2D(m_TexRect.x, bottom);
    arm.m_vTex[2] = Engine::Math::Vector2D(m_TexRect.x + m_TexRect.w, bottom);

    // After a Release the corners are still computed, but there is no buffer to take them until
    // Init runs again.
    if (arm.m_pBuffer) {
        static const u16 kIndices[3] = {0, 1, 2};
        arm.m_pBuffer->Fill(kIndices, arm.m_vPos, arm.m_vTex);
        arm.m_pBuffer->Commit();
    }
}

void cMarker3DBody::Draw() {
    for (Arm& arm : m_Arm) {
        if (arm.m_pActor) arm.m_pActor->Render();
    }
}

// Each pointer is nulled once released, so a repeated call, such as the one from the destructor,
// finds nothing left to free.
void cMarker3DBody::Release() {
    for (Arm& arm : m_Arm) {
        if (arm.m_pActor) {
            arm.m_pActor->Release();
            arm.m_pActor = nullptr;
        }
        if (arm.m_pBuffer) {
            arm.m_pBuffer->Release();
            arm.m_pBuffer = nullptr;
        }
    }
}

// ---- cMarker3D ----

cMarker3D::cMarker3D(void* owner) : m_pOwner(owner), m_pBody(nullptr), m_pTexture(nullptr), m_vPosition() {}

cMarker3D::~cMarker3D() {
    Release();
    delete m_pBody;
    m_pBody = nullptr;
}

// May be called again: the body is kept, the texture replaced and missing buffers are made anew.
// Init has to come before Update, or the first geometry would find no buffers to go into.
void cMarker3D::Create(Engine::ITexture* texture, u8) {
    if (!m_pBody) {
        m_pBody = new (std::nothrow) cMarker3DBody();
        VANT_ASSERT(m_pBody != nullptr, "構築失敗");
    }
    m_pTexture = texture;
    m_pBody->Init(RequireRenderer());
    Update();
}

void cMarker3D::SetPosition(f32 x, f32 y, f32 z) { m_vPosition = Engine::Math::Vector3D(x, y, z); }

// Without a body the rectangle is dropped, not remembered, so call this after Create; the buffers
// show it from the next Update.
void cMarker3D::SetTexRect(f32 x, f32 y, f32 w, f32 h) {
    if (m_pBody) m_pBody->SetTexRect(x, y, w, h);
}

// The shape depends on the frame count and not on the number of calls, so a second call in the
// same frame gives the same triangles.
void cMarker3D::Update() {
    if (!m_pBody) return;
    Engine::ICore* core = cGlobalAccess::GetCore();
    VANT_ASSERT(core != nullptr, "ポインタがNULLです");
    m_pBody->SetPosition(m_vPosition);
    m_pBody->Update(core->GetFrameCount());
}

void cMarker3D::Draw() {
    if (!m_pBody) return;
    RequireRenderer()->SetTexture(0, m_pTexture);
    m_pBody->Draw();
}

void cMarker3D::Release() {
    if (m_pBody) m_pBody->Release();
}
