// Point, segment, plane and box tests.
#include "Engine/Collision.h"

#include <algorithm>
#include <cmath>

namespace Engine::Collision {
namespace {

// The box's own bounds widened by its rounding tolerance.
struct Slab {
    f32 lo[3];
    f32 hi[3];
};

// The corners are sorted first, so a box whose min and max are swapped on an axis still gives a
// usable range: 5 and 2 with a tolerance of 0.5 become 1.5 to 5.5.
Slab WidenedBounds(const CBox& box) {
    const Vector3D& mn = box.GetMin();
    const Vector3D& mx = box.GetMax();
    const f32 tol = box.GetTolerance();
    return {{std::min(mn.x, mx.x) - tol, std::min(mn.y, mx.y) - tol, std::min(mn.z, mx.z) - tol},
            {std::max(mn.x, mx.x) + tol, std::max(mn.y, mx.y) + tol, std::max(mn.z, mx.z) + tol}};
}

bool InsideSlab(const Slab& s, const f32 p[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        // Negating the whole range test makes a NaN coordinate count as outside, since every
        // comparison with NaN is false.
        if (!(p[axis] >= s.lo[axis] && p[axis] <= s.hi[axis])) {
            return false;
        }
    }
    return true;
}

// Both edges are inclusive, so x = 10 with w = 5 accepts 10 through 15, and a negative width or
// height matches nothing. Wide carries the sum: the integer caller passes s64, because x + w near
// the top of s32 would overflow.
template <typename T, typename Wide>
s32 PointInRect(T px, T py, const Rect2D<T>& r) {
    const Wide x = r.x, y = r.y;
    return (px >= x && px <= x + Wide(r.w) && py >= y && py <= y + Wide(r.h)) ? 1 : 0;
}

}  // namespace

CPlane CPlane::FromPointNormal(const Vector3D& p, const Vector3D& n) {
    // Line_Plane_3D treats points with normal · x = m_fD as lying on the plane, hence n · p here.
    // For p = (0, 5, 0) and n = (0, 2, 0) that is 10.
    return CPlane(n, n.Dot(p));
}

bool Point_Box_3D(const Vector3D& point, const CBox& box) {
    Vector3D local;
    if (!box.ToBoxSpace(point, local)) {
        return false;
    }
    const f32 p[3] = {local.x, local.y, local.z};
    return InsideSlab(WidenedBounds(box), p);
}

bool Line_Plane_3D(const CLine3D& line, const CPlane& plane, Vector3D* hit) {
    // A zero normal would give both ends the same value, and with m_fD at 0 every segment would
    // seem to lie in the plane.
    if (plane.m_Normal.LengthSq() == 0.0f) {
        return false;
    }
    const f32 da = plane.m_Normal.Dot(line.m_Start) - plane.m_fD;
    const f32 db = plane.m_Normal.Dot(line.m_End) - plane.m_fD;
    if (std::isnan(da) || std::isnan(db)) {
        return false;
    }
    // Only ends strictly on the same side miss; an end that touches the plane has distance 0 and
    // counts as a hit.
    if ((da > 0.0f && db > 0.0f) || (da < 0.0f && db < 0.0f)) {
        return false;
    }
    if (hit) {
        const f32 denom = da - db;
        // The distances scale with the normal's length, but their ratio does not, so the normal
        // need not be a unit vector. With da = 3 and db = -1, t is 3 / 4.
        const f32 t = (denom == 0.0f) ? 0.0f : da / denom;  // lying in the plane: the start
        *hit = line.m_Start + (line.m_End - line.m_Start) * t;
    }
    return true;
}

// Slab test in the box's own space: the part of the segment inside every pair of
// faces must be non-empty.
bool Line_Box_3D(const CLine3D& line, const CBox& box) {
    Vector3D a, b;
    if (!box.ToBoxSpace(line.m_Start, a) || !box.ToBoxSpace(line.m_End, b)) {
        return false;
    }
    const Slab slab = WidenedBounds(box);
    const f32 start[3] = {a.x, a.y, a.z};
    const f32 delta[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    f32 enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment that does not move along this axis would divide by zero below, so its fixed
        // coordinate is tested against the slab instead.
        if (delta[axis] == 0.0f) {
            if (!(start[axis] >= slab.lo[axis] && start[axis] <= slab.hi[axis])) {
                return false;
            }
            continue;
        }
        f32 t0 = (slab.lo[axis] - start[axis]) / delta[axis];
        f32 t1 = (slab.hi[axis] - start[axis]) / delta[axis];
        // A segment running towards negative values meets the hi face first, so the two are
        // swapped to keep t0 as the entry. From 10 with delta -10 and a slab of 2 to 4, t0 = 0.8
        // and t1 = 0.6 before the swap.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Equal values pass, so grazing an edge or corner counts as a hit.
        if (!(enter <= leave)) {
            return false;
        }
    }
    return true;
}

s32 Point_Rect(const cPointI& point, const Rect2D<s32>& rect) {
    return PointInRect<s32, s64>(point.x, point.y, rect);
}

s32 Point_Rect(const cPointF& point, const Rect2D<f32>& rect) {
    return PointInRect<f32, f32>(point.x, point.y, rect);
}

}  // namespace Engine::Collision
