#pragma once
// Exact tests of one triangle against a segment, another triangle or a box. Edges and
// end points count as touching, within a few float steps.
#include "Engine/Math.h"

namespace Engine::World {

using Math::Vector3D;

struct Triangle {
    Vector3D a, b, c;
};

// The segment start + t × dir, 0 <= t <= tMax, against the triangle (either side).
// On a hit, t receives the distance parameter.
bool SegmentTriangle(const Vector3D& start, const Vector3D& dir, f32 tMax, const Triangle& tri, f32& t);

// Whether the surfaces of two triangles cross or touch; point receives a point they share.
// Triangles that only overlap while lying in one plane do not count.
bool TriangleTriangle(const Triangle& p, const Triangle& q, Vector3D& point);

// Whether the triangle meets the axis-aligned box [min, max] (separating axes).
bool TriangleBox(const Triangle& tri, const Vector3D& min, const Vector3D& max);

}  // namespace Engine::World
