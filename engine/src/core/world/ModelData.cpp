// Completion of a read model: bone evaluation order, mesh order, rest pose and hit geometry.
#include "world/ModelData.h"

#include <algorithm>
#include <cmath>

#include "world/Skinning.h"

namespace Engine::World {

// Completes a model once its bones and meshes are filled in, and looks bones up by name. Finish
// runs the steps in a fixed order: the bone order, the mesh partition, the rest pose, then the hit
// geometry, which needs both the partition and the rest pose. A bone cycle stops it before the
// meshes are touched.
s32 ModelData::FindBone(std::string_view name) const {
    if (name.empty()) {
        return -1;
    }
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        // With duplicate names the bone with the lowest index wins.
        if (m_Bones[i].name == name) {
            return s32(i);
        }
    }
    return -1;
}

bool ModelData::Finish(std::string& error) {
    if (!BuildEvaluationOrder(error)) {
        return false;
    }
    // Drawn meshes keep their file order at the front; collision parts go behind them.
    std::stable_partition(m_Meshes.begin(), m_Meshes.end(),
                          [](const ModelMesh& m) { return m.collisionPart < 0; });
    // This count is also the index of the first collision part, which BuildHitGeometry uses as its
    // boundary.
    m_nDrawnMeshes = s32(std::count_if(m_Meshes.begin(), m_Meshes.end(),
                                       [](const ModelMesh& m) { return m.collisionPart < 0; }));

    m_RestLocals.resize(m_Bones.size());
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        m_RestLocals[i] = m_Bones[i].rest;
    }
    ComputeModelBones(*this, m_RestLocals, m_RestModelBones);
    BuildHitGeometry();
    return true;
}

// Lists parents before their children, breadth first from the roots. A non-negative parent must be
// a valid bone index, as it is used directly as a subscript.
bool ModelData::BuildEvaluationOrder(std::string& error) {
    const size_t n = m_Bones.size();
    std::vector<std::vector<s32>> children(n);
    m_EvaluationOrder.clear();
    for (size_t i = 0; i < n; ++i) {
        const s32 parent = m_Bones[i].parent;
        if (parent < 0) {
            m_EvaluationOrder.push_back(s32(i));
        } else {
            children[parent].push_back(s32(i));
        }
    }
    // The list grows while it is walked, hence the index instead of an iterator. For parents {-1,
    // 2, 0} it goes from [0] to [0, 2] to [0, 2, 1].
    for (size_t k = 0; k < m_EvaluationOrder.size(); ++k) {
        for (s32 child : children[m_EvaluationOrder[k]]) {
            m_EvaluationOrder.push_back(child);
        }
    }
    // Bones in a cycle are not reachable from a root, so they are missing from the list.
    if (m_EvaluationOrder.size() != n) {
        error = "the bone hierarchy has a cycle";
        return false;
    }
    return true;
}

void ModelData::BuildHitGeometry() {
    HitGeometry& hit = m_HitGeometry;
    hit.collision = m_nDrawnMeshes < s32(m_Meshes.size());
    const u32 first = hit.collision ? u32(m_nDrawnMeshes) : 0;
    const u32 end = hit.collision ? u32(m_Meshes.size()) : u32(m_nDrawnMeshes);
    std::vector<Aabb> bounds;
    std::vector<Vector3D> posed;
    for (u32 m = first; m < end; ++m) {
        const u32 slot = u32(hit.meshes.size());
        hit.meshes.push_back(m);
        const ModelMesh& mesh = m_Meshes[m];
        PoseMesh(mesh, m_RestModelBones, posed, nullptr);
        for (u32 t = 0; t < mesh.GetTriangleCount(); ++t) {
            // `slot` indexes hit.meshes, not m_Meshes: with two drawn meshes and one collision
            // part, mesh 2 gets slot 0. The triangles, their parts and the bounds are pushed
            // together so one index fits all three.
            hit.triangles.push_back({slot, t});
            hit.triangleParts.push_back(hit.collision ? mesh.collisionPart : 0);
            Aabb box;
            for (int k = 0; k < 3; ++k) {
                const Vector3D& p = posed[mesh.indices[t * 3 + k]];
                // A rest pose that is not finite (a huge scale) must not upset the tree's sort.
                box.Grow(std::isfinite(p.x + p.y + p.z) ? p : Vector3D());
            }
            bounds.push_back(box);
        }
    }
    hit.bvh.Build(bounds);

    const auto& nodes = hit.bvh.Nodes();
    hit.nodePartRank.assign(nodes.size(), PartRank(0));
    // Walks backwards so that both children, stored at higher indices than their parent, have
    // their rank before the parent takes the smaller one.
    for (size_t i = nodes.size(); i-- > 0;) {
        const Bvh::Node& n = nodes[i];
        s32 rank = PartRank(0);
        if (n.count > 0) {
            for (u32 k = 0; k < n.count; ++k) {
                // Order() maps a leaf's range to triangle indices, and the leaf keeps the lowest
                // rank among them.
                rank = std::min(rank, PartRank(hit.triangleParts[hit.bvh.Order()[n.first + k]]));
            }
        } else {
            rank = std::min(hit.nodePartRank[n.first], hit.nodePartRank[n.first + 1]);
        }
        hit.nodePartRank[i] = rank;
    }
}

}  // namespace Engine::World
