// Anime objects on screen: the per-screen actors, the transform rebuilt for each actor once per
// frame, the 3D draw of one screen and the 2D sprite.
#include <cstddef>
#include <new>

#include "Core/Assert.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "vant/cVant_Mgr.h"

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

// Sprite positions are offsets from this point, the middle of a 1280 by 720 area: a sprite whose
// position and offset are both 0 is centred on (640, 360).
constexpr f32 kScreenCentreX = 640.0f;
constexpr f32 kScreenCentreY = 360.0f;

// Whole degrees of a rotation tween in engine units (65536 per turn).
s32 EngineAngle(const cTween& t) { return s32(t.GetValue()) * 65536 / 360; }

}  // namespace

// The argument only counts when an old array is released first, because ReleaseActors clears
// m_nActorCount. With no old array the size comes from m_nActorCount itself, so a caller must
// store the count there before calling, as SetModel and CreateActors do.
void cGameObj::CreateActorArray(s32 n) {
    if (m_pActors) {
        ReleaseActors();
        m_nActorCount = n;
    }
    VANT_ASSERT(m_nActorCount >= 1, "パラメーターが異常です");
    m_pActors = new (std::nothrow) cActorHolder[size_t(m_nActorCount)];
    VANT_ASSERT(m_pActors != nullptr, "構築失敗");
}

void cGameObj::ReleaseActors() {
    delete[] m_pActors;
    m_pActors = nullptr;
    m_nActorCount = 0;
    m_nModel = -1;
}

// A negative model means no model: existing actors are dropped and nothing is built. Otherwise one
// actor per screen is created from the model data, and actors already built for another model are
// replaced.
void cGameObj::SetModel(s32 model) {
    if (model < 0) {
        if (m_pActors) ReleaseActors();
        return;
    }
    VANT_ASSERT(m_pOwner != nullptr, "パラメーターが異常です");
    if (m_nModel == model && m_pActors) return;  // the actors exist already
    const s32 screens = m_pOwner->GetScreenCount();
    m_nActorCount = screens;
    CreateActorArray(screens);
    // This has to follow CreateActorArray, which may go through ReleaseActors and reset m_nModel
    // to -1.
    m_nModel = model;
    Engine::IModelData* data = m_pAnimeData->GetModel(m_nModel)->m_pModel;
    for (s32 s = 0; s < screens; ++s) {
        VANT_ASSERT(m_pActors[s].Get() == nullptr, "パラメーターが異常です");
        Engine::IWorldScene* scene = m_pOwner->GetScreenScene(s);
        // A screen without a scene gives a null actor, which the next assertion reports just like
        // a failed creation.
        Engine::ISceneActor* actor = scene ? scene->CreateActor(data) : nullptr;
        VANT_ASSERT(actor != nullptr, "アクターが作成できませんでした");
        m_pActors[s].Set(actor);
    }
}

// Works as SetModel does, but with model data handed in by the caller, so there is no model number
// to compare and each call rebuilds the actors.
void cGameObj::CreateActors(Engine::IModelData* model) {
    VANT_ASSERT(m_pOwner != nullptr, "パラメーターが異常です");
    const s32 screens = m_pOwner->GetScreenCount();
    m_nActorCount = screens;
    CreateActorArray(screens);
    // With -1 here, a later SetModel with a valid number cannot take these actors for its own and
    // rebuilds them.
    m_nModel = -1;
    for (s32 s = 0; s < screens; ++s) {
        VANT_ASSERT(m_pActors[s].Get() == nullptr, "パラメーターが異常です");
        Engine::IWorldScene* scene = m_pOwner->GetScreenScene(s);
        Engine::ISceneActor* actor = scene ? scene->CreateActor(model) : nullptr;
        VANT_ASSERT(actor != nullptr, "アクターが作成できませんでした");
        m_pActors[s].Set(actor);
    }
}

Engine::ISceneActor* cGameObj::GetActor(s32 screen) const {
    VANT_ASSERT(m_pActors != nullptr && screen >= 0 && screen < m_nActorCount, "パラメーターが異常です");
    return m_pActors[screen].Get();
}

bool cGameObj::IsActorEmpty(s32 screen) const { return GetActor(screen) == nullptr; }

// A negative m_nScreen means the object appears on every screen; with m_nScreen at 1, only the
// actor at index 1 is posed. Draw3D makes the same tests, so while that state is unchanged it
// skips the actors left unposed here.
void cGameObj::UpdateActors() {
    if (!IsShown() || m_nActorCount == 0 || !m_pActors) return;
    for (s32 s = 0; s < m_nActorCount; ++s) {
        Engine::ISceneActor* actor = m_pActors[s].Get();
        if (!actor || (m_nScreen >= 0 && m_nScreen != s)) continue;
        PoseActor(actor, s);
    }
}

// Rebuilds the transform from a reset one. Bone tweens go in first, then the placement, the
// animation and the parts; the billboard turn comes last because it starts from the position that
// the placement has set. Both ways out end in UpdateTransform.
void cGameObj::PoseActor(Engine::ISceneActor* actor, s32 screen) {
    actor->ResetTransform();
    if (TestFlag(kFlagFront)) {
        // When objects do not follow the camera, a front object keeps the bare reset transform:
        // placement, animation and parts are all skipped.
        if (!m_pOwner || !m_pOwner->IsObjectsFollowCamera()) {
            actor->UpdateTransform();
            return;
        }
        // The eye is written into the object's own motion, so its former position is lost. Only
        // the last branch of PlaceActor reads it; an object on a path, a parent bone or a matrix
        // is still placed by that.
        m_Motion.SetPositionVector(m_pOwner->GetCameraState(screen)->GetEye());
    }
    if (TestFlag(kFlagBoneTweens)) PoseBoneTweens(actor);
    PlaceActor(actor);
    actor->SetAnimation(m_nAnimation, m_AnimTime.GetValue());
    PoseParts(actor);
    if (TestFlag(kFlagBillboard) && m_pOwner) {
        actor->LookAt(actor->GetPosition(), m_pOwner->GetCameraState(0)->GetEye(), actor->GetUpVector());
    }
    actor->UpdateTransform();
}

// Exactly one source places the actor, and the first flag that matches wins: path, parent bone,
// own matrix, local matrix, then plain motion. An object with both the path and the parent bone
// flag therefore ignores its parent.
void cGameObj::PlaceActor(Engine::ISceneActor* actor) {
    // EngineAngle cuts the tween to whole degrees before scaling, so 90.9 degrees gives 90 * 65536
    // / 360 = 16384. These rotations turn in whole-degree steps, unlike those in PoseParts and
    // Draw2D, which keep the fraction.
    auto second = [&] {
        actor->Rotate4(EngineAngle(m_Rot2X));
        actor->Rotate5(EngineAngle(m_Rot2Y));
        actor->Rotate6(EngineAngle(m_Rot2Z));
    };
    auto scale = [&] { actor->SetScale(m_ScaleX.GetValue(), m_ScaleY.GetValue(), m_ScaleZ.GetValue()); };
    if (TestFlag(kFlagPath)) {
        actor->SetTranslation(m_PathTween.GetVector());
        scale();
        // The path supplies the point to face as well as the position, so the rotation tweens and
        // the offset have no part in this branch.
        actor->LookAt(m_PathTween.GetVector(), m_PathTween.GetTargetVector(), Vector3D{0.0f, 1.0f, 0.0f});
    } else if (TestFlag(kFlagParentBone)) {
        VANT_ASSERT(m_pMgr != nullptr, "パラメーターが異常です");
        cGameObj* parent = m_pMgr->GetObject(m_nParent);
        // The parent must be in use, which GetObject asserts, and must own an actor for screen 0,
        // because its bone matrix is read from that actor whichever screen is being posed.
        VANT_ASSERT(parent->m_pActors != nullptr && parent->GetActor(0) != nullptr, "パラメーターが異常です");
        actor->ApplyMatrix(parent->GetActor(0)->GetBoneWorldMatrix(m_nParentBone));
        scale();
        actor->SetTranslation2(m_Offset.GetPosition());
        second();
    } else if (TestFlag(kFlagOwnMatrix)) {
        actor->ApplyMatrix(m_Matrix);
        scale();
        actor->SetTranslation2(m_Offset.GetPosition());
        second();
    } else if (TestFlag(kFlagLocalMatrix)) {
        // The matrix is the whole placement here: scale, offset and rotation tweens are left out.
        actor->ApplyMatrix(m_LocalMatrix);
    } else {
        actor->SetTranslation(m_Motion.GetPosition());
        scale();
        actor->SetTranslation2(m_Offset.GetPosition());
        actor->Rotate1(EngineAngle(m_RotX));
        actor->Rotate2(EngineAngle(m_RotY));
        actor->Rotate3(EngineAngle(m_RotZ));
        second();
    }
}

// The tween index is also the bone index, so tween j shifts bone j on top of the local matrix
// already there.
void cGameObj::PoseBoneTweens(Engine::ISceneActor* actor) {
    for (s32 j = 0; j < m_nBoneTweenCount; ++j) {
        const cTween3& t = m_pBoneTweens[j];
        Matrix& local = actor->GetBoneLocalMatrix(j);
        local = local * Matrix::GetTranslation(t.GetX(), t.GetY(), t.GetZ());
    }
}

// Channels 0 to 2 are rotations in degrees and 3 to 5 are shifts along x, y and z, multiplied onto
// the bone's local matrix. Matrix products depend on their order, so swapping the rotation lines
// changes the pose.
void cGameObj::PoseParts(Engine::ISceneActor* actor) {
    for (s32 i = 0; i < m_nPartCount; ++i) {
        cGameObjPart& part = m_pParts[i];
        Matrix& m = actor->GetBoneLocalMatrix(part.m_nBone);
        f32 v[cGameObjPart::kChannelCount];
        for (s32 k = 0; k < cGameObjPart::kChannelCount; ++k) v[k] = part.GetChannelValue(k);
        // The x angle is negated, the other two are not: 90 in channel 0 gives -16384, while 90 in
        // channel 1 gives 16384. Scaling comes before the cut to an integer, so 1.5 degrees on y
        // becomes 273 and not 182.
        m = m * Matrix::GetRotationX(s32(-v[0] * 65536.0f / 360.0f));
        m = m * Matrix::GetRotationY(s32(v[1] * 65536.0f / 360.0f));
        m = m * Matrix::GetRotationZ(s32(v[2] * 65536.0f / 360.0f));
        m = m * Matrix::GetTranslation(v[3], 0.0f, 0.0f);
        m = m * Matrix::GetTranslation(0.0f, v[4], 0.0f);
        m = m * Matrix::GetTranslation(0.0f, 0.0f, v[5]);
        if (part.TestFlag(cGameObjPart::kFlagOption)) {
            // These options are set on the actor with fixed indices, not on the part's bone.
            actor->SetActorOptionA(0);
            actor->SetActorOptionB(0, 0, Engine::Math::Vector2D(part.m_Option[0].GetValue(), part.m_Option[1].GetValue()));
        }
    }
}

// A hidden object, or one without actors, returns before the screen number is checked, so the
// assertion only concerns objects that could be drawn.
void cGameObj::Draw3D(Engine::IRenderer* renderer, s32 screen) {
    if (!IsShown() || m_nActorCount == 0 || !m_pActors) return;
    VANT_ASSERT(screen >= 0 && screen < m_nActorCount, "スクリーン番号が異常です");
    Engine::ISceneActor* actor = m_pActors[screen].Get();
    if (!actor || (m_nScreen >= 0 && m_nScreen != screen)) return;
    renderer->SetBlendMode(m_nBlend);
    renderer->SetRenderStateA(0);
    actor->Render();
}

void cGameObj::Draw2D(Engine::IRenderer* renderer) {
    if (!IsSpriteShown()) return;
    const SPRITE_INFO* sprite = m_pAnimeData->GetSprite(m_nSprite);
    Engine::ITexture* texture = cResRequest::Loaded(*m_pAnimeData->GetTextureSlot(sprite->m_nTexture));
    if (!texture) return;  // still loading
    f32 w = m_ScaleX.GetValue() * sprite->m_fW;
    const f32 h = m_ScaleY.GetValue() * sprite->m_fH;
    // Mirroring relies on the negative width also moving the origin. With a width of 100 centred
    // on 640, the plain rectangle starts at 590 and runs 100 to the right; the mirrored one starts
    // at 690 and runs 100 to the left, covering the same pixels.
    if (TestFlag(kFlagSpriteMirror)) w = -w;
    const Engine::Rect2D<f32> dst(kScreenCentreX + m_Motion.m_Position.x + m_Offset.m_Position.x - w / 2.0f,
                          kScreenCentreY + m_Motion.m_Position.y + m_Offset.m_Position.y - h / 2.0f, w, h);
    const Engine::Rect2D<f32> src(sprite->m_fX, sprite->m_fY, sprite->m_fW, sprite->m_fH);
    // Scaled before the cut to an integer, so half a degree still turns the sprite by 91 units.
    const s32 angle = s32(m_Angle.GetValue() * 65536.0f / 360.0f);
    renderer->SetBlendMode(m_nBlend);
    const cArgbColor color = m_Color.GetColor();
    if (TestFlag(kFlagSpriteEx)) {
        renderer->DrawSpriteEx(dst, color, src, texture, angle, cPointF(0.0f, 0.0f));
    } else {
        renderer->DrawSprite(dst, color, src, texture, angle, cPointF(0.0f, 0.0f));
    }
}
