// A bendable rail section. The actor is never turned as a whole: its heading, pitch and bank
// come from the start rotation on the first joint, its curve from the bend shared out over the
// joints after it (each later joint turns by bend / joint count, so the chain turns by
// (n - 1) / n of the bend in all). Rotations are multiplied onto the right of a bone's local
// matrix, x first, then z, then y.
#include "vant/cBoneObj.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "Tween.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

using Assert::kBadParameter;
const char kNoBoneIndex[] = "モデル内に存在しないインデックスです";
const char kMatrixOverflow[] = "マトリクス数オーバー";
const char kError[] = "エラー";
constexpr f64 kBoneObjHalfPi = 1.5707963705062866;
constexpr f32 kNearRange = 356.0f;

// Only an exact zero length counts as zero; there is no tolerance, so a tiny bend is still
// applied.
bool IsZero(const Vector3D& v) { return v.LengthSq() <= 0.0f; }

// A bone name made from a format such as "J%02d".
struct cBoneName {
    char m_szText[16];
    // Text longer than 15 characters is cut to fit the buffer and stays terminated.
    cBoneName(const char* format, s32 n) { std::snprintf(m_szText, sizeof m_szText, format, n); }
    operator const char*() const { return m_szText; }
};

// local × RotationX (x) × RotationZ (z) × RotationY (y), each where `active` has a component.
void TurnXZY(Matrix& local, const Vector3D& degrees, const Vector3D& active) {
    // The tests look at `active`, not at the angle itself, so a caller can pass one joint's share
    // as the angle and the whole bend as the mask. A component that is zero in the mask costs no
    // matrix product.
    if (active.x != 0.0f) local = local * Matrix::GetRotationX(DegreesToEngineAngle(degrees.x));
    if (active.z != 0.0f) local = local * Matrix::GetRotationZ(DegreesToEngineAngle(degrees.z));
    if (active.y != 0.0f) local = local * Matrix::GetRotationY(DegreesToEngineAngle(degrees.y));
}

f32 FastDistance(const Vector3D& a, const Vector3D& b) { return FastSqrt((a - b).LengthSq()); }

}  // namespace

// A full turn is 65536 units, so 90 degrees gives 16384 and -90 gives -16384. The cast drops the
// fraction toward zero.
s32 DegreesToEngineAngle(f32 degrees) { return s32(degrees * 65536.0f / 360.0f); }

// ---- pieces ----

void cBoneSubActor::Clear() {
    // Only forgets the pointers. A piece that owns an actor or a matrix buffer must go through
    // Release first, or both are lost.
    m_pModel = nullptr;
    m_pActor = nullptr;
    m_vFrom = Vector3D();
    m_vTo = Vector3D();
    m_nFlags = 0;
    m_nFirstJoint = 0;
    m_nJointCount = 0;
    m_pJointMatrices = nullptr;
}

void cBoneSubActor::Release() {
    if (m_pActor) {
        m_pActor->Release();
        m_pActor = nullptr;
    }
    delete[] m_pJointMatrices;
    m_pJointMatrices = nullptr;
    m_nJointCount = 0;
}

void cBoneSubActor::SetJointCount(u8 joints) {
    // Zero keeps the earlier count and buffer as they are.
    if (joints == 0) {
        return;
    }
    // The buffer is replaced when the count rises above the last one set, and its old contents are
    // not carried over. A lower count reuses it: going from 8 to 4 keeps the eight matrices, and a
    // later 8 allocates again because only the current count is remembered.
    if (joints > m_nJointCount || m_pJointMatrices == nullptr) {
        delete[] m_pJointMatrices;
        m_pJointMatrices = new (std::nothrow) Matrix[joints];
        VANT_ASSERT(m_pJointMatrices != nullptr, "構築失敗");
    }
    m_nJointCount = joints;
}

// ---- life ----

cBoneObj::cBoneObj()
    : m_nFirstJoint(1), m_nJointCount(4), m_nTailBones(2), m_fChainLength(25.0f), m_fLengthScale(0.0f),
      m_pModel(nullptr), m_pActor(nullptr), m_nSubActorCapacity(0), m_nSubActorCount(0), m_pSubActors(nullptr),
      m_nSpanCount(0), m_nCompanionIndex(-1), m_bFree(true), m_nState(0), m_nRailIndex(-1), m_pRail(nullptr) {}

cBoneObj::~cBoneObj() {
    // Actors are released while the piece array still exists, since the array holds the pointers
    // to them.
    ReleaseActor();
    ReleaseSubActors();
    DeleteSubActors();
}

void cBoneObj::ReleaseActor() {
    if (m_pActor) {
        m_pActor->Release();
        m_pActor = nullptr;
    }
}

void cBoneObj::ReleaseSubActors() {
    VANT_ASSERT(m_nSubActorCapacity <= kSubActorLimit, kError);
    // Runs over the capacity, not the count in use: after a set-up with fewer pieces, the ones
    // past the count can still own actors.
    for (s32 i = 0; m_pSubActors && i < m_nSubActorCapacity; ++i) {
        m_pSubActors[i].Release();
    }
}

void cBoneObj::DeleteSubActors() {
    delete[] m_pSubActors;
    m_pSubActors = nullptr;
}

void cBoneObj::ApplyHiddenMesh(const cRailData* rail, const cMapModelData* record) {
    if (rail == nullptr || record == nullptr) {
        return;
    }
    // Every set-up decides the hidden mesh again: a reused actor keeps what the rail before it
    // needed otherwise.
    const s32 meshes = m_pActor->GetMeshCount();
    const s32 hidden = record->m_nHiddenMesh;
    if (rail->m_nFlags & kRailHideMesh) {
        // With the flag set the record must name a real mesh. Without it, an index outside the
        // model, such as -1, just means there is no mesh to show again.
        VANT_ASSERT(hidden >= 0 && hidden < meshes, kBadParameter);
        m_pActor->SetMeshVisible(hidden, false);
    } else if (hidden >= 0 && hidden < meshes) {
        m_pActor->SetMeshVisible(hidden, true);
    }
}

void cBoneObj::Setup(s32 railIndex, cRailData* rail, cMapModelData* modelRecord, cScene3D* view,
                     Engine::IModelData* model, Matrix start, Vector3D rotation, Vector3D bend, f32 lengthScale,
                     u8 lineSets, u8 hasCompanion, s32 expectedFirstJoint, s32 jointCount, s32 tailBones,
                     s32 decorCount, Matrix* decorMatrices) {
    // A section in use cannot be set up over; m_bFree must be true on entry and is cleared further
    // down.
    VANT_ASSERT(m_bFree, "有効なレールに上書きしようとしました");
    m_pRail = rail;
    // The actor is rebuilt only when the model changes. With the same model it is reused, so
    // whatever the previous rail left on it has to be set again below.
    if (model != m_pModel) {
        ReleaseActor();
        VANT_ASSERT(model != nullptr, "モデルが存在しません");
        m_pModel = model;
        m_pActor = view->GetScene()->CreateActor(model);
        if (m_pActor) {
            m_pActor->ResetTransform();
            m_pActor->UpdateTransform();
        }
    }
    VANT_ASSERT(m_pActor != nullptr, "アクターが存在しません");
    VANT_ASSERT(m_pActor->GetMeshCount() != 0, "ポリゴンがありません");
    ApplyHiddenMesh(rail, modelRecord);
    m_pActor->SetCreateOption(0);

    // Pieces: the wires of every lane span by span, the gantries, then the companion.
    m_nSpanCount = 1;
    m_nCompanionIndex = -1;
    if (lineSets != 0) {
        // Bones L002, L003 and so on must be numbered without a gap, as the count stops at the
        // first one missing. With L002 and L003 present there are 3 spans, so 4 line sets become
        // 12 pieces.
        for (s32 i = 2; i < kLineBoneLimit && m_pActor->FindBone(cBoneName("L%03d", i)) >= 0; ++i) {
            ++m_nSpanCount;
        }
        lineSets = u8(lineSets * m_nSpanCount);
    }
    if (hasCompanion != 0) {
        // The companion takes the slot after the line pieces: with 12 of them its index is 12 and
        // the total becomes 13.
        m_nCompanionIndex = lineSets;
        lineSets = u8(lineSets + 1);
    }
    VANT_ASSERT(lineSets <= kSubActorLimit, kError);

    // Clearing the state drops the captured flag, so the next UpdateBones builds the pose from the
    // new rotation and bend instead of restoring the previous rail's matrices.
    m_nState = 0;
    // Must be cleared before CaptureJoints, which returns at once while the section is free, as
    // UpdateBones does.
    m_bFree = false;
    m_nRailIndex = railIndex;
    m_mtxBase = start;
    m_vPosition = m_mtxBase.GetTranslation();
    m_vRotation = rotation;
    m_vBend = bend;

    VANT_ASSERT(m_pActor->FindBone("J00") == expectedFirstJoint, "インデックスがずれています");
    m_nFirstJoint = expectedFirstJoint;
    m_nJointCount = jointCount;
    m_nTailBones = tailBones;
    m_fLengthScale = lengthScale;

    const s32 bones = m_pActor->GetBoneCount();
    if (bones < 4) {
        // Nothing to bend and nothing to hang: the section is only moved.
        m_nJointCount = bones;
        m_nSubActorCount = 0;
        return;
    }
    // A model without decorations bends on every bone but the root and two tail bones; the
    // course build (decoration count -1) and decorated models keep their record's count.
    if (m_nJointCount < bones - 3) {
        m_nJointCount = bones - 3;
    }
    if (decorCount != 0) {
        m_nJointCount = jointCount;
    }

    // Pieces are rebuilt only when more are needed than were ever allocated. Otherwise the array
    // stays and just the count in use changes, which lets pieces keep their actors between rails.
    if (m_nSubActorCapacity < lineSets) {
        CreateSubActors(lineSets);
    } else {
        m_nSubActorCount = lineSets;
    }
    CaptureJoints();
    // Measured on this section's own pose (the actor may still stand as the last rail it showed).
    MeasureChain();

    // The world matrices read here depend on the pose that CaptureJoints has just applied, so this
    // must stay after it. Decoration bones are looked up by number from N00, and a missing one
    // stops the game.
    if (decorMatrices != nullptr && decorCount >= 1 && decorCount <= kDecorMax) {
        for (s32 i = 0; i < decorCount; ++i) {
            const s32 bone = m_pActor->FindBone(cBoneName("N%02d", i));
            VANT_ASSERT(bone >= 0, kError);
            decorMatrices[i] = m_pActor->GetBoneWorldMatrix(bone);
        }
    }
}

void cBoneObj::MeasureChain() {
    const Vector3D first = m_pActor->GetBoneWorldMatrix(m_nFirstJoint).GetTranslation();
    // This is the straight distance between the first and last joint, not the length along the
    // curve. With first joint 1 and 17 joints it compares bones 1 and 17.
    const Vector3D last = m_pActor->GetBoneWorldMatrix(m_nFirstJoint + m_nJointCount - 1).GetTranslation();
    m_fChainLength = FastDistance(last, first);
}

void cBoneObj::CaptureJoints() {
    if (m_bFree) {
        return;
    }
    // Right after Setup the captured flag is clear, so this computes the pose from rotation, scale
    // and bend; the loop then stores the resulting local matrices.
    UpdateBones();
    const s32 last = m_nFirstJoint + m_nJointCount - 1;
    // Storage is indexed by bone number and starts at bone 0, so bones ahead of the chain are kept
    // too: first joint 1 with 17 joints fills entries 0 to 17.
    for (s32 k = 0; k <= last; ++k) {
        VANT_ASSERT(k < kCapturedBones, kMatrixOverflow);
        m_mtxJoints[k] = m_pActor->GetBoneLocalMatrix(k);
    }
    // Set only once the matrices are stored, because from then on UpdateBones reads them instead
    // of computing the turns.
    m_nState |= kStateCaptured;
}

// ---- pieces ----

void cBoneObj::CreateSubActors(u8 n) {
    VANT_ASSERT(n <= kSubActorLimit, kError);
    // The old actors go first, then their array. With n at zero the array pointer stays null, and
    // RequireSubActor rejects any index.
    ReleaseSubActors();
    DeleteSubActors();
    m_nSubActorCapacity = n;
    m_nSubActorCount = n;
    if (n > 0) {
        m_pSubActors = new (std::nothrow) cBoneSubActor[n];
        VANT_ASSERT(m_pSubActors != nullptr, "構築失敗");
    }
}

cBoneSubActor* cBoneObj::RequireSubActor(s32 i) {
    // Both limits are tested because a reused array may be larger than the number of pieces in
    // use.
    VANT_ASSERT(m_pSubActors != nullptr && i >= 0 && i < m_nSubActorCapacity && i < m_nSubActorCount, kBadParameter);
    return &m_pSubActors[i];
}

const cBoneSubActor* cBoneObj::GetSubActorRecord(s32 i) const { return const_cast<cBoneObj*>(this)->RequireSubActor(i); }

Engine::ISceneActor* cBoneObj::GetSubActor(s32 i) { return RequireSubActor(i)->m_pActor; }

void cBoneObj::SetSubActorModel(s32 i, cScene3D* view, Engine::IModelData* model) {
    cBoneSubActor* piece = RequireSubActor(i);
    if (piece->m_pModel != model) {
        if (piece->m_pActor) {
            piece->m_pActor->Release();
            piece->m_pActor = nullptr;
        }
        piece->m_pModel = model;
        piece->m_pActor = view->GetScene()->CreateActor(model);
    }
    VANT_ASSERT(piece->m_pActor != nullptr, "アクター構築失敗");
}

void cBoneObj::SetSubActorBones(s32 i, const char* boneA, const char* boneB, u8 flags) {
    const s32 a = m_pActor->FindBone(boneA);
    VANT_ASSERT(a >= 0, kNoBoneIndex);
    cBoneSubActor* piece = RequireSubActor(i);
    // The ends are read from the section's current world matrices, so the section must already be
    // posed. They are stored as positions and are not looked up again when the piece is posed
    // later.
    piece->m_vFrom = m_pActor->GetBoneWorldMatrix(a).GetTranslation();
    const s32 b = m_pActor->FindBone(boneB);
    VANT_ASSERT(b >= 0, kNoBoneIndex);
    piece->m_vTo = m_pActor->GetBoneWorldMatrix(b).GetTranslation();
    piece->m_nFlags = flags;
    if (flags & cBoneSubActor::kFlagLevel) {
        // A level piece takes the height of its start: from (0, 10, 0) to (0, 13, 20) becomes an
        // end of (0, 10, 20).
        piece->m_vTo.y = piece->m_vFrom.y;
    }
    PoseSubActor(i);
}

void cBoneObj::SetupCompanion(cScene3D* view, Engine::IModelData* model, u8 joints) {
    const s32 index = m_nCompanionIndex;
    VANT_ASSERT(m_pSubActors != nullptr && index >= 0 && index < m_nSubActorCapacity && index < m_nSubActorCount,
                kBadParameter);
    cBoneSubActor* piece = &m_pSubActors[index];
    if (piece->m_pModel != model) {
        piece->m_pModel = model;
        if (piece->m_pActor) {
            piece->m_pActor->Release();
            piece->m_pActor = nullptr;
        }
        piece->m_pActor = view->GetScene()->CreateActor(model);
    }
    VANT_ASSERT(piece->m_pActor != nullptr, "アクター構築失敗");
    // Assigning the flags afresh also drops the captured flag, so a reused companion is bent again
    // for the new rail.
    piece->m_nFlags = cBoneSubActor::kFlagLevel;
    piece->m_vFrom = m_pActor->GetBoneWorldMatrix(0).GetTranslation();
    piece->SetJointCount(joints);
    // Without joints the companion is one rigid piece aimed from the root bone to the joint
    // numbered by the joint count, for example J17 for 17 joints. With joints it follows the bend
    // on its own chain.
    if (joints == 0) {
        const s32 end = m_pActor->FindBone(cBoneName("J%02d", m_nJointCount));
        VANT_ASSERT(end >= 0, kNoBoneIndex);
        piece->m_vTo = m_pActor->GetBoneWorldMatrix(end).GetTranslation();
        piece->m_vTo.y = piece->m_vFrom.y;
    } else {
        piece->m_nFlags |= cBoneSubActor::kFlagJointed;
        piece->m_nFirstJoint = piece->m_pActor->FindBone("J00");
        // A jointed companion bends on its own "J00" chain: without it there is nothing to pose.
        VANT_ASSERT(piece->m_nFirstJoint >= 0, kNoBoneIndex);
    }
    PoseSubActor(index);
    // PoseSubActor sets the captured flag when it has just bent a jointed companion. The bent
    // matrices are copied here, over the identity ones it left, so that later frames can restore
    // them.
    if (piece->m_nFlags & cBoneSubActor::kFlagCaptured) {
        for (s32 k = 0; k < joints; ++k) {
            VANT_ASSERT(k < kPieceJointMax, kMatrixOverflow);
            piece->m_pJointMatrices[k] = piece->m_pActor->GetBoneLocalMatrix(piece->m_nFirstJoint + k);
        }
    }
}

void cBoneObj::PoseSubActor(s32 i) {
    // Pieces past the count in use, or without an actor yet, are skipped, so the per-frame loop
    // may run before every slot has a model.
    if (i >= m_nSubActorCount || m_pSubActors[i].m_pActor == nullptr) {
        return;
    }
    cBoneSubActor& piece = m_pSubActors[i];
    Engine::ISceneActor* actor = piece.m_pActor;
    // The pose is rebuilt from the model's rest state on each call; the products below would
    // otherwise pile up on the last frame's.
    actor->ResetTransform();
    actor->SetTranslation(piece.m_vFrom);
    if (piece.m_nFlags & cBoneSubActor::kFlagCaptured) {
        for (s32 k = 0; k < piece.m_nJointCount; ++k) {
            actor->GetBoneLocalMatrix(piece.m_nFirstJoint + k) = piece.m_pJointMatrices[k];
        }
        actor->UpdateTransform();
    } else if (piece.m_nFlags & cBoneSubActor::kFlagJointed) {
        // Yaw only: the start heading on the first joint, then one share of the bend on every
        // joint, the first included.
        for (s32 k = 0; k < piece.m_nJointCount; ++k) {
            piece.m_pJointMatrices[k].Identity();
        }
        Matrix& first = actor->GetBoneLocalMatrix(piece.m_nFirstJoint);
        first = first * Matrix::GetRotationY(DegreesToEngineAngle(m_vRotation.y));
        // Dividing by the joint count and turning every joint gives the full bend: 40 degrees over
        // 4 joints is 10 each and 40 in all, while the section's own chain of 4 would reach 30.
        // SetupCompanion sets the jointed flag only for a nonzero count.
        const Vector3D per = m_vBend / f32(piece.m_nJointCount);
        for (s32 k = 0; k < piece.m_nJointCount; ++k) {
            Matrix& local = actor->GetBoneLocalMatrix(piece.m_nFirstJoint + k);
            local = local * Matrix::GetRotationY(DegreesToEngineAngle(per.y));
        }
        piece.m_nFlags |= cBoneSubActor::kFlagCaptured;
        actor->UpdateTransform();
    } else {
        // A straight piece is never captured; it is aimed again from its two stored ends each
        // time.
        actor->LookAt(piece.m_vFrom, piece.m_vTo, Vector3D(0.0f, 1.0f, 0.0f));
        actor->UpdateTransform();
    }
}

// ---- per frame ----

void cBoneObj::UpdateBones() {
    // Resets the actor, moves it to the section's position, then either restores the captured
    // joints or computes them. A free section is left untouched.
    if (m_bFree || m_pActor == nullptr) {
        return;
    }
    m_pActor->ResetTransform();
    m_pActor->SetTranslation(m_vPosition);
    if (m_nState & kStateCaptured) {
        PoseCaptured();
    } else {
        PoseUncaptured();
    }
}

void cBoneObj::PoseUncaptured() {
    // Short chains get neither scale, rotation nor bend, only the translation.
    if (m_nJointCount < 4) {
        m_pActor->UpdateTransform();
        return;
    }
    Matrix& first = m_pActor->GetBoneLocalMatrix(m_nFirstJoint);
    if (m_fLengthScale != 1.0f) {
        // The scale is multiplied in before the turns. Matrix products do not commute, so swapping
        // the two would give a different first joint.
        first = first * Matrix::GetScaling(1.0f, 1.0f, m_fLengthScale);
    }
    if (!IsZero(m_vRotation)) {
        TurnXZY(first, m_vRotation, m_vRotation);
    }
    if (!IsZero(m_vBend)) {
        // A bend of 40 degrees over 8 joints gives 5 per joint, and the 7 joints after the first
        // turn by 35 together.
        const Vector3D per = m_vBend / f32(m_nJointCount);
        for (s32 k = m_nFirstJoint + 1; k <= m_nFirstJoint + m_nJointCount - 1; ++k) {
            TurnXZY(m_pActor->GetBoneLocalMatrix(k), per, m_vBend);
        }
    }
    m_pActor->UpdateTransform();
}

void cBoneObj::PoseCaptured() {
    if (m_nJointCount < 4) {
        m_pActor->GetBoneLocalMatrix(0) = m_mtxJoints[0];
        m_pActor->UpdateTransform();
        return;
    }
    // The first joint carries the start rotation and the length scale: either one changed it.
    if (!IsZero(m_vRotation) || m_fLengthScale != 1.0f) {
        m_pActor->GetBoneLocalMatrix(m_nFirstJoint) = m_mtxJoints[m_nFirstJoint];
    }
    // The conditions mirror those in PoseUncaptured: only joints that it changed need restoring. A
    // new kind of turn added there needs its matching restore here.
    if (!IsZero(m_vBend)) {
        for (s32 k = m_nFirstJoint + 1; k <= m_nFirstJoint + m_nJointCount - 1; ++k) {
            m_pActor->GetBoneLocalMatrix(k) = m_mtxJoints[k];
        }
    }
    m_pActor->UpdateTransform();
    // Pieces are posed only on this path, after the section itself. During the capture inside
    // Setup they are left alone, as their ends for the new rail are not set yet.
    for (s32 i = 0; i < m_nSubActorCount; ++i) {
        PoseSubActor(i);
    }
}

void cBoneObj::Render(cScene3D* view) {
    if (m_bFree) {
        return;
    }
    // Draws the pose as it stands, so UpdateBones has to come first in the frame. The actor needs
    // no null check here, because Setup clears m_bFree only after checking it.
    view->GetScene()->SelectPass(2, 0, 0.0f);
    m_pActor->Render();
}

void cBoneObj::RenderSubActors(cScene3D* view) {
    if (m_bFree) {
        return;
    }
    view->GetScene()->SelectPass(2, 3, 0.0f);
    for (s32 i = 0; i < m_nSubActorCount; ++i) {
        if (m_pSubActors[i].m_pActor) {
            m_pSubActors[i].m_pActor->Render();
        }
    }
}

void cBoneObj::RenderIfNear(cScene3D* view, Vector3D eye) {
    // The distance runs to the start of the section, not to its middle or nearest point, and
    // exactly 356 still draws.
    if (FastDistance(eye, m_vPosition) <= kNearRange) {
        Render(view);
    }
}

// ---- bones ----

void cBoneObj::GetBoneMatrix(const char* name, Matrix* out) {
    // A missing actor or bone stops the game here, and the matrix comes from the current pose.
    // FindBoneMatrix instead returns false and poses the section again before reading.
    const s32 bone = m_pActor ? m_pActor->FindBone(name) : -1;
    VANT_ASSERT(bone >= 0, "オブジェクトが存在しません");
    *out = m_pActor->GetBoneWorldMatrix(bone);
}

bool cBoneObj::FindBoneMatrix(const char* name, Matrix* out) {
    const s32 bone = m_pActor ? m_pActor->FindBone(name) : -1;
    if (bone < 0) {
        return false;
    }
    UpdateBones();
    *out = m_pActor->GetBoneWorldMatrix(bone);
    return true;
}

bool cBoneObj::FindSubActorBoneMatrix(s32 i, const char* name, Matrix* out) {
    // An index out of range still stops the game inside GetSubActor; false is returned only for a
    // piece without an actor or a bone that is not found.
    Engine::ISceneActor* actor = GetSubActor(i);
    const s32 bone = actor ? actor->FindBone(name) : -1;
    if (bone < 0) {
        return false;
    }
    // Poses the pieces as well once the section is captured, so the matrix read next is up to
    // date.
    UpdateBones();
    *out = actor->GetBoneWorldMatrix(bone);
    return true;
}

// ---- hit tests ----

bool cBoneObj::HitTestBox(Engine::Collision::CBox box, s32* outRail, s32* outJoint) {
    UpdateBones();
    if (m_pActor == nullptr) {
        return false;
    }
    // Each joint is tested as the segment to the next bone, so the last one reads the bone just
    // past the chain: with first joint 1 and 17 joints the segments run from 1-2 to 17-18. The
    // first hit along the chain wins, and the outputs are written only on a hit.
    for (s32 k = m_nFirstJoint; k <= m_nFirstJoint + m_nJointCount - 1; ++k) {
        const Engine::Collision::CLine3D segment(m_pActor->GetBoneWorldMatrix(k).GetTranslation(),
                                                 m_pActor->GetBoneWorldMatrix(k + 1).GetTranslation());
        if (Engine::Collision::Line_Box_3D(segment, box)) {
            *outRail = m_nRailIndex;
            *outJoint = k;
            return true;
        }
    }
    return false;
}

bool cBoneObj::HitTestLines(Engine::ISceneActor* actor, Engine::cHitRecord* out) {
    if (m_pSubActors == nullptr || m_pRail == nullptr) {
        return false;
    }
    for (s32 l = 0; l < m_pRail->m_nLaneCount && m_nSubActorCount > 0; ++l) {
        // Tests the rail's own link points, not the piece actors; the pieces only decide whether
        // the test runs at all. Five points give four segments, and a lane with fewer than two
        // gives none.
        for (s32 j = 0; j + 1 < m_pRail->m_nLinePointCount; ++j) {
            const Engine::Collision::CLine3D segment(m_pRail->GetLinkPoint(l, j), m_pRail->GetLinkPoint(l, j + 1));
            if (actor->HitTestSegment(segment, out)) {
                return true;
            }
        }
    }
    return false;
}

// ---- kept, not used by the game ----

Vector3D cBoneObj::GetBendCorrection(Vector3D v) {
    f32 weight = 0.0f;
    // The weights follow (n + 1) / (2n), for example 5 / 8 = 0.625 for 4 joints. Other joint
    // counts stop the game.
    switch (m_nJointCount) {
        case 1: weight = 1.0f; break;
        case 2: weight = 0.75f; break;
        case 4: weight = 0.625f; break;
        case 8: weight = 0.5625f; break;
        case 16: weight = 0.53125f; break;
        default: VANT_FATAL("ボーンの数が規定値外です");
    }
    // For 4 joints and a component of 10 this is 5 * 3 / 0.625 = 24; for a single joint it is
    // zero.
    return v / 2.0f * f32(m_nJointCount - 1) / weight;
}

void cBoneObj::GetChordAngles(Vector3D* outEnd, Vector3D* outAngles) {
    // Guards the read of the bone just past the chain, which serves as the chord's end.
    VANT_ASSERT(m_pActor != nullptr && m_pActor->GetBoneCount() >= m_nFirstJoint + m_nJointCount + m_nTailBones,
                "ボーンの最大数が定義と違います");
    Vector3D start, scale;
    Engine::Math::Quaternion turn;
    m_pActor->GetBoneWorldMatrix(m_nFirstJoint).Resolution(start, scale, turn);
    m_pActor->GetBoneWorldMatrix(m_nFirstJoint + m_nJointCount).Resolution(*outEnd, scale, turn);
    const Vector3D d = *outEnd - start;
    Vector3D angles(0.0f, 0.0f, 0.0f);
    if (d.x != 0.0f || d.z != 0.0f) {
        // Yaw is measured from +z toward +x: a chord along +z gives 0 and one along +x gives 90
        // degrees. A vertical chord has no heading and keeps 0.
        angles.y = f32(kBoneObjHalfPi - std::atan2(f64(d.z), f64(d.x)));
    }
    if (d.y != 0.0f || d.z != 0.0f) {
        // h is the chord's horizontal length along that yaw. A rising chord gives a negative
        // pitch: h = 1 and d.y = 1 yield 90 - 135 = -45 degrees.
        const f64 h = std::cos(f64(angles.y)) * f64(d.z) + std::sin(f64(angles.y)) * f64(d.x);
        angles.x = f32(kBoneObjHalfPi - std::atan2(h, -f64(d.y)));
    }
    angles = angles / 6.2831855f * 360.0f;
    // Angles are in degrees by now, as the bend is. This call limits the method to the joint
    // counts GetBendCorrection accepts.
    angles -= GetBendCorrection(m_vBend / 2.0f);
    // A chord between two points says nothing about bank, so it comes from the start rotation.
    angles.z += m_vRotation.z;
    *outAngles = angles;
}

void cBoneObj::GetJointPosition(s32 k, Vector3D* out) {
    // k = 0 is the bone just before the first joint, so with first joint 1 it reads the root.
    VANT_ASSERT(m_pActor != nullptr && k >= 0 && k < m_nJointCount, "ボーンの最大数が定義と違います");
    *out = m_pActor->GetBoneWorldMatrix(m_nFirstJoint - 1 + k).GetTranslation();
}

void cBoneObj::FacePoint(Vector3D target) {
    if (m_bFree || m_pActor == nullptr) {
        return;
    }
    const Vector3D d = target - m_vPosition;
    // A target on the section's own position gives no direction to face.
    VANT_ASSERT(!IsZero(d), "2点間の距離がありません");
    f64 yaw = 0.0;
    f64 pitch = 0.0;
    if (d.x != 0.0f || d.z != 0.0f) {
        yaw = kBoneObjHalfPi - std::atan2(f64(d.z), f64(d.x));
    }
    if (d.y != 0.0f || d.z != 0.0f) {
        pitch = kBoneObjHalfPi - std::atan2(std::cos(yaw) * f64(d.z) + std::sin(yaw) * f64(d.x), -f64(d.y));
    }
    // Converts radians to engine units, a quarter turn being about 16384.
    const f64 toUnits = 65536.0 / 6.2831854820251465;
    // Turns the actor as one rigid body from its rest pose, without the bend. The next UpdateBones
    // resets the actor and so replaces this pose.
    m_pActor->ResetTransform();
    m_pActor->SetTranslation(m_vPosition);
    m_pActor->Rotate4(s32(pitch * toUnits));
    m_pActor->Rotate2(s32(yaw * toUnits));
    if (m_fLengthScale != 1.0f) {
        m_pActor->SetScale(1.0f, 1.0f, m_fLengthScale);
    }
    m_pActor->UpdateTransform();
}
