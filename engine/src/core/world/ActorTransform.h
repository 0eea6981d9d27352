#pragma once
// An actor's own placement, built from the transform calls in the order they are made.
//
// The placement is a frame F (orientation and position, row vectors) plus a scale S that always
// applies to the model first: world = S × F. Each call changes F at once:
// - SetTranslation sets F's position and keeps its orientation;
// - SetTranslation2 moves along the actor's own axes: F := T(v) × F;
// - Rotate1..3 (first triple) turn about the world's X, Y, Z axes through the actor's position:
//   the orientation becomes orientation × R;
// - Rotate4..6 (second triple) turn about the actor's own X, Y, Z axes: F := R × F;
// - ApplyMatrix multiplies the matrix in on the actor's side: F := M × F (after a reset, F = M);
// - LookAt replaces the frame: +z toward the target, +y toward the up vector, position = from;
// - SetScale sets S.
// So a car placed with SetTranslation(p), Rotate4(pitch), Rotate2(yaw), Rotate6(bank) ends at
// RotZ(bank) × RotX(pitch) × RotY(yaw) × T(p): banked about its own forward axis, pitched about
// its own side axis, then turned to its heading.
#include "Engine/Math.h"

namespace Engine::World {

using Math::Matrix;
using Math::Vector3D;

class ActorTransform {
public:
    void Reset();
    void SetPosition(const Vector3D& position);
    void MoveLocal(const Vector3D& offset);
    void SetScale(const Vector3D& scale) { m_Scale = scale; }
    // axis 0 = X, 1 = Y, 2 = Z.
    void RotateWorld(int axis, s32 angle);
    void RotateLocal(int axis, s32 angle);
    void Apply(const Matrix& m);
    void LookAt(const Vector3D& from, const Vector3D& to, const Vector3D& up);

    // S × F.
    Matrix GetMatrix() const;
    Vector3D GetPosition() const { return m_Frame.GetTranslation(); }
    // The actor's +y in the world, unit length.
    Vector3D GetUp() const { return m_Frame.GetRow(1).Normalized(); }
    // The sum of the angles given to the rotations about the axis since the reset.
    s32 GetAngle(int axis) const { return s32(m_Angles[axis]); }

private:
    static Matrix AxisRotation(int axis, s32 angle);

    Matrix m_Frame;
    Vector3D m_Scale{1, 1, 1};
    u32 m_Angles[3] = {0, 0, 0};  // wrapping sums
};

}  // namespace Engine::World
