// Segment–triangle (Möller–Trumbore), triangle–triangle by the edges of each against the other,
// and triangle–box by separating axes.
#include "world/TriangleTests.h"

#include <algorithm>
#include <cmath>

namespace Engine::World {
namespace {

// Barycentric slack: a segment through an edge or corner still hits.
constexpr f32 kEdgeSlack = 1e-5f;
// Segment-parameter slack: a segment ending on the surface still hits.
constexpr f32 kEndSlack = 1e-6f;

}  // namespace

bool SegmentTriangle(const Vector3D& start, const Vector3D& dir, f32 tMax, const Triangle& tri, f32& t) {
    const Vector3D e1 = tri.b - tri.a;
    const Vector3D e2 = tri.c - tri.a;
    const Vector3D p = dir.Cross(e2);
    const f32 det = e1.Dot(p);
    const f32 scale = e1.Cross(e2).Length() * dir.Length();
    if (!(std::fabs(det) > 1e-7f * scale)) {
        return false;  // parallel to the plane, degenerate, or not a number
    }
    const f32 inv = 1.0f / det;
    const Vector3D tv = start - tri.a;
    const f32 u = tv.Dot(p) * inv;
    if (u < -kEdgeSlack || u > 1.0f + kEdgeSlack) {
        return false;
    }
    const Vector3D q = tv.Cross(e1);
    const f32 v = dir.Dot(q) * inv;
    if (v < -kEdgeSlack || u + v > 1.0f + kEdgeSlack) {
        return false;
    }
    const f32 hit = e2.Dot(q) * inv;
    const f32 slack = kEndSlack * std::max(1.0f, tMax);
    if (hit < -slack || hit > tMax + slack) {
        return false;
    }
    t = std::clamp(hit, 0.0f, tMax);
    return true;
}

// True when all three corners of `t` lie strictly on one side of the plane of `plane`.
bool OneSideOfPlane(const Triangle& plane, const Triangle& t) {
    const Vector3D n = (plane.b - plane.a).Cross(plane.c - plane.a);
    const f32 da = n.Dot(t.a - plane.a);
    const f32 db = n.Dot(t.b - plane.a);
    const f32 dc = n.Dot(t.c - plane.a);
    // The slack scales with the sizes involved so touching corners are not cut off.
    const f32 slack = 1e-6f * n.Length() * std::max({(t.a - plane.a).Length(), (t.b - plane.a).Length(),
                                                     (t.c - plane.a).Length(), 1.0f});
    return (da > slack && db > slack && dc > slack) || (da < -slack && db < -slack && dc < -slack);
}

bool TriangleTriangle(const Triangle& p, const Triangle& q, Vector3D& point) {
    if (OneSideOfPlane(p, q) || OneSideOfPlane(q, p)) {
        return false;
    }
    Vector3D sum;
    int found = 0;
    auto edgesAgainst = [&](const Triangle& edges, const Triangle& other) {
        const Vector3D v[3] = {edges.a, edges.b, edges.c};
        for (int i = 0; i < 3; ++i) {
            const Vector3D& s = v[i];
            const Vector3D d = v[(i + 1) % 3] - s;
            f32 t;
            if (SegmentTriangle(s, d, 1.0f, other, t)) {
                sum += s + d * t;
                ++found;
            }
        }
    };
    edgesAgainst(p, q);
    edgesAgainst(q, p);
    if (found == 0) {
        return false;
    }
    point = sum / f32(found);
    return true;
}

bool TriangleBox(const Triangle& tri, const Vector3D& min, const Vector3D& max) {
    const Vector3D centre = (min + max) * 0.5f;
    Vector3D half = (max - min) * 0.5f;
    const f32 slack = 1e-6f * std::max({1.0f, std::fabs(centre.x) + half.x, std::fabs(centre.y) + half.y,
                                        std::fabs(centre.z) + half.z});
    half += Vector3D(slack, slack, slack);
    const Vector3D v[3] = {tri.a - centre, tri.b - centre, tri.c - centre};
    const f32 h[3] = {half.x, half.y, half.z};

    auto separated = [&](const Vector3D& axis) {
        const f32 p0 = v[0].Dot(axis), p1 = v[1].Dot(axis), p2 = v[2].Dot(axis);
        const f32 r = h[0] * std::fabs(axis.x) + h[1] * std::fabs(axis.y) + h[2] * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };

    const Vector3D boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3D& a : boxAxes) {
        if (separated(a)) {
            return false;
        }
    }
    const Vector3D edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (separated(edges[0].Cross(edges[1]))) {
        return false;
    }
    for (const Vector3D& e : edges) {
        for (const Vector3D& a : boxAxes) {
            const Vector3D axis = a.Cross(e);
            if (axis.LengthSq() > 0.0f && separated(axis)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace Engine::World
