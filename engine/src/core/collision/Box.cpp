// Oriented boxes: placement, world bounds and the way back into box space.
#include "Engine/Collision.h"

#include <algorithm>
#include <cmath>

namespace Engine::Collision {
namespace {

f32 MaxAbs(const Vector3D& a, const Vector3D& b) {
    return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
}

}  // namespace

void CBox::CreateBox(const Vector3D& min, const Vector3D& max, const Matrix& matrix) {
    m_Min = min;
    m_Max = max;
    m_Matrix = matrix;
    UpdatePlacement();
}

void CBox::Transform(const Matrix& matrix) {
    m_Matrix.Multiply(matrix);
    UpdatePlacement();
}

Vector3D CBox::GetCorner(int k) const {
    const Vector3D local((k & 1) ? m_Max.x : m_Min.x,
                         (k & 2) ? m_Max.y : m_Min.y,
                         (k & 4) ? m_Max.z : m_Min.z);
    return local.TransformCoord(m_Matrix);
}

bool CBox::ToBoxSpace(const Vector3D& world, Vector3D& local) const {
    if (!m_bInvertible) {
        return false;
    }
    // Subtracting the origin first keeps far-away boxes as precise as boxes near zero.
    local = (world - m_Matrix.GetTranslation()).TransformNormal(m_Inverse);
    return true;
}

void CBox::UpdatePlacement() {
    Matrix linear = m_Matrix;
    linear.SetRow(3, Vector3D(), 1.0f);
    m_bInvertible = linear.TryInverse(m_Inverse);
    UpdateTolerance();

    const Vector3D first = GetCorner(0);
    m_fMinX = m_fMaxX = first.x;
    m_fMinY = m_fMaxY = first.y;
    m_fMinZ = m_fMaxZ = first.z;
    for (int k = 1; k < 8; ++k) {
        const Vector3D c = GetCorner(k);
        m_fMinX = std::min(m_fMinX, c.x);
        m_fMaxX = std::max(m_fMaxX, c.x);
        m_fMinY = std::min(m_fMinY, c.y);
        m_fMaxY = std::max(m_fMaxY, c.y);
        m_fMinZ = std::min(m_fMinZ, c.z);
        m_fMaxZ = std::max(m_fMaxZ, c.z);
    }
}

// World positions are only as exact as their largest coordinate allows; seen from the box,
// that error is scaled by the inverse placement.
void CBox::UpdateTolerance() {
    constexpr f32 kFloatSteps = 2e-6f;  // about 16 steps of a float's precision
    const f32 boxSpace = MaxAbs(m_Min, m_Max);
    const Vector3D origin = m_Matrix.GetTranslation();
    const f32 world = MaxAbs(origin, origin);
    f32 inverseScale = 0;
    if (m_bInvertible) {
        inverseScale = std::max({m_Inverse.GetRow(0).Length(), m_Inverse.GetRow(1).Length(),
                                 m_Inverse.GetRow(2).Length()});
    }
    m_fTolerance = kFloatSteps * std::max({1.0f, boxSpace, world * inverseScale});
}

}  // namespace Engine::Collision
