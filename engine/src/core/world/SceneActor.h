#pragma once
// An instance of a model in a world scene: its placement, bone pose, mesh visibility, animation,
// posed geometry (skinned once per pose, shared by the hit tests and drawing) and hit tests.
//
// Bones: ResetTransform returns every local to the rest pose; the game edits locals in place;
// UpdateTransform computes each bone's model matrix (local × parent's model matrix, row vectors)
// and its world matrix (model matrix × the actor's world matrix). With an animation set, an
// animated bone's local becomes animated × rest⁻¹ × local, so edits made relative to the rest pose
// carry over onto the animated pose.
//
// The actor's own getters (GetWorldMatrix, GetPosition, GetUpVector, GetRotationX/Y/Z) read the
// placement as built so far; bone world matrices, drawing and the hit tests use the state of the
// last UpdateTransform.
#include <utility>
#include <vector>

#include "world/ActorTransform.h"
#include "world/Animation.h"
#include "world/ModelData.h"
#include "world/TriangleTests.h"
#include "world/ViewCulling.h"

namespace Engine::World {

class WorldScene;

// The posed vertices of one mesh in model space (the actor's world matrix is not applied).
struct PosedMesh {
    std::vector<Vector3D> positions;
    std::vector<Vector3D> normals;
    BoundingSphere bounds;  // around the positions
    bool mirrored = false;  // the pose turned the mesh over: its triangles wind the other way
};

class SceneActor final : public ISceneActor {
public:
    SceneActor(WorldScene* scene, ModelData* model);
    SceneActor(const SceneActor&) = delete;
    SceneActor& operator=(const SceneActor&) = delete;

    void Release() override;
    void ResetTransform() override;
    void UpdateTransform() override;
    void SetTranslation(const Vector3D& pos) override;
    void SetTranslation2(const Vector3D& offset) override;
    void SetTranslation2XYZ(f32 x, f32 y, f32 z) override;
    void SetTranslationXYZ(f32 x, f32 y, f32 z) override;
    void SetScale(f32 x, f32 y, f32 z) override;
    void Rotate1(s32 angle) override;
    void Rotate2(s32 angle) override;
    void Rotate3(s32 angle) override;
    void Rotate4(s32 angle) override;
    void Rotate5(s32 angle) override;
    void Rotate6(s32 angle) override;
    void ApplyMatrix(const Matrix& m) override;
    void LookAt(const Vector3D& from, const Vector3D& to, const Vector3D& up) override;

    void SetAnimation(s32 anim, f32 time) override;
    s32 GetAnimationCount() override;
    f32 GetAnimationLength(s32 anim) override;
    s32 GetMeshCount() override;
    void SetMeshVisible(s32 mesh, bool visible) override;

    s32 FindBone(const char* name) override;
    s32 GetBoneCount() override;
    Matrix& GetBoneLocalMatrix(s32 bone) override;
    Matrix GetBoneWorldMatrix(s32 bone) override;
    Matrix GetWorldMatrix() override;
    Vector3D GetPosition() override;
    Vector3D GetUpVector() override;
    s32 GetRotationX() override;
    s32 GetRotationY() override;
    s32 GetRotationZ() override;

    void Render() override;
    void SetActorOptionA(s32 value) override;
    void SetActorOptionB(s32 a, s32 b, const Math::Vector2D& v) override;
    void SetCreateOption(s32 value) override;
    // Poses the geometry and readies the hit tests now rather than at the first use.
    void InitAfterCreate() override;

    // The segment against the posed hit geometry; the hit record gets the nearest hit from the start.
    bool HitTestSegment(const Collision::CLine3D& segment, cHitRecord* hit) override;
    // The same test for a line record (a segment); the record may be null.
    bool HitTestLine(const Collision::CLine3D& line, cHitRecord* hit) override;
    bool HitTestBox(const Collision::CBox& box) override;
    // This actor's hit geometry against the other's. GetContact then gives this actor's part that
    // touches (the lowest positive part number; 0 when only part 0 or drawn geometry touches) and
    // a point where the surfaces meet.
    bool HitTestActor(ISceneActor* other) override;
    cContact GetContact() override;
    void UpdateStateA() override;

    // Engine side.
    void DetachFromScene() { m_pScene = nullptr; }
    const ModelData& GetModel() const { return *m_pModel; }
    const Matrix& GetAppliedWorld() const { return m_World; }
    const std::vector<bool>& GetMeshVisibility() const { return m_MeshVisible; }
    // The posed meshes (every mesh of the model, drawn then collision), skinned when the pose changed.
    const std::vector<PosedMesh>& GetPosedMeshes();
    // The model-space bone matrices the posed meshes were made from (after GetPosedMeshes): two
    // actors of one model whose posed bones are equal have equal posed meshes.
    const std::vector<Matrix>& GetPosedBones() const { return m_PosedBones; }
    // The segment test by every triangle, without the hierarchy (for comparison).
    bool HitTestSegmentBruteForce(const Collision::CLine3D& segment, cHitRecord* hit);

private:
    ~SceneActor();

    void EnsurePosed();
    bool UpdateAllBones();
    bool UpdateChangedBones();
    void PoseAnimated(const Matrix& world);
    // The inverse of the world matrix of the last UpdateTransform, worked out once per placement;
    // null when that matrix cannot be inverted.
    const Matrix* GetWorldInverse();
    u32 NextContactStamp(size_t boxes, size_t triangles);
    Triangle HitTriangleAt(u32 primitive) const;
    s32 HitPartOf(u32 primitive) const;
    bool SegmentInModel(const Collision::CLine3D& segment, bool useHierarchy, cHitRecord* hit);
    void FillHitRecord(u32 primitive, const Collision::CLine3D& segment, f32 t, cHitRecord& hit) const;
    bool BoxCandidates(const Collision::CBox& box, Aabb& modelBox);

    WorldScene* m_pScene;
    ModelData* m_pModel;
    ActorTransform m_Transform;
    std::vector<Matrix> m_Locals;
    std::vector<Matrix> m_ModelBones;  // of the last UpdateTransform
    std::vector<Matrix> m_BoneWorld;
    Matrix m_World;                    // of the last UpdateTransform
    Matrix m_Scratch;                  // handed out for a bone index out of range
    std::vector<bool> m_MeshVisible;
    s32 m_nAnimation = -1;
    f32 m_fAnimationTime = 0;
    std::vector<AnimatedBone> m_Animated;
    std::vector<Matrix> m_Effective;
    // The locals the model matrices were last made from (kept while no animation plays), and
    // which bones the last UpdateTransform changed.
    bool m_bPoseInputsKept = false;
    std::vector<Matrix> m_PoseLocals;
    std::vector<u8> m_BoneChanged;
    Matrix m_WorldInverse;
    bool m_bInverseKnown = false;
    bool m_bInvertible = false;

    // Posed geometry and the hit tree's boxes for it.
    std::vector<PosedMesh> m_Posed;
    std::vector<Matrix> m_PosedBones;
    std::vector<Aabb> m_HitBoxes;
    std::vector<Aabb> m_TriangleBoxes;  // each hit triangle's bounds in the posed geometry
    bool m_bPosed = false;
    u32 m_nPoseSerial = 1;
    u32 m_nPosedSerial = 0;

    cContact m_Contact{0, {}};
    // Scratch of the actor-against-actor test, kept between calls.
    struct ContactTriangle {
        Triangle triangle;
        Aabb bounds;
    };
    std::vector<ContactTriangle> m_ContactTriangles;
    std::vector<u32> m_ContactTriangleStamps;
    std::vector<Aabb> m_ContactBoxes;
    std::vector<u32> m_ContactBoxStamps;
    u32 m_nContactStamp = 0;
    std::vector<std::pair<u32, u32>> m_ContactStack;
    s32 m_nCreateOption = 0;
    s32 m_nOptionA = 0;
};

}  // namespace Engine::World
