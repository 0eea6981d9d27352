#pragma once
// Boxes and cylinders that leave out the faces nothing can see: a face lying on or inside another
// solid, or an end that runs on into the next piece. The model writer only draws a material
// one-sided by itself when every shape drawn with it is closed, so a material that uses these
// shapes and is still seen from the front only says so explicitly.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Geometry.h"

namespace DataGen {

namespace OpenShapes {

using Engine::Math::Vector3D;
using ModelWriter::Geometry;

inline void AddVertex(Geometry& g, const Vector3D& position, const Vector3D& normal) {
    ModelWriter::Vertex v;
    v.position = position;
    v.normal = normal;
    g.vertices.push_back(v);
}

}  // namespace OpenShapes

// A triangle or quad whose front faces along `normal` (the writer's winding rule).
inline void Face(ModelWriter::Geometry& g, std::vector<Engine::Math::Vector3D> corners,
                 const Engine::Math::Vector3D& normal) {
    const Engine::Math::Vector3D turn = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    if (turn.Dot(normal) < 0.0f) std::swap(corners[1], corners[corners.size() - 1]);
    const u32 base = u32(g.vertices.size());
    for (const Engine::Math::Vector3D& p : corners) OpenShapes::AddVertex(g, p, normal.Normalized());
    for (u32 i = 1; i + 1 < corners.size(); ++i) {
        g.indices.insert(g.indices.end(), {base, base + i, base + i + 1});
    }
}

// The faces of a box, as bits to combine.
enum BoxFace : u32 {
    kNearZ = 1,    // facing -z
    kFarZ = 2,     // facing +z
    kLeft = 4,     // facing -x
    kRight = 8,    // facing +x
    kTop = 16,     // facing +y
    kBottom = 32,  // facing -y
    kAllFaces = 63,
};

// The faces `faces` of the box between two corners, pointing out.
inline ModelWriter::Geometry BoxFaces(const Engine::Math::Vector3D& lo, const Engine::Math::Vector3D& hi, u32 faces) {
    // MakeBox writes its faces in this order, four corners and two triangles each.
    constexpr u32 kOrder[6] = {kNearZ, kFarZ, kLeft, kRight, kTop, kBottom};
    const ModelWriter::Geometry box = ModelWriter::MakeBox(lo, hi);
    ModelWriter::Geometry g;
    for (u32 face = 0; face < 6; ++face) {
        if (!(faces & kOrder[face])) continue;
        const u32 base = u32(g.vertices.size());
        g.vertices.insert(g.vertices.end(), box.vertices.begin() + 4 * face, box.vertices.begin() + 4 * face + 4);
        for (u32 i = 6 * face; i < 6 * face + 6; ++i) g.indices.push_back(base + box.indices[i] - 4 * face);
    }
    return g;
}

// Which ends of a cylinder are closed: near at z = 0, far at z = length.
enum class Caps { Both, Near, Far, None };

// A cylinder along +z from z = 0 to z = length, `sides` around, with the caps asked for; each cap
// is a fan from one corner (sides - 2 triangles), the same flat face as a fan from its centre.
inline ModelWriter::Geometry Cylinder(f32 radius, f32 length, int sides, Caps caps = Caps::Both) {
    using namespace OpenShapes;
    sides = std::max(sides, 3);
    const auto ring = [&](int i, f32 z) {
        const f32 a = Engine::Math::kTwoPi * f32(i % sides) / f32(sides);
        return Vector3D(std::cos(a) * radius, std::sin(a) * radius, z);
    };
    Geometry g;
    for (int i = 0; i < sides; ++i) {
        const Vector3D p = ring(i, 0), q = ring(i + 1, 0), along(0, 0, length);
        const Vector3D n = Vector3D((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, 0).Normalized();
        const u32 base = u32(g.vertices.size());
        for (const Vector3D& corner : {q, q + along, p + along, p}) AddVertex(g, corner, n);  // clockwise from outside
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    for (const bool atFar : {false, true}) {
        if (caps == Caps::None || caps == (atFar ? Caps::Near : Caps::Far)) continue;
        const f32 z = atFar ? length : 0.0f;
        const u32 base = u32(g.vertices.size());
        for (int i = 0; i < sides; ++i) AddVertex(g, ring(i, z), Vector3D(0, 0, atFar ? 1.0f : -1.0f));
        for (u32 i = 1; i + 1 < u32(sides); ++i) {
            // Clockwise seen from outside: the far cap turns with the ring, the near one against it.
            if (atFar) {
                g.indices.insert(g.indices.end(), {base, base + i, base + i + 1});
            } else {
                g.indices.insert(g.indices.end(), {base, base + i + 1, base + i});
            }
        }
    }
    return g;
}

}  // namespace DataGen
