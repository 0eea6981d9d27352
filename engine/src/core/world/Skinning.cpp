// Linear blend skinning on the CPU: the posed vertices serve both the hit tests and drawing.
#include "world/Skinning.h"

#include <array>

namespace Engine::World {
namespace {

// Turns a pose into vertices in two steps: ComputeModelBones chains the local matrices into model
// space, then PoseMesh moves positions and normals by the result. PoseMirrors takes the same bone
// matrices and tells whether they flip the mesh. Both treat rigid meshes, which follow one bone,
// apart from skinned ones, whose four matrices per vertex are blended element by element here.
Matrix WeightedSum(const Matrix* const m[4], const f32 w[4]) {
    Matrix r;
    for (int e = 0; e < 16; ++e) {
        r[e] = (*m[0])[e] * w[0] + (*m[1])[e] * w[1] + (*m[2])[e] * w[2] + (*m[3])[e] * w[3];
    }
    return r;
}

}  // namespace

void ComputeModelBones(const ModelData& model, const std::vector<Matrix>& locals, std::vector<Matrix>& out) {
    const auto& bones = model.GetBones();
    out.resize(bones.size());
    // The evaluation order has to list a parent before its children, because out[parent] is read
    // as already finished.
    for (s32 i : model.GetEvaluationOrder()) {
        const s32 parent = bones[i].parent;
        out[i] = parent < 0 ? locals[i] : locals[i] * out[parent];
    }
}

void PoseMesh(const ModelMesh& mesh, const std::vector<Matrix>& modelBones, std::vector<Vector3D>& positions,
              std::vector<Vector3D>* normals) {
    const size_t n = mesh.positions.size();
    positions.resize(n);
    if (normals) {
        normals->resize(n);
    }
    if (!mesh.IsSkinned()) {
        const Matrix& m = modelBones[mesh.bone];
        for (size_t i = 0; i < n; ++i) {
            positions[i] = mesh.positions[i].TransformCoord(m);
            if (normals) {
                (*normals)[i] = mesh.normals[i].TransformNormal(m).Normalized();
            }
        }
        return;
    }
    std::vector<Matrix> skin(mesh.skinJoints.size());
    for (size_t j = 0; j < skin.size(); ++j) {
        // Built once per joint and shared by the vertices. The inverse bind matrix takes a vertex
        // into the joint's space and the bone matrix brings it back posed, so a bone still in its
        // bind pose yields the identity.
        skin[j] = mesh.inverseBind[j] * modelBones[mesh.skinJoints[j]];
    }
    for (size_t i = 0; i < n; ++i) {
        const auto& joints = mesh.joints[i];
        const auto& weights = mesh.weights[i];
        // Vertex joints index the mesh's skin list, not the model's bones. All four are looked up,
        // so a slot of weight 0 still needs a valid index.
        const Matrix* parts[4] = {&skin[joints[0]], &skin[joints[1]], &skin[joints[2]], &skin[joints[3]]};
        // A first weight of exactly 1 takes that matrix unblended, which relies on the other three
        // weights being 0. Weights of 0.75 and 0.25 give 0.75 of the first matrix plus 0.25 of the
        // second.
        const Matrix blended = (weights[0] == 1.0f) ? *parts[0] : WeightedSum(parts, weights.data());
        positions[i] = mesh.positions[i].TransformCoord(blended);
        if (normals) {
            (*normals)[i] = mesh.normals[i].TransformNormal(blended).Normalized();
        }
    }
}

bool PoseMirrors(const ModelMesh& mesh, const std::vector<Matrix>& modelBones) {
    if (!mesh.IsSkinned()) {
        return mesh.bone >= 0 && size_t(mesh.bone) < modelBones.size() && modelBones[size_t(mesh.bone)].Mirrors();
    }
    // A skinned mesh without vertices has no first vertex to judge by and counts as not mirrored.
    if (mesh.joints.empty()) {
        return false;
    }
    const auto& joints = mesh.joints[0];
    const auto& weights = mesh.weights[0];
    std::array<Matrix, 4> skin;
    const Matrix* parts[4];
    for (int k = 0; k < 4; ++k) {
        const size_t slot = joints[size_t(k)];
        skin[size_t(k)] = mesh.inverseBind[slot] * modelBones[size_t(mesh.skinJoints[slot])];
        parts[k] = &skin[size_t(k)];
    }
    return WeightedSum(parts, weights.data()).Mirrors();
}

}  // namespace Engine::World
