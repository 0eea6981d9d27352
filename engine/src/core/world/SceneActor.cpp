// Actor placement, bone pose and posed geometry. The hit tests live in SceneActorHits.cpp.
#include "world/SceneActor.h"

#include <algorithm>
#include <cstring>

#include "world/Skinning.h"
#include "world/WorldScene.h"

namespace Engine::World {

// Takes a reference on the shared model, which the destructor gives back, and starts from the rest
// pose. The bone world matrices begin as the model-space ones, with no placement applied. Because
// m_bPoseInputsKept is still false, the first UpdateTransform without an animation works out every
// bone and not just the edited ones.
SceneActor::SceneActor(WorldScene* scene, ModelData* model) : m_pScene(scene), m_pModel(model) {
    m_pModel->AddRef();
    m_Locals = m_pModel->GetRestLocals();
    m_ModelBones = m_pModel->GetRestBoneMatrices();
    m_BoneWorld = m_ModelBones;
    // Only drawn meshes get a flag. The collision meshes come after them in the model's list, so
    // their indices fall outside this vector and SetMeshVisible ignores them.
    m_MeshVisible.assign(size_t(m_pModel->GetMeshCount()), true);
}

SceneActor::~SceneActor() {
    // DetachFromScene leaves this null, and a detached actor must not call back into its scene.
    if (m_pScene) {
        m_pScene->Forget(this);
    }
    m_pModel->Release();
}

void SceneActor::Release() {
    // The actor itself is not reference counted: one call destroys it, and every pointer to it is
    // dead afterwards.
    delete this;
}

void SceneActor::ResetTransform() {
    m_Transform.Reset();
    const std::vector<Matrix>& rest = m_pModel->GetRestLocals();
    // Copies in place, as both lists have one entry per bone, so references handed out by
    // GetBoneLocalMatrix stay valid. The model and world matrices keep the old pose until
    // UpdateTransform.
    std::copy(rest.begin(), rest.end(), m_Locals.begin());
}

namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs a recalculation but
// never keeps an outdated matrix.
bool SameBits(const Matrix& a, const Matrix& b) {
    return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

}  // namespace

// The game poses an actor several times a frame, changing a few locals each time, and poses
// many actors (the rails around the camera, a parked train) exactly as before. Only the bones
// whose local or parent changed, and only the world matrices whose bone or placement changed,
// are worked out again: the rest would come out the same to the bit.
void SceneActor::UpdateTransform() {
    const Matrix world = m_Transform.GetMatrix();
    SampleAnimation(*m_pModel, m_nAnimation, m_fAnimationTime, m_Animated);
    if (!m_Animated.empty()) {
        PoseAnimated(world);
        return;
    }
    // Without kept inputs (the first call, or the first after an animated pose) m_World and
    // m_PoseLocals cannot serve as a reference, so everything counts as changed.
    const bool placed = !m_bPoseInputsKept || !SameBits(world, m_World);
    const bool bent = m_bPoseInputsKept ? UpdateChangedBones() : UpdateAllBones();
    // Leaving the serial alone here lets EnsurePosed return at its first check.
    if (!placed && !bent) {
        return;
    }
    if (placed) {
        m_World = world;
        m_bInverseKnown = false;
    }
    for (size_t i = 0; i < m_ModelBones.size(); ++i) {
        // A new placement moves every bone; otherwise only the bones flagged by the update above
        // need a new world matrix.
        if (placed || m_BoneChanged[i]) {
            m_BoneWorld[i] = m_ModelBones[i] * m_World;
        }
    }
    // The serial also rises when only the placement changed. EnsurePosed then finds the same model
    // matrices and keeps its vertices, which do not depend on the placement.
    ++m_nPoseSerial;
}

bool SceneActor::UpdateAllBones() {
    ComputeModelBones(*m_pModel, m_Locals, m_ModelBones);
    // This snapshot is what UpdateChangedBones compares with next time, so it must match the
    // locals that m_ModelBones was just made from.
    m_PoseLocals = m_Locals;
    m_BoneChanged.assign(m_ModelBones.size(), 1);
    m_bPoseInputsKept = true;
    return true;
}

// The model matrices as ComputeModelBones makes them (local × parent's), for the changed bones only.
bool SceneActor::UpdateChangedBones() {
    const auto& bones = m_pModel->GetBones();
    m_BoneChanged.assign(bones.size(), 0);
    bool any = false;
    // Parents come first in this order, so a parent's flag and model matrix are already final when
    // its child reads them.
    for (s32 i : m_pModel->GetEvaluationOrder()) {
        const s32 parent = bones[i].parent;
        // A change travels down the chain through the flags. With bones 0, 1, 2 each the parent of
        // the next and only local 1 edited, bone 0 is skipped, bone 1 is redone for its local and
        // bone 2 because its parent is flagged.
        if (SameBits(m_Locals[i], m_PoseLocals[i]) && (parent < 0 || !m_BoneChanged[parent])) {
            continue;
        }
        m_PoseLocals[i] = m_Locals[i];
        m_ModelBones[i] = parent < 0 ? m_Locals[i] : m_Locals[i] * m_ModelBones[parent];
        m_BoneChanged[i] = 1;
        any = true;
    }
    return any;
}

void SceneActor::PoseAnimated(const Matrix& world) {
    m_World = world;
    m_bInverseKnown = false;
    // The model matrices now come from m_Effective and no longer match m_PoseLocals, so the next
    // call without an animation must rebuild every bone.
    m_bPoseInputsKept = false;
    m_Effective = m_Locals;
    const auto& bones = m_pModel->GetBones();
    for (const AnimatedBone& a : m_Animated) {
        // An unedited local equals the rest matrix and cancels against its inverse, leaving the
        // animated local. An edit E made as rest × E comes out as animated × E. Bones without an
        // entry in m_Animated keep their plain local.
        m_Effective[a.bone] = a.local * bones[a.bone].restInverse * m_Locals[a.bone];
    }
    ComputeModelBones(*m_pModel, m_Effective, m_ModelBones);
    for (size_t i = 0; i < m_ModelBones.size(); ++i) {
        m_BoneWorld[i] = m_ModelBones[i] * m_World;
    }
    ++m_nPoseSerial;
}

void SceneActor::SetTranslation(const Vector3D& pos) {
    m_Transform.SetPosition(pos);
}

void SceneActor::SetTranslationXYZ(f32 x, f32 y, f32 z) {
    m_Transform.SetPosition({x, y, z});
}

void SceneActor::SetTranslation2(const Vector3D& offset) {
    m_Transform.MoveLocal(offset);
}

void SceneActor::SetTranslation2XYZ(f32 x, f32 y, f32 z) {
    m_Transform.MoveLocal({x, y, z});
}

void SceneActor::SetScale(f32 x, f32 y, f32 z) {
    m_Transform.SetScale({x, y, z});
}

// The six rotations pass axis 0, 1 or 2, the same numbering GetRotationX, GetRotationY and
// GetRotationZ read. Like the other placement setters they touch only m_Transform, so the posed
// state follows at the next UpdateTransform.
void SceneActor::Rotate1(s32 angle) {
    m_Transform.RotateWorld(0, angle);
}
void SceneActor::Rotate2(s32 angle) {
    m_Transform.RotateWorld(1, angle);
}
void SceneActor::Rotate3(s32 angle) {
    m_Transform.RotateWorld(2, angle);
}
void SceneActor::Rotate4(s32 angle) {
    m_Transform.RotateLocal(0, angle);
}
void SceneActor::Rotate5(s32 angle) {
    m_Transform.RotateLocal(1, angle);
}
void SceneActor::Rotate6(s32 angle) {
    m_Transform.RotateLocal(2, angle);
}

void SceneActor::ApplyMatrix(const Matrix& m) {
    m_Transform.Apply(m);
}

void SceneActor::LookAt(const Vector3D& from, const Vector3D& to, const Vector3D& up) {
    m_Transform.LookAt(from, to, up);
}

void SceneActor::SetAnimation(s32 anim, f32 time) {
    // An index out of range turns the animation off. The pose itself changes at the next
    // UpdateTransform.
    m_nAnimation = (anim >= 0 && anim < GetAnimationCount()) ? anim : -1;
    m_fAnimationTime = time;
}

s32 SceneActor::GetAnimationCount() {
    return s32(m_pModel->GetAnimations().size());
}

f32 SceneActor::GetAnimationLength(s32 anim) {
    const auto& anims = m_pModel->GetAnimations();
    return (anim >= 0 && size_t(anim) < anims.size()) ? anims[anim].length : 0.0f;
}

s32 SceneActor::GetMeshCount() {
    return m_pModel->GetMeshCount();
}

void SceneActor::SetMeshVisible(s32 mesh, bool visible) {
    if (mesh >= 0 && size_t(mesh) < m_MeshVisible.size()) {
        m_MeshVisible[mesh] = visible;
    }
}

s32 SceneActor::FindBone(const char* name) {
    // The null check has to come first, since a string_view cannot be built from a null pointer.
    return name ? m_pModel->FindBone(name) : -1;
}

s32 SceneActor::GetBoneCount() {
    return s32(m_Locals.size());
}

// Callers write through the reference and report nothing; UpdateTransform finds the edits by
// comparing with m_PoseLocals.
Matrix& SceneActor::GetBoneLocalMatrix(s32 bone) {
    if (bone >= 0 && size_t(bone) < m_Locals.size()) {
        return m_Locals[bone];
    }
    // Reset on each call, so that an earlier stray write is not read back.
    m_Scratch.Identity();  // writes to a missing bone go nowhere
    return m_Scratch;
}

Matrix SceneActor::GetBoneWorldMatrix(s32 bone) {
    if (bone >= 0 && size_t(bone) < m_BoneWorld.size()) {
        return m_BoneWorld[bone];
    }
    return Matrix();
}

Matrix SceneActor::GetWorldMatrix() {
    return m_Transform.GetMatrix();
}

Vector3D SceneActor::GetPosition() {
    return m_Transform.GetPosition();
}

Vector3D SceneActor::GetUpVector() {
    return m_Transform.GetUp();
}

s32 SceneActor::GetRotationX() {
    return m_Transform.GetAngle(0);
}
s32 SceneActor::GetRotationY() {
    return m_Transform.GetAngle(1);
}
s32 SceneActor::GetRotationZ() {
    return m_Transform.GetAngle(2);
}

void SceneActor::Render() {
    // Only registers the actor with the scene; a detached actor does nothing.
    if (m_pScene) {
        m_pScene->Register(this);
    }
}

void SceneActor::SetActorOptionA(s32 value) {
    m_nOptionA = value;
}

void SceneActor::SetActorOptionB(s32, s32, const Math::Vector2D&) {}

void SceneActor::SetCreateOption(s32 value) {
    m_nCreateOption = value;
}

const Matrix* SceneActor::GetWorldInverse() {
    // A failed inversion is remembered as well, so a flattened placement is not tried again until
    // UpdateTransform clears the flag.
    if (!m_bInverseKnown) {
        m_bInvertible = m_World.TryInverse(m_WorldInverse);
        m_bInverseKnown = true;
    }
    return m_bInvertible ? &m_WorldInverse : nullptr;
}

void SceneActor::InitAfterCreate() {
    EnsurePosed();
}

void SceneActor::UpdateStateA() {}

const std::vector<PosedMesh>& SceneActor::GetPosedMeshes() {
    EnsurePosed();
    return m_Posed;
}

void SceneActor::EnsurePosed() {
    if (m_bPosed && m_nPosedSerial == m_nPoseSerial) {
        return;
    }
    // The serial may have risen for a move alone. Equal model matrices give equal model-space
    // vertices, so the skinning and the tree boxes can stay.
    const bool sameBones = m_bPosed && m_PosedBones.size() == m_ModelBones.size() &&
                           std::memcmp(m_PosedBones.data(), m_ModelBones.data(),
                                       m_ModelBones.size() * sizeof(Matrix)) == 0;
    // Recorded before the early return, so that the next call with this serial skips the matrix
    // comparison too.
    m_nPosedSerial = m_nPoseSerial;
    if (sameBones) {
        return;
    }
    const auto& meshes = m_pModel->GetAllMeshes();
    m_Posed.resize(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        PoseMesh(meshes[i], m_ModelBones, m_Posed[i].positions, &m_Posed[i].normals);
        m_Posed[i].bounds = SphereAround(m_Posed[i].positions);
        m_Posed[i].mirrored = PoseMirrors(meshes[i], m_ModelBones);
    }
    const HitGeometry& hit = m_pModel->GetHitGeometry();
    std::vector<Aabb>& bounds = m_TriangleBoxes;
    bounds.assign(hit.triangles.size(), Aabb{});
    // Runs after all meshes are posed, because HitTriangleAt reads m_Posed.
    for (size_t p = 0; p < hit.triangles.size(); ++p) {
        const Triangle tri = HitTriangleAt(u32(p));
        bounds[p].Grow(tri.a);
        bounds[p].Grow(tri.b);
        bounds[p].Grow(tri.c);
    }
    // The tree belongs to the shared model and was built on the rest pose, so this actor's boxes
    // for its current pose go into its own m_HitBoxes.
    hit.bvh.Refit(bounds, m_HitBoxes);
    m_PosedBones = m_ModelBones;
    m_bPosed = true;
}

}  // namespace Engine::World
