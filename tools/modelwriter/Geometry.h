#pragma once
// Triangle geometry for models built from code, in the engine's axes (left-handed, +y up,
// +z forward); triangles wind clockwise seen from their front side.
#include <array>
#include <vector>

#include "Engine/Math.h"

namespace ModelWriter {

using Engine::Math::Matrix;
using Engine::Math::Vector2D;
using Engine::Math::Vector3D;

struct Vertex {
    Vector3D position;
    Vector3D normal;
    Vector2D uv;
    std::array<u16, 4> joints{0, 0, 0, 0};        // slots into the mesh's joint list
    std::array<f32, 4> weights{1.0f, 0, 0, 0};
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<u32> indices;

    u32 TriangleCount() const { return u32(indices.size() / 3); }
    void Append(const Geometry& other);
    // Moves every vertex by the matrix (normals turned with it).
    void Transform(const Matrix& m);
};

// A box between two corners, faces pointing out.
Geometry MakeBox(const Vector3D& min, const Vector3D& max);
// A closed cylinder along +z from z = 0 to z = length.
Geometry MakeCylinder(f32 radius, f32 length, int sides);
// A flat strip facing up (+y) at y = 0, x in [-width/2, width/2], z from 0 to length in
// `segments` rows, so it can bend at every row.
Geometry MakeStrip(f32 width, f32 length, int segments);
// A grid of width × depth quads facing up, `cells` quads a side (2 × cells² triangles).
Geometry MakeGrid(f32 size, int cells);

// Whether the geometry is a closed surface seen only from outside: every edge is met by another
// triangle running it the other way, and every triangle winds clockwise seen from the side its
// vertices' normals point to. Such a surface never shows a triangle's back, so it can be drawn
// one-sided.
bool IsClosedOutward(const Geometry& geometry);

// Weights every vertex to the joints by z: joint slot i sits at jointZ[i] (ascending); a vertex
// between two joints blends them linearly, beyond the ends it follows the end joint.
void SkinAlongZ(Geometry& geometry, const std::vector<f32>& jointZ);
// Every vertex follows joint slot `slot` alone.
void BindAll(Geometry& geometry, u16 slot);

}  // namespace ModelWriter
