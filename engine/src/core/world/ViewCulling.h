#pragma once
// What a drawing backend may leave out without changing a pixel: a mesh whose bounding sphere
// lies wholly outside the view volume, and the point lights whose range cannot reach it. The
// tests here are conservative: a sphere is dropped only when no point of it can be drawn, a
// light only when it adds nothing to any point of the sphere.
#include <array>
#include <vector>

#include "Engine/Math.h"
#include "Engine/SceneFrame.h"

namespace Engine::World {

using Math::Matrix;
using Math::Vector3D;

struct BoundingSphere {
    Vector3D centre;
    f32 radius = -1;  // negative: nothing to bound (or not known); never culled

    bool IsKnown() const { return radius >= 0; }
};

// A sphere holding every point: centred on their box, as large as the farthest point needs.
BoundingSphere SphereAround(const std::vector<Vector3D>& points);

// The sphere of the points once moved by an affine world matrix (row vectors): the centre
// moved, the radius grown by the most the matrix stretches any direction. A matrix that is not
// affine gives an unknown sphere.
BoundingSphere PlaceSphere(const BoundingSphere& sphere, const Matrix& world);

// The view volume of a world → clip matrix (row vectors, OpenGL's clip volume: -w <= x, y, z <= w).
class ViewFrustum {
public:
    explicit ViewFrustum(const Matrix& worldToClip);

    // True when no point of the sphere is inside the volume.
    bool Excludes(const BoundingSphere& sphere) const;

private:
    struct Plane {
        Vector3D normal;  // unit length; inside where normal · p + offset >= 0
        f32 offset = 0;
        bool used = false;
    };
    std::array<Plane, 6> m_Planes;
};

// The lights of `lights` (the first `limit` of them, as the model shader takes them) that may
// light a point of the sphere, in their order. A light adds nothing beyond its range.
struct LightSelection {
    std::array<u8, 8> index{};
    u32 count = 0;

    bool operator==(const LightSelection& other) const;
};
LightSelection PointLightsReaching(const BoundingSphere& sphere, const std::vector<ScenePointLight>& lights,
                                   u32 limit);

}  // namespace Engine::World
