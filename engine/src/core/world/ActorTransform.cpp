// The actor placement's operations; see ActorTransform.h for the order rules.
#include "world/ActorTransform.h"

#include <cmath>

namespace Engine::World {

void ActorTransform::Reset() {
    m_Frame.Identity();
    m_Scale = {1, 1, 1};
    m_Angles[0] = m_Angles[1] = m_Angles[2] = 0;
}

void ActorTransform::SetPosition(const Vector3D& position) {
    m_Frame.Translation(position);
}

void ActorTransform::MoveLocal(const Vector3D& offset) {
    m_Frame = Matrix::GetTranslation(offset.x, offset.y, offset.z) * m_Frame;
}

Matrix ActorTransform::AxisRotation(int axis, s32 angle) {
    return axis == 0 ? Matrix::GetRotationX(angle) : (axis == 1 ? Matrix::GetRotationY(angle) : Matrix::GetRotationZ(angle));
}

void ActorTransform::RotateWorld(int axis, s32 angle) {
    // The product below also swings the position about the world origin, so it is kept here and
    // put back afterwards.
    const Vector3D position = m_Frame.GetTranslation();
    m_Frame = m_Frame * AxisRotation(axis, angle);
    m_Frame.Translation(position);
    // The sum is unsigned because it may wrap over many turns, where signed overflow would be
    // undefined.
    m_Angles[axis] += u32(angle);
}

void ActorTransform::RotateLocal(int axis, s32 angle) {
    m_Frame = AxisRotation(axis, angle) * m_Frame;
    m_Angles[axis] += u32(angle);
}

void ActorTransform::Apply(const Matrix& m) {
    m_Frame = m * m_Frame;
}

void ActorTransform::LookAt(const Vector3D& from, const Vector3D& to, const Vector3D& up) {
    const Vector3D forward = (to - from).Normalized();
    if (forward.LengthSq() == 0.0f || !std::isfinite(forward.LengthSq())) {
        m_Frame.Translation(from);  // nowhere to look: keep the orientation
        return;
    }
    Vector3D right = up.Cross(forward).Normalized();
    if (right.LengthSq() == 0.0f || !std::isfinite(right.LengthSq())) {
        // The up vector is missing or along the view: any upright that is not along it will do.
        const Vector3D fallback = std::fabs(forward.y) < 0.99f ? Vector3D(0, 1, 0) : Vector3D(0, 0, 1);
        // With up and forward both (0, 1, 0) the first cross product is zero; the fallback is then
        // z, and right becomes (-1, 0, 0).
        right = fallback.Cross(forward).Normalized();
    }
    // Forward and right are unit length and perpendicular, so their cross product needs no
    // normalizing. For forward +z and right +x it gives +y.
    const Vector3D newUp = forward.Cross(right);
    m_Frame.SetRow(0, right, 0);
    m_Frame.SetRow(1, newUp, 0);
    m_Frame.SetRow(2, forward, 0);
    m_Frame.SetRow(3, from, 1);
}

Matrix ActorTransform::GetMatrix() const {
    Matrix m = m_Frame;
    // Scaling the rows of F is the product S × F written out. Row 3 is left alone, so the scale
    // never moves the actor's position.
    m.SetRow(0, m_Frame.GetRow(0) * m_Scale.x, m_Frame(0, 3) * m_Scale.x);
    m.SetRow(1, m_Frame.GetRow(1) * m_Scale.y, m_Frame(1, 3) * m_Scale.y);
    m.SetRow(2, m_Frame.GetRow(2) * m_Scale.z, m_Frame(2, 3) * m_Scale.z);
    return m;
}

}  // namespace Engine::World
