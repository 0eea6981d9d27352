#pragma once
// A bounding-volume hierarchy over triangles. The tree's shape is built once (on a model's rest
// pose) and shared; each posed copy of the geometry keeps its own node boxes, refitted when the
// pose changes, so the shape stays valid for every pose.
#include <algorithm>
#include <span>
#include <vector>

#include "Engine/Math.h"

namespace Engine::World {

using Math::Vector3D;

struct Aabb {
    Vector3D min{1e30f, 1e30f, 1e30f};
    Vector3D max{-1e30f, -1e30f, -1e30f};

    void Grow(const Vector3D& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Grow(const Aabb& b) {
        Grow(b.min);
        Grow(b.max);
    }
    bool IsEmpty() const { return min.x > max.x; }
    Vector3D Center() const { return (min + max) * 0.5f; }
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    // Widens the box by d on every side.
    void Inflate(f32 d) {
        min -= Vector3D(d, d, d);
        max += Vector3D(d, d, d);
    }
};

class Bvh {
public:
    // A node: a leaf when count > 0 (primitives Order()[first .. first + count)); otherwise its
    // children are nodes first and first + 1. Children always come after their parent.
    struct Node {
        u32 first = 0;
        u32 count = 0;
    };

    static constexpr u32 kLeafSize = 4;

    // Builds the shape from each primitive's bounds; the node boxes go to Boxes().
    void Build(std::span<const Aabb> primitiveBounds);
    // Node boxes for the primitives' new bounds, on the same shape.
    void Refit(std::span<const Aabb> primitiveBounds, std::vector<Aabb>& boxes) const;

    const std::vector<Node>& Nodes() const { return m_Nodes; }
    const std::vector<u32>& Order() const { return m_Order; }
    const std::vector<Aabb>& Boxes() const { return m_Boxes; }
    bool IsEmpty() const { return m_Nodes.empty(); }

    // Visits the primitives whose leaves the segment start + t × dir (0 <= t <= tMax) passes,
    // nearer boxes first. visit(primitive, tMax&) may lower tMax to cut off farther boxes.
    template <typename Visit>
    void QuerySegment(const std::vector<Aabb>& boxes, const Vector3D& start, const Vector3D& dir, f32& tMax,
                      Visit&& visit) const;
    // Visits the primitives whose leaf boxes overlap the box.
    template <typename Visit>
    void QueryBox(const std::vector<Aabb>& boxes, const Aabb& box, Visit&& visit) const;

private:
    std::vector<Node> m_Nodes;
    std::vector<u32> m_Order;
    std::vector<Aabb> m_Boxes;
};

// Entry distance of the segment into the box, or a negative value when it misses within [0, tMax].
f32 SegmentEntersBox(const Aabb& box, const Vector3D& start, const Vector3D& invDir, f32 tMax);
Vector3D SafeInverse(const Vector3D& dir);

template <typename Visit>
void Bvh::QuerySegment(const std::vector<Aabb>& boxes, const Vector3D& start, const Vector3D& dir, f32& tMax,
                       Visit&& visit) const {
    if (m_Nodes.empty()) {
        return;
    }
    const Vector3D inv = SafeInverse(dir);
    struct Entry {
        u32 node;
        f32 t;
    };
    Entry stack[64];
    int top = 0;
    const f32 t0 = SegmentEntersBox(boxes[0], start, inv, tMax);
    if (t0 < 0) {
        return;
    }
    stack[top++] = {0, t0};
    while (top > 0) {
        const Entry e = stack[--top];
        if (e.t > tMax) {
            continue;
        }
        const Node& n = m_Nodes[e.node];
        if (n.count > 0) {
            for (u32 i = 0; i < n.count; ++i) {
                visit(m_Order[n.first + i], tMax);
            }
            continue;
        }
        const f32 ta = SegmentEntersBox(boxes[n.first], start, inv, tMax);
        const f32 tb = SegmentEntersBox(boxes[n.first + 1], start, inv, tMax);
        // Push the farther child first so the nearer one is visited first.
        if (ta >= 0 && tb >= 0) {
            const bool aFirst = ta <= tb;
            stack[top++] = aFirst ? Entry{n.first + 1, tb} : Entry{n.first, ta};
            stack[top++] = aFirst ? Entry{n.first, ta} : Entry{n.first + 1, tb};
        } else if (ta >= 0) {
            stack[top++] = {n.first, ta};
        } else if (tb >= 0) {
            stack[top++] = {n.first + 1, tb};
        }
    }
}

template <typename Visit>
void Bvh::QueryBox(const std::vector<Aabb>& boxes, const Aabb& box, Visit&& visit) const {
    if (m_Nodes.empty()) {
        return;
    }
    u32 stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const u32 index = stack[--top];
        if (!boxes[index].Overlaps(box)) {
            continue;
        }
        const Node& n = m_Nodes[index];
        if (n.count > 0) {
            for (u32 i = 0; i < n.count; ++i) {
                visit(m_Order[n.first + i]);
            }
        } else {
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
        }
    }
}

}  // namespace Engine::World
