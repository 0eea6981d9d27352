// Hit tests of an actor's posed hit geometry: segments, boxes and other actors. The tests run in
// the actor's model space (the posed vertices), with the query brought in by the inverse of the
// actor's world matrix; an affine map keeps the segment parameter, so hit points map back exactly.
#include <algorithm>
#include <cmath>

#include "world/SceneActor.h"

namespace Engine::World {
namespace {

// The axis-aligned bounds of box × m.
Aabb TransformAabb(const Aabb& box, const Matrix& m) {
    // The centre moves as a point, and the half extents go through the absolute values of the 3×3
    // part; with signs kept, terms could cancel and the box come out too small. For half extents
    // (2, 1, 0) turned 90° about z, the new ones are (1, 2, 0).
    const Vector3D c = box.Center().TransformCoord(m);
    const Vector3D e = (box.max - box.min) * 0.5f;
    const Vector3D r(std::fabs(m(0, 0)) * e.x + std::fabs(m(1, 0)) * e.y + std::fabs(m(2, 0)) * e.z,
                     std::fabs(m(0, 1)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(2, 1)) * e.z,
                     std::fabs(m(0, 2)) * e.x + std::fabs(m(1, 2)) * e.y + std::fabs(m(2, 2)) * e.z);
    Aabb out;
    out.min = c - r;
    out.max = c + r;
    return out;
}

// Used only to choose which tree to descend in HitTestActor; a flat box gives 0.
f32 Volume(const Aabb& b) {
    const Vector3D d = b.max - b.min;
    return d.x * d.y * d.z;
}

Triangle Transformed(const Triangle& t, const Matrix& m) {
    return {t.a.TransformCoord(m), t.b.TransformCoord(m), t.c.TransformCoord(m)};
}

// A triangle against a box whose placement cannot be inverted (flattened to a rectangle or a
// line): the box's edges against the triangle, and the triangle against the box's faces.
bool TriangleMeetsFlatBox(const Triangle& tri, const Collision::CBox& box) {
    Vector3D corner[8];
    for (int k = 0; k < 8; ++k) {
        corner[k] = box.GetCorner(k);
    }
    for (int k = 0; k < 8; ++k) {
        // An edge joins two corners whose numbers differ in one bit. Starting only where that bit
        // is clear visits each of the 12 edges once: corner 0 leads to 1, 2 and 4, corner 5 only
        // to 7.
        for (int bit = 1; bit < 8; bit <<= 1) {
            f32 t;
            if ((k & bit) == 0 && SegmentTriangle(corner[k], corner[k | bit] - corner[k], 1.0f, tri, t)) {
                return true;
            }
        }
    }
    // Each face: the corners with one axis bit fixed, as two triangles.
    for (int axis = 1; axis < 8; axis <<= 1) {
        // u and v are the two axis bits other than axis. For axis 1 they are 2 and 4, so the face
        // at side 1 has the triangles 1, 3, 7 and 1, 7, 5.
        const int u = axis == 1 ? 2 : 1;
        const int v = axis == 4 ? 2 : 4;
        for (const int side : {0, axis}) {
            const Triangle a{corner[side], corner[side | u], corner[side | u | v]};
            const Triangle b{corner[side], corner[side | u | v], corner[side | v]};
            Vector3D point;
            if (TriangleTriangle(tri, a, point) || TriangleTriangle(tri, b, point)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Valid only once EnsurePosed has filled m_Posed. The triangle's mesh number is a position in the
// hit geometry's own list and must go through hit.meshes to reach the model's mesh. With
// hit.meshes {4, 5}, mesh 1 and triangle 7 mean indices 21 to 23 of model mesh 5.
Triangle SceneActor::HitTriangleAt(u32 primitive) const {
    const HitGeometry& hit = m_pModel->GetHitGeometry();
    const HitTriangle& ref = hit.triangles[primitive];
    const u32 meshIndex = hit.meshes[ref.mesh];
    const ModelMesh& mesh = m_pModel->GetAllMeshes()[meshIndex];
    const std::vector<Vector3D>& p = m_Posed[meshIndex].positions;
    const u32* idx = &mesh.indices[size_t(ref.triangle) * 3];
    return {p[idx[0]], p[idx[1]], p[idx[2]]};
}

s32 SceneActor::HitPartOf(u32 primitive) const {
    return m_pModel->GetHitGeometry().triangleParts[primitive];
}

bool SceneActor::SegmentInModel(const Collision::CLine3D& segment, bool useHierarchy, cHitRecord* hit) {
    EnsurePosed();
    const HitGeometry& geometry = m_pModel->GetHitGeometry();
    // No triangles, or a world matrix without an inverse, means no hit.
    const Matrix* toModel = geometry.triangles.empty() ? nullptr : GetWorldInverse();
    if (!toModel) {
        return false;
    }
    const Matrix& inverse = *toModel;
    const Vector3D start = segment.m_Start.TransformCoord(inverse);
    // Left unnormalised, so that t runs from 0 at the start to 1 at the end, in model space and
    // world space alike.
    const Vector3D dir = segment.m_End.TransformCoord(inverse) - start;
    // Any value above 1 means nothing was hit, since a hit on the segment has t of at most 1.
    f32 best = 2.0f;
    u32 bestPrimitive = 0;
    auto visit = [&](u32 primitive, f32& limit) {
        f32 t;
        // Of two hits at the same t, such as on a shared edge, the lower triangle number wins. The
        // answer then does not depend on the visiting order, which differs between the tree and
        // the plain loop.
        if (SegmentTriangle(start, dir, limit, HitTriangleAt(primitive), t) &&
            (t < best || (t == best && primitive < bestPrimitive))) {
            best = t;
            bestPrimitive = primitive;
            // Shortens the search for the triangles still to come, so farther ones can be rejected
            // early.
            limit = t;
        }
    };
    f32 limit = 1.0f;
    if (useHierarchy) {
        geometry.bvh.QuerySegment(m_HitBoxes, start, dir, limit, visit);
    } else {
        for (u32 p = 0; p < geometry.triangles.size(); ++p) {
            visit(p, limit);
        }
    }
    if (best > 1.0f) {
        return false;
    }
    if (hit) {
        FillHitRecord(bestPrimitive, segment, best, *hit);
    }
    return true;
}

void SceneActor::FillHitRecord(u32 primitive, const Collision::CLine3D& segment, f32 t, cHitRecord& hit) const {
    const HitGeometry& geometry = m_pModel->GetHitGeometry();
    const HitTriangle& ref = geometry.triangles[primitive];
    const u32 meshIndex = geometry.meshes[ref.mesh];
    const ModelMesh& mesh = m_pModel->GetAllMeshes()[meshIndex];
    const PosedMesh& posed = m_Posed[meshIndex];
    const size_t first = size_t(ref.triangle) * 3;

    // Collision geometry reports its part number, drawn geometry its mesh index.
    hit.m_nValue = geometry.collision ? mesh.collisionPart : s32(meshIndex);
    // Applies t to the original world-space segment, avoiding a trip back through the matrix. From
    // (0, 0, 10) to (0, 0, 0), t = 0.25 gives (0, 0, 7.5).
    hit.m_Point = segment.m_Start + (segment.m_End - segment.m_Start) * t;
    cArgbColor materialColor(255, 255, 255, 255);
    for (const ModelSubMesh& sub : mesh.subMeshes) {
        // Submesh ranges count indices, not triangles, hence the comparison with the triangle's
        // first index. A material of -1 leaves the colour white.
        if (first >= sub.firstIndex && first < size_t(sub.firstIndex) + sub.indexCount && sub.material >= 0) {
            const f32* c = m_pModel->GetMaterials()[sub.material].baseColor;
            // Clamps before scaling, because a factor outside 0 to 1 would not fit a byte: 0.5
            // becomes 128 and 1.7 becomes 255.
            auto byte = [](f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            materialColor = cArgbColor(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
        }
    }
    for (int k = 0; k < 3; ++k) {
        const u32 v = mesh.indices[first + k];
        // Uses the matrix of the last UpdateTransform, the one the query was brought in with, and
        // not the placement as edited since.
        hit.m_Vertex[k] = posed.positions[v].TransformCoord(m_World);
        hit.m_VertexNormal[k] = posed.normals[v].TransformNormal(m_World).Normalized();
        // Vertex colours, where the mesh has them, replace the material colour entirely.
        hit.m_Color[k] = mesh.colors.empty() ? materialColor : mesh.colors[v];
    }
    // Taken from the world-space corners in index order, so its direction follows the triangle's
    // winding after the actor's transform.
    hit.m_Normal = (hit.m_Vertex[1] - hit.m_Vertex[0]).Cross(hit.m_Vertex[2] - hit.m_Vertex[0]).Normalized();
}

bool SceneActor::HitTestSegment(const Collision::CLine3D& segment, cHitRecord* hit) {
    return SegmentInModel(segment, true, hit);
}

bool SceneActor::HitTestSegmentBruteForce(const Collision::CLine3D& segment, cHitRecord* hit) {
    return SegmentInModel(segment, false, hit);
}

bool SceneActor::HitTestLine(const Collision::CLine3D& line, cHitRecord* hit) {
    return SegmentInModel(line, true, hit);
}

bool SceneActor::BoxCandidates(const Collision::CBox& box, Aabb& modelBox) {
    const Matrix* inverse = GetWorldInverse();
    if (!inverse) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        // Grows the caller's box, which must therefore come in empty. The result bounds the turned
        // box loosely and only picks candidates; HitTestBox makes the exact decision.
        modelBox.Grow(box.GetCorner(k).TransformCoord(*inverse));
    }
    const Vector3D size = modelBox.max - modelBox.min;
    // The margin grows with the box so that rounding in the transform does not lose a triangle
    // that just touches: 1e-5 up to size 1, 0.003 at size 300.
    modelBox.Inflate(1e-5f * std::max({1.0f, size.x, size.y, size.z}));
    return true;
}

bool SceneActor::HitTestBox(const Collision::CBox& box) {
    EnsurePosed();
    const HitGeometry& geometry = m_pModel->GetHitGeometry();
    Aabb modelBox;
    if (geometry.triangles.empty() || !BoxCandidates(box, modelBox)) {
        return false;
    }
    Matrix placementInverse;
    const bool boxSpace = box.GetMatrix().TryInverse(placementInverse);
    // Takes model space through the world into the box's own space, where the box is aligned to
    // the axes. It is used only when boxSpace is true.
    const Matrix toBox = m_World * placementInverse;
    // Sorts each component, since the box's two corners may be given in either order.
    const Vector3D lo(std::min(box.GetMin().x, box.GetMax().x), std::min(box.GetMin().y, box.GetMax().y),
                      std::min(box.GetMin().z, box.GetMax().z));
    const Vector3D hi(std::max(box.GetMin().x, box.GetMax().x), std::max(box.GetMin().y, box.GetMax().y),
                      std::max(box.GetMin().z, box.GetMax().z));
    bool found = false;
    geometry.bvh.QueryBox(m_HitBoxes, modelBox, [&](u32 primitive) {
        // The callback has no way to end the query, so after a hit it just ignores the remaining
        // candidates.
        if (found) {
            return;
        }
        const Triangle tri = HitTriangleAt(primitive);
        found = boxSpace ? TriangleBox(Transformed(tri, toBox), lo, hi)
                         : TriangleMeetsFlatBox(Transformed(tri, m_World), box);
    });
    return found;
}

bool SceneActor::HitTestActor(ISceneActor* otherActor) {
    // Cleared before any early return, so a failed test does not leave the previous contact for
    // GetContact.
    m_Contact = {0, {}};
    // Gives null for a null pointer as well as for another kind of actor.
    auto* other = dynamic_cast<SceneActor*>(otherActor);
    if (!other || other == this) {
        return false;
    }
    EnsurePosed();
    other->EnsurePosed();
    const HitGeometry& ga = m_pModel->GetHitGeometry();
    const HitGeometry& gb = other->m_pModel->GetHitGeometry();
    // Only this actor's world matrix needs an inverse, because all the work happens in its model
    // space; the other actor may be flattened.
    const Matrix* inverse = ga.triangles.empty() || gb.triangles.empty() ? nullptr : GetWorldInverse();
    if (!inverse) {
        return false;
    }
    const Matrix otherToMine = other->m_World * *inverse;
    // Entry 0 is the box of the tree's root. Both geometries have triangles at this point, so both
    // roots exist.
    if (!m_HitBoxes[0].Overlaps(TransformAabb(other->m_HitBoxes[0], otherToMine))) {
        return false;
    }
    // The other's boxes and triangles in this actor's space are each worked out when the test
    // first needs them; an entry stamped with this test's number is known.
    const u32 stamp = NextContactStamp(other->m_HitBoxes.size(), gb.triangles.size());
    std::vector<Aabb>& otherBoxes = m_ContactBoxes;
    auto theirBox = [&](u32 b) -> const Aabb& {
        if (m_ContactBoxStamps[b] != stamp) {
            otherBoxes[b] = TransformAabb(other->m_HitBoxes[b], otherToMine);
            m_ContactBoxStamps[b] = stamp;
        }
        return otherBoxes[b];
    };

    s32 bestPart = -1;
    Vector3D bestPoint;
    // An equal rank is no improvement, so the first contact found for a part stays. With part 3
    // held, part 2 improves on it, while another part 3 or part 0 (ranked last) does not.
    auto improvesOn = [&](s32 rank) { return bestPart < 0 || rank < PartRank(bestPart); };
    // The other's triangles with their (slightly widened) bounds.
    auto theirTriangle = [&](u32 primitive) -> const ContactTriangle& {
        ContactTriangle& t = m_ContactTriangles[primitive];
        if (m_ContactTriangleStamps[primitive] != stamp) {
            t.triangle = Transformed(other->HitTriangleAt(primitive), otherToMine);
            t.bounds = Aabb{};
            t.bounds.Grow(t.triangle.a);
            t.bounds.Grow(t.triangle.b);
            t.bounds.Grow(t.triangle.c);
            // The margin keeps rounding in the transform from rejecting a pair that just touches.
            t.bounds.Inflate(1e-5f);
            m_ContactTriangleStamps[primitive] = stamp;
        }
        return t;
    };
    auto testLeaves = [&](const Bvh::Node& na, const Bvh::Node& nb, const Aabb& theirBox) {
        for (u32 i = 0; i < na.count; ++i) {
            const u32 pa = ga.bvh.Order()[na.first + i];
            const s32 part = HitPartOf(pa);
            // Asked again for each triangle, because a hit earlier in the same leaf may have
            // raised the bar.
            if (!improvesOn(PartRank(part))) {
                continue;
            }
            // The bounds of this actor's posed triangle, as the pose left them.
            const Aabb& mine = m_TriangleBoxes[pa];
            if (!mine.Overlaps(theirBox)) {
                continue;
            }
            const Triangle ta = HitTriangleAt(pa);
            for (u32 j = 0; j < nb.count; ++j) {
                const ContactTriangle& theirs = theirTriangle(gb.bvh.Order()[nb.first + j]);
                Vector3D point;
                if (mine.Overlaps(theirs.bounds) && TriangleTriangle(ta, theirs.triangle, point)) {
                    bestPart = part;
                    bestPoint = point;
                    // Further triangles of the other actor could only repeat the same part, so the
                    // search goes on with this actor's next triangle.
                    break;
                }
            }
        }
    };

    std::vector<std::pair<u32, u32>>& stack = m_ContactStack;
    // Each entry pairs a node of this actor's tree with one of the other's, starting from both
    // roots.
    stack.assign(1, {0, 0});
    // Part 1 has the best possible rank, so nothing left on the stack could improve on it.
    while (!stack.empty() && bestPart != 1) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        // Drops a pair when no part below the node would be better or the boxes are apart. Calling
        // theirBox here also fills otherBoxes[b], which the code below reads directly.
        if (!improvesOn(ga.nodePartRank[a]) || !m_HitBoxes[a].Overlaps(theirBox(b))) {
            continue;
        }
        const Bvh::Node& na = ga.bvh.Nodes()[a];
        const Bvh::Node& nb = gb.bvh.Nodes()[b];
        if (na.count > 0 && nb.count > 0) {
            testLeaves(na, nb, otherBoxes[b]);
        } else if (nb.count > 0 || (na.count == 0 && Volume(m_HitBoxes[a]) >= Volume(otherBoxes[b]))) {
            stack.push_back({na.first + 1, b});
            stack.push_back({na.first, b});
        } else {
            stack.push_back({a, nb.first + 1});
            stack.push_back({a, nb.first});
        }
    }
    if (bestPart < 0) {
        return false;
    }
    // The point was found in this actor's model space and is handed out in world space.
    m_Contact = {bestPart, bestPoint.TransformCoord(m_World)};
    return true;
}

// A new stamp for the scratch of one actor-against-actor test, sized for the other actor.
u32 SceneActor::NextContactStamp(size_t boxes, size_t triangles) {
    if (++m_nContactStamp == 0) {  // after four billion tests: forget every old stamp
        m_ContactBoxStamps.assign(m_ContactBoxStamps.size(), 0);
        m_ContactTriangleStamps.assign(m_ContactTriangleStamps.size(), 0);
        m_nContactStamp = 1;
    }
    // Entries kept from a test against another actor carry older stamps and new ones carry 0. The
    // running stamp is never 0, so neither is mistaken for a current result, and the old contents
    // need no clearing.
    m_ContactBoxes.resize(boxes);
    m_ContactBoxStamps.resize(boxes, 0);
    m_ContactTriangles.resize(triangles);
    m_ContactTriangleStamps.resize(triangles, 0);
    return m_nContactStamp;
}

cContact SceneActor::GetContact() {
    // Describes the latest HitTestActor call on this actor; after a miss the part is 0, which a
    // real contact can also report, so the return value of the test has to be checked first.
    return m_Contact;
}

}  // namespace Engine::World
