/*
 * Builds train parts from simple measurements and gathers them into one model that is written out
 * as GLB bytes. The shape functions return geometry by value, mostly a box or cylinder moved into
 * place by a matrix, and Model hangs such geometry on a bone. Bone returns the index that the mesh
 * and collision calls take, so a bone has to be added before the parts that ride on it. Bytes
 * comes last and turns a failed write into an exception.
 */
#include "TrainModelKit.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace DataGen::TrainKit {

Model::Model(const std::string& root) {
    m_Model.AddBone(root, -1);
}

s32 Model::Bone(const std::string& name, s32 parent, const Vector3D& at, s32 turnY) {
    // The translation is set on the finished rotation, so `at` itself is not turned.
    Matrix local = Matrix::GetRotationY(turnY);
    local.Translation(at);
    return m_Model.AddBone(name, parent, local);
}

namespace {

ModelWriter::Material Solid(const std::string& name, const Rgb& color) {
    ModelWriter::Material material;
    material.name = name;
    material.color[0] = color.r;
    material.color[1] = color.g;
    material.color[2] = color.b;
    material.color[3] = 1;
    return material;
}

}  // namespace

void Model::Mesh(const std::string& name, const Geometry& geometry, const Rgb& color, s32 bone,
                 std::optional<bool> doubleSided) {
    // An empty shape adds neither a mesh nor a material, so builders may pass the empty result of
    // a zero-length Rod or Slab.
    if (geometry.vertices.empty()) return;
    ModelWriter::Material material = Solid(name, color);
    material.doubleSided = doubleSided;
    m_Model.AddMesh(name, geometry, bone, m_Model.AddMaterial(material));
}

void Model::SkinnedMesh(const std::string& name, const Geometry& geometry, const std::vector<s32>& joints,
                        const Rgb& color) {
    m_Model.AddSkinnedMesh(name, geometry, joints, m_Model.AddMaterial(Solid(name, color)));
}

void Model::Collision(s32 part, const Geometry& geometry, s32 bone) {
    m_Model.AddCollisionPart(part, geometry, bone);
}

std::vector<u8> Model::Bytes(const std::string& what) const {
    std::string error;
    std::vector<u8> bytes = m_Model.WriteGlb(error);
    // An empty result is the sign of failure; `error` then holds the writer's reason.
    if (bytes.empty()) throw std::runtime_error(what + ": " + error);
    return bytes;
}

Geometry Box(const Vector3D& lo, const Vector3D& hi) {
    return ModelWriter::MakeBox(lo, hi);
}

Geometry Placed(Geometry geometry, const Matrix& place) {
    geometry.Transform(place);
    return geometry;
}

namespace {

// A box of `halfSide` × `halfUp` across, from `from` to `to`, its side axis near `sideHint`.
Geometry Beam(const Vector3D& from, const Vector3D& to, const Vector3D& sideHint, f32 halfSide, f32 halfUp) {
    const Vector3D d = to - from;
    const f32 length = d.Length();
    if (length <= 0) return {};
    const Vector3D forward = d / length;
    // `sideHint` must not run parallel to the beam, or this cross product is zero and gives no
    // direction. A beam along +z with the hint +x gets up = +y and side = +x.
    const Vector3D up = forward.Cross(sideHint).Normalized();
    const Vector3D side = up.Cross(forward).Normalized();
    Matrix place;
    place.SetRow(0, side, 0);
    place.SetRow(1, up, 0);
    place.SetRow(2, forward, 0);
    // The box starts at z = 0 and runs to `length`, so moving its origin to `from` puts its far
    // end on `to`.
    place.SetRow(3, from, 1);
    Geometry g = Placed(Box({-halfSide, -halfUp, 0}, {halfSide, halfUp, length}), place);
    // The rows keep the box's winding only when their determinant is positive.
    if (side.Dot(up.Cross(forward)) < 0) {
        for (size_t t = 0; t + 2 < g.indices.size(); t += 3) std::swap(g.indices[t + 1], g.indices[t + 2]);
    }
    return g;
}

}  // namespace

Geometry Rod(const Vector3D& from, const Vector3D& to, f32 t) {
    const Vector3D d = to - from;
    // The world axis chosen here is never close to the bar's direction: bars steeper than about 64
    // degrees (sine 0.9) use x instead of y. Its cross product with `d` is then a side hint at
    // right angles to the bar, as Beam needs.
    const Vector3D hint = std::fabs(d.y) < 0.9f * d.Length() ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0);
    return Beam(from, to, hint.Cross(d), t, t);
}

Geometry Slab(const Vector3D& from, const Vector3D& to, f32 halfWidth, f32 t) {
    return Beam(from, to, Vector3D(1, 0, 0), halfWidth, t);
}

Geometry Fin(const Vector3D& from, const Vector3D& to, f32 halfHeight, f32 t) {
    return Beam(from, to, Vector3D(0, 1, 0), halfHeight, t);
}

Geometry AlongX(f32 radius, f32 length, const Vector3D& centre, int sides, Caps caps) {
    // The turn comes first and lays the cylinder along x; the shift then moves its near end half a
    // length back, so length 2 around x = 0 spans -1 to 1.
    return Placed(Cylinder(radius, length, sides, caps),
                  Matrix::GetRotationY(kQuarterTurn) * Matrix::GetTranslation(centre.x - length / 2, centre.y, centre.z));
}

Geometry AlongZ(f32 radius, f32 length, const Vector3D& start, int sides, Caps caps) {
    return Placed(Cylinder(radius, length, sides, caps), Matrix::GetTranslation(start.x, start.y, start.z));
}

Geometry Upright(f32 radius, f32 height, const Vector3D& base, int sides, Caps caps) {
    return Placed(Cylinder(radius, height, sides, caps),
                  Matrix::GetRotationX(-kQuarterTurn) * Matrix::GetTranslation(base.x, base.y, base.z));
}

Geometry CrossedQuads(const Vector3D& from, const Vector3D& to, f32 t) {
    const Vector3D d = to - from;
    if (d.Length() <= 0) return {};
    const Vector3D forward = d.Normalized();
    const Vector3D hint = std::fabs(forward.y) < 0.9f ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0);
    // Both offsets are scaled to `t` and applied to either side of the line, which makes each quad
    // 2t wide.
    const Vector3D side = hint.Cross(forward).Normalized() * t;
    const Vector3D up = forward.Cross(side).Normalized() * t;
    Geometry g;
    // Each quad faces along the other's width; wound clockwise seen from that side.
    for (const auto& [across, facing] : {std::pair{side, up}, std::pair{up, side}}) {
        Face(g, {from - across, to - across, to + across, from + across}, facing);
    }
    return g;
}

Geometry TwoSided(Geometry geometry) {
    Geometry back = geometry;
    // The copy needs both changes: flipped normals for the lighting and swapped indices, (0, 1, 2)
    // to (0, 2, 1), for the culling.
    for (ModelWriter::Vertex& v : back.vertices) v.normal = -v.normal;
    for (size_t t = 0; t + 2 < back.indices.size(); t += 3) std::swap(back.indices[t + 1], back.indices[t + 2]);
    geometry.Append(back);
    return geometry;
}

f32 Random::Next(f32 lo, f32 hi) {
    // The state wraps at 32 bits, which is well defined for unsigned values. Every call moves it
    // one step, so an extra call changes all the values drawn after it.
    m_nState = m_nState * 1664525u + 1013904223u;
    // The top 24 bits are used, as many as an f32 holds exactly, so the fraction stays below 1. A
    // state of 0x80000000 gives one half, which is 0 for the range -1 to 1.
    return lo + (hi - lo) * f32(m_nState >> 8) / f32(1u << 24);
}

}  // namespace DataGen::TrainKit
