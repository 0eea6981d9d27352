#pragma once
// Boxes, lines and planes with the tests the game uses for placement and contact.
#include "Engine/Math.h"
#include "Engine/ValueTypes.h"

namespace Engine::Collision {

using Math::Matrix;
using Math::Vector3D;

// An oriented box: made axis-aligned around a matrix, then transformed.
// The six bounds stay readable after Transform; the box is copied by value.
class CBox {
public:
    CBox() = default;
    // The box between the corners min and max of its own space, placed in the world by matrix.
    void CreateBox(const Vector3D& min, const Vector3D& max, const Matrix& matrix);
    // Moves the box on: its placement becomes placement × matrix.
    void Transform(const Matrix& matrix);

    // Bounds in the box's own space (as given to CreateBox).
    const Vector3D& GetMin() const { return m_Min; }
    const Vector3D& GetMax() const { return m_Max; }
    // World placement of the box's own space.
    const Matrix& GetMatrix() const { return m_Matrix; }
    // The corner k (bit 0 x, bit 1 y, bit 2 z: 0 min, 1 max) in world space.
    Vector3D GetCorner(int k) const;

    // A world point in the box's own space; false when the placement is singular (a flattened box).
    bool ToBoxSpace(const Vector3D& world, Vector3D& local) const;
    // How far (in box space) a point may stray outside and still count as on the surface:
    // a few float steps of the largest coordinate involved, box-space bounds or world position.
    f32 GetTolerance() const { return m_fTolerance; }

    f32 m_fMinX = 0, m_fMinY = 0, m_fMinZ = 0;  // world-space axis-aligned bounds after CreateBox/Transform
    f32 m_fMaxX = 0, m_fMaxY = 0, m_fMaxZ = 0;

private:
    void UpdatePlacement();
    void UpdateTolerance();
    Vector3D m_Min, m_Max;
    Matrix m_Matrix;
    Matrix m_Inverse;          // world offset from the placement's origin → box space (no translation)
    bool m_bInvertible = true;
    f32 m_fTolerance = 0;
};

// A segment from m_Start to m_End.
struct CLine3D {
    Vector3D m_Start, m_End;
    CLine3D() = default;
    CLine3D(const Vector3D& s, const Vector3D& e) : m_Start(s), m_End(e) {}
};

// Plane n·p = d.
struct CPlane {
    Vector3D m_Normal{0, 1, 0};
    f32 m_fD = 0;
    CPlane() = default;
    CPlane(const Vector3D& n, f32 d) : m_Normal(n), m_fD(d) {}
    static CPlane FromPointNormal(const Vector3D& p, const Vector3D& n);
};

// The tests below count the surface as inside; box tests allow the box's rounding tolerance.

// True when the point lies in the oriented box.
bool Point_Box_3D(const Vector3D& point, const CBox& box);
// True when the segment crosses or touches the plane; the crossing point goes to *hit when
// given (a segment lying in the plane reports its start). A zero normal never hits.
bool Line_Plane_3D(const CLine3D& line, const CPlane& plane, Vector3D* hit = nullptr);
// True when the segment meets the oriented box: crossing, touching an edge or face, or inside.
bool Line_Box_3D(const CLine3D& line, const CBox& box);
// Non-zero when the point lies inside the rectangle; the far edges count as inside.
s32 Point_Rect(const cPointI& point, const Rect2D<s32>& rect);
s32 Point_Rect(const cPointF& point, const Rect2D<f32>& rect);

}  // namespace Engine::Collision
