// Median-split hierarchy: each node halves its primitives along the widest spread of their
// centres, so the depth stays near log2(n / leaf size) whatever the geometry.
#include "world/Bvh.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace Engine::World {
namespace {

f32 Axis(const Vector3D& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// A stretch of m_Order still to be split, and the node already reserved for it.
struct Range {
    u32 node;
    u32 first;
    u32 count;
};

}  // namespace

Vector3D SafeInverse(const Vector3D& dir) {
    // Infinite for a zero component: the slab test then sees the whole line or none of it.
    auto inv = [](f32 d) { return d == 0.0f ? std::numeric_limits<f32>::infinity() : 1.0f / d; };
    return {inv(dir.x), inv(dir.y), inv(dir.z)};
}

f32 SegmentEntersBox(const Aabb& box, const Vector3D& start, const Vector3D& invDir, f32 tMax) {
    // Starting at 0 makes a segment that begins inside the box report an entry of 0, not a
    // negative distance that would read as a miss.
    f32 tNear = 0.0f;
    f32 tFar = tMax;
    const f32 lo[3] = {box.min.x, box.min.y, box.min.z};
    const f32 hi[3] = {box.max.x, box.max.y, box.max.z};
    const f32 s[3] = {start.x, start.y, start.z};
    const f32 inv[3] = {invDir.x, invDir.y, invDir.z};
    for (int a = 0; a < 3; ++a) {
        // Distances are in multiples of dir. A slab from 2 to 4, start 0 and dir 2 (inverse 0.5)
        // give t1 = 1 and t2 = 2; a negative direction gives them in reverse, hence the swap
        // below.
        f32 t1 = (lo[a] - s[a]) * inv[a];
        f32 t2 = (hi[a] - s[a]) * inv[a];
        if (std::isnan(t1) || std::isnan(t2)) {
            // No movement on this axis and the start on a face: inside when within the slab.
            if (s[a] < lo[a] || s[a] > hi[a]) {
                return -1.0f;
            }
            continue;
        }
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return -1.0f;
        }
    }
    return tNear;
}

void Bvh::Build(std::span<const Aabb> bounds) {
    m_Nodes.clear();
    m_Boxes.clear();
    m_Order.resize(bounds.size());
    std::iota(m_Order.begin(), m_Order.end(), 0u);
    if (bounds.empty()) {
        return;
    }
    std::vector<Vector3D> centres(bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i) {
        centres[i] = bounds[i].Center();
    }
    // Just an estimate: the vector may still grow, so nodes are addressed by index and no
    // reference is held across push_back.
    m_Nodes.reserve(2 * bounds.size() / kLeafSize + 2);
    m_Nodes.push_back({});
    std::vector<Range> work{{0, 0, u32(bounds.size())}};
    while (!work.empty()) {
        const Range r = work.back();
        work.pop_back();
        if (r.count <= kLeafSize) {
            m_Nodes[r.node] = {r.first, r.count};
            continue;
        }
        Aabb spread;
        for (u32 i = r.first; i < r.first + r.count; ++i) {
            spread.Grow(centres[m_Order[i]]);
        }
        const Vector3D size = spread.max - spread.min;
        const int axis = (size.x >= size.y && size.x >= size.z) ? 0 : (size.y >= size.z ? 1 : 2);
        const u32 half = r.count / 2;
        auto begin = m_Order.begin() + r.first;
        // Only a partition is needed, not a full sort. The split is by count, so equal centres
        // still divide: 10 primitives become 5 and 5, then 2 and 3 on each side, giving 4 leaves
        // and 7 nodes. This halving also keeps the depth well within the fixed stacks of the
        // queries.
        std::nth_element(begin, begin + half, begin + r.count, [&](u32 a, u32 b) {
            return Axis(centres[a], axis) < Axis(centres[b], axis);
        });
        // Both children are added together, because a node stores just the first index and the
        // second is taken as first + 1.
        const u32 left = u32(m_Nodes.size());
        m_Nodes.push_back({});
        m_Nodes.push_back({});
        // A count of 0 marks an inner node, so a leaf must never be empty; halving more than
        // kLeafSize primitives never leaves an empty side.
        m_Nodes[r.node] = {left, 0};
        work.push_back({left, r.first, half});
        work.push_back({left + 1, r.first + half, r.count - half});
    }
    Refit(bounds, m_Boxes);
}

void Bvh::Refit(std::span<const Aabb> bounds, std::vector<Aabb>& boxes) const {
    boxes.assign(m_Nodes.size(), Aabb{});
    // Children have higher indices than their parent, so walking backwards finishes both child
    // boxes before the parent joins them.
    for (size_t i = m_Nodes.size(); i-- > 0;) {
        const Node& n = m_Nodes[i];
        Aabb box;
        if (n.count > 0) {
            for (u32 k = 0; k < n.count; ++k) {
                box.Grow(bounds[m_Order[n.first + k]]);
            }
        } else {
            box = boxes[n.first];
            box.Grow(boxes[n.first + 1]);
        }
        boxes[i] = box;
    }
}

}  // namespace Engine::World
