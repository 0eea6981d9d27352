#pragma once
// The CPU side of a loaded model: bones with their rest pose, meshes with skinning, materials,
// animations and collision parts. Immutable once loaded, so the loader thread may build it and
// every actor of every scene shares it. A drawing backend uploads from it later.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "render/BackendData.h"
#include "Engine/IWorld.h"
#include "world/Bvh.h"

namespace Engine::World {

using Math::Matrix;
using Math::Quaternion;
using Math::Vector2D;
using Math::Vector3D;

struct ModelBone {
    std::string name;
    s32 parent = -1;           // bone index, -1 for a root
    Matrix rest;               // rest-pose local matrix (scale × rotation × translation)
    Matrix restInverse;        // its inverse, to carry local edits onto an animated pose
    Vector3D restTranslation;  // the rest pose split, for channels that animate only a part
    Quaternion restRotation;
    Vector3D restScale{1, 1, 1};
};

struct ModelMaterial {
    std::string name;
    f32 baseColor[4] = {1, 1, 1, 1};  // RGBA, linear factors of the file
    std::string texture;              // the image's file name (or its name when embedded); "" = none
    bool doubleSided = false;         // both sides drawn; otherwise only the front (clockwise) side
};

// A run of triangles drawn with one material.
struct ModelSubMesh {
    u32 firstIndex = 0;
    u32 indexCount = 0;
    s32 material = -1;  // -1: default white
};

struct ModelMesh {
    std::string name;
    s32 collisionPart = -1;  // >= 0 for collision geometry
    s32 bone = -1;           // the bone a rigid mesh follows; -1 for a skinned mesh
    // Skinned meshes: the skin's joints as bone indices, with their inverse bind matrices.
    std::vector<s32> skinJoints;
    std::vector<Matrix> inverseBind;

    std::vector<Vector3D> positions;
    std::vector<Vector3D> normals;
    std::vector<Vector2D> texCoords;                // empty when the file has none
    std::vector<cArgbColor> colors;                 // empty when the file has none
    std::vector<std::array<u16, 4>> joints;         // slots into skinJoints
    std::vector<std::array<f32, 4>> weights;        // normalised to a sum of 1
    std::vector<u32> indices;                       // triangle list
    std::vector<ModelSubMesh> subMeshes;

    bool IsSkinned() const { return !skinJoints.empty(); }
    u32 GetTriangleCount() const { return u32(indices.size() / 3); }
};

enum class ChannelPath : u8 { Translation, Rotation, Scale };
enum class Interpolation : u8 { Step, Linear, CubicSpline };

struct AnimationChannel {
    s32 bone = 0;
    ChannelPath path = ChannelPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<f32> times;   // frames, non-decreasing
    std::vector<f32> values;  // 3 or 4 per key (×3 for cubic splines: in-tangent, value, out-tangent)
};

struct ModelAnimation {
    std::string name;
    f32 length = 0;  // frames
    std::vector<AnimationChannel> channels;
};

// One triangle of the geometry the hit tests use.
struct HitTriangle {
    u32 mesh;      // index into HitGeometry meshes
    u32 triangle;  // triangle number within that mesh
};

// The geometry the hit tests see: the collision meshes when the model has any, else the drawn ones.
struct HitGeometry {
    bool collision = false;         // true: the meshes are collision parts
    std::vector<u32> meshes;        // indices into ModelData::GetAllMeshes
    std::vector<HitTriangle> triangles;
    std::vector<s32> triangleParts;  // collision part per triangle (0 for drawn geometry)
    Bvh bvh;                         // over `triangles`, built on the rest pose
    // Per tree node, the best contact rank below it (see PartRank), to skip what cannot improve.
    std::vector<s32> nodePartRank;
};

// Contact parts by preference: the lowest positive part number first, part 0 last.
inline s32 PartRank(s32 part) {
    return part > 0 ? part : 0x7FFFFFFF;
}

class ModelData final : public RefCounted<IModelData> {
public:
    ModelData() = default;

    const std::vector<ModelBone>& GetBones() const { return m_Bones; }
    // Bones ordered so that every parent comes before its children.
    const std::vector<s32>& GetEvaluationOrder() const { return m_EvaluationOrder; }
    // Drawn meshes first (the mesh indices the game uses), then the collision meshes.
    const std::vector<ModelMesh>& GetAllMeshes() const { return m_Meshes; }
    s32 GetMeshCount() const { return m_nDrawnMeshes; }
    const std::vector<ModelMaterial>& GetMaterials() const { return m_Materials; }
    const std::vector<ModelAnimation>& GetAnimations() const { return m_Animations; }
    const HitGeometry& GetHitGeometry() const { return m_HitGeometry; }
    const std::vector<Matrix>& GetRestBoneMatrices() const { return m_RestModelBones; }
    // Every bone's rest-pose local matrix, in bone order (what an actor's reset copies).
    const std::vector<Matrix>& GetRestLocals() const { return m_RestLocals; }
    // The drawing backend's copy (drawing thread only).
    const BackendSlot& GetBackendSlot() const { return m_BackendSlot; }

    // Bone index by name (first match in file order), -1 when missing.
    s32 FindBone(std::string_view name) const;

    // Building, by the reader only.
    std::vector<ModelBone>& Bones() { return m_Bones; }
    std::vector<ModelMesh>& Meshes() { return m_Meshes; }
    std::vector<ModelMaterial>& Materials() { return m_Materials; }
    std::vector<ModelAnimation>& Animations() { return m_Animations; }
    // Completes the model after the reader has filled it: orders the bones, moves collision meshes
    // behind the drawn ones and builds the hit geometry. False with a message when the bone
    // hierarchy is not a tree.
    bool Finish(std::string& error);

private:
    bool BuildEvaluationOrder(std::string& error);
    void BuildHitGeometry();

    std::vector<ModelBone> m_Bones;
    std::vector<s32> m_EvaluationOrder;
    std::vector<Matrix> m_RestLocals;
    std::vector<Matrix> m_RestModelBones;  // model-space bone matrices of the rest pose
    std::vector<ModelMesh> m_Meshes;
    s32 m_nDrawnMeshes = 0;
    std::vector<ModelMaterial> m_Materials;
    std::vector<ModelAnimation> m_Animations;
    HitGeometry m_HitGeometry;
    BackendSlot m_BackendSlot;
};

}  // namespace Engine::World
