#include "world/ViewCulling.h"

#include <algorithm>
#include <cmath>

namespace Engine::World {

namespace {

// Rounding of the shader's own arithmetic on coordinates of this size: kept out of every test.
f32 Slack(const Vector3D& centre, f32 radius) {
    return 1e-3f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) + radius);
}

// The range the model shader divides by (it keeps the divisor above zero).
constexpr f32 kLeastRange = 0.0001f;

}  // namespace

BoundingSphere SphereAround(const std::vector<Vector3D>& points) {
    BoundingSphere sphere;
    if (points.empty()) {
        return sphere;
    }
    Vector3D low = points[0], high = points[0];
    for (const Vector3D& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return sphere;  // where such a vertex ends up is anyone's guess
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    sphere.centre = (low + high) * 0.5f;
    f32 farthest = 0;
    for (const Vector3D& p : points) {
        farthest = std::max(farthest, (p - sphere.centre).LengthSq());
    }
    sphere.radius = std::sqrt(farthest);
    if (!std::isfinite(sphere.radius) || !std::isfinite(sphere.centre.Dot(sphere.centre))) {
        sphere.radius = -1;
    }
    return sphere;
}

BoundingSphere PlaceSphere(const BoundingSphere& sphere, const Matrix& world) {
    BoundingSphere placed;
    if (!sphere.IsKnown() || world(0, 3) != 0 || world(1, 3) != 0 || world(2, 3) != 0 || world(3, 3) != 1) {
        return placed;
    }
    // The largest stretch is the root of the largest eigenvalue of R Rᵀ (R the rows of the
    // linear part); its largest absolute row sum bounds that eigenvalue from above, and is
    // exact for the rotations and scales a scene uses.
    const Vector3D rows[3] = {world.GetRow(0), world.GetRow(1), world.GetRow(2)};
    f32 bound = 0;
    for (const Vector3D& a : rows) {
        bound = std::max(bound, std::fabs(a.Dot(rows[0])) + std::fabs(a.Dot(rows[1])) + std::fabs(a.Dot(rows[2])));
    }
    placed.centre = sphere.centre.TransformCoord(world);
    placed.radius = sphere.radius * std::sqrt(bound);
    if (!std::isfinite(placed.radius) || !std::isfinite(placed.centre.Dot(placed.centre))) {
        placed.radius = -1;
    }
    return placed;
}

ViewFrustum::ViewFrustum(const Matrix& m) {
    // A point p is inside while -w <= x, y, z <= w, each side a linear test of p: the clip
    // coordinate j is p · column j, so the sides are the columns added to or taken from w's.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const f32 sign = side == 0 ? 1.0f : -1.0f;
            const Vector3D normal(m(0, 3) + sign * m(0, axis), m(1, 3) + sign * m(1, axis),
                                  m(2, 3) + sign * m(2, axis));
            const f32 offset = m(3, 3) + sign * m(3, axis);
            const f32 length = normal.Length();
            Plane& plane = m_Planes[size_t(axis * 2 + side)];
            plane.used = length > 0 && std::isfinite(length) && std::isfinite(offset);
            if (plane.used) {
                plane.normal = normal / length;
                plane.offset = offset / length;
            }
        }
    }
}

bool ViewFrustum::Excludes(const BoundingSphere& sphere) const {
    if (!sphere.IsKnown()) {
        return false;
    }
    const f32 reach = sphere.radius + Slack(sphere.centre, sphere.radius);
    for (const Plane& plane : m_Planes) {
        if (plane.used && plane.normal.Dot(sphere.centre) + plane.offset < -reach) {
            return true;
        }
    }
    return false;
}

bool LightSelection::operator==(const LightSelection& other) const {
    return count == other.count && std::equal(index.begin(), index.begin() + count, other.index.begin());
}

LightSelection PointLightsReaching(const BoundingSphere& sphere, const std::vector<ScenePointLight>& lights,
                                   u32 limit) {
    LightSelection selection;
    const size_t n = std::min<size_t>({lights.size(), limit, selection.index.size()});
    const f32 slack = sphere.IsKnown() ? Slack(sphere.centre, sphere.radius) : 0;
    for (size_t i = 0; i < n; ++i) {
        const ScenePointLight& light = lights[i];
        // Written so that a NaN anywhere keeps the light.
        const bool beyond = sphere.IsKnown() && (light.position - sphere.centre).Length() >=
                                                    sphere.radius + std::max(light.range, kLeastRange) + slack;
        if (!beyond) {
            selection.index[selection.count++] = u8(i);
        }
    }
    return selection;
}

}  // namespace Engine::World
