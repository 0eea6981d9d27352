#pragma once
// Posing: bone matrices in model space from the locals, and mesh vertices from the bones.
// Row vectors throughout: a bone's model matrix is local × parent's model matrix.
#include <vector>

#include "world/ModelData.h"

namespace Engine::World {

// Model-space bone matrices: out[i] = locals[i] × out[parent(i)].
void ComputeModelBones(const ModelData& model, const std::vector<Matrix>& locals, std::vector<Matrix>& out);

// The mesh's vertices (and normals when asked) posed by the model-space bone matrices.
// A skinned vertex is the weighted sum of v × inverseBind(j) × bone(j); a rigid mesh follows its bone.
void PoseMesh(const ModelMesh& mesh, const std::vector<Matrix>& modelBones, std::vector<Vector3D>& positions,
              std::vector<Vector3D>* normals);

// Whether the pose turns the mesh over: its bone mirrors it (a rigid mesh), or the skin of its
// first vertex does (a skinned one; a skin is taken to mirror all or nothing).
bool PoseMirrors(const ModelMesh& mesh, const std::vector<Matrix>& modelBones);

}  // namespace Engine::World
