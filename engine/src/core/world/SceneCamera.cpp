// View and projection matrices of the scene camera (row vectors, left-handed).
#include "world/SceneCamera.h"

#include <cmath>

namespace Engine::World {

using Math::Matrix;
using Math::Vector3D;

// Keeps the eye, target and roll given by LookAt pending, apart from the applied state that
// GetState hands out. Update turns the pending values into a view matrix, while SetProjection
// rebuilds the projection at once. The constructor runs both steps, so the matrices are filled in
// from the defaults before the first call.
SceneCamera::SceneCamera() {
    BuildProjection();
    Update();
}

void SceneCamera::SetProjection(f32 nearClip, f32 farClip, s32 fov, f32 width, f32 height) {
    m_Applied.nearClip = nearClip;
    m_Applied.farClip = farClip;
    m_Applied.fov = fov;
    m_Applied.width = width;
    m_Applied.height = height;
    BuildProjection();
}

void SceneCamera::LookAt(const Vector3D& eye, const Vector3D& target, s32 roll) {
    m_PendingEye = eye;
    m_PendingTarget = target;
    m_nPendingRoll = roll;
}

void SceneCamera::Update() {
    const Vector3D forward = (m_PendingTarget - m_PendingEye).Normalized();
    if (forward.LengthSq() == 0.0f || !std::isfinite(forward.LengthSq())) {
        return;  // eye on the target: keep the last view
    }
    // Looking almost straight up or down, the Y axis is nearly parallel to forward and their cross
    // product would vanish, so Z stands in as the up hint.
    const Vector3D up = std::fabs(forward.y) < 0.9999f ? Vector3D(0, 1, 0) : Vector3D(0, 0, 1);
    const Vector3D right0 = up.Cross(forward).Normalized();
    const Vector3D up0 = forward.Cross(right0);
    const f32 s = Math::Sin(m_nPendingRoll);
    const f32 c = Math::Cos(m_nPendingRoll);
    const Vector3D right = right0 * c + up0 * s;
    const Vector3D upRolled = up0 * c - right0 * s;

    Matrix view;
    view.SetRow(0, {right.x, upRolled.x, forward.x}, 0);
    view.SetRow(1, {right.y, upRolled.y, forward.y}, 0);
    view.SetRow(2, {right.z, upRolled.z, forward.z}, 0);
    // The negated dot products move the eye to the origin: with the eye at (0, 0, -5) looking
    // along +Z, the world origin gets a view z of 5.
    view.SetRow(3, {-right.Dot(m_PendingEye), -upRolled.Dot(m_PendingEye), -forward.Dot(m_PendingEye)}, 1);

    m_Applied.eye = m_PendingEye;
    m_Applied.target = m_PendingTarget;
    m_Applied.roll = m_nPendingRoll;
    m_Applied.view = view;
}

void SceneCamera::BuildProjection() {
    // The vertical scale is the cotangent of half the angle; a zero sine falls back to 1 instead
    // of dividing by zero.
    const f32 half = Math::Sin(m_Applied.fov / 2);
    const f32 yScale = half != 0.0f ? Math::Cos(m_Applied.fov / 2) / half : 1.0f;
    const f32 aspect = m_Applied.height > 0.0f && m_Applied.width > 0.0f ? m_Applied.width / m_Applied.height : 1.0f;
    const f32 n = m_Applied.nearClip;
    f32 f = m_Applied.farClip;
    if (f == n) {
        f = n + 1e-3f;
    }
    Matrix p;
    p.SetRow(0, {yScale / aspect, 0, 0}, 0);
    p.SetRow(1, {0, yScale, 0}, 0);
    // The 1 in the last column copies view z into w. With near 1 and far 101 this row holds 1.01
    // and the next -1.01, so z = 1 gives depth 0 and z = 101 gives 101 / 101 = 1.
    p.SetRow(2, {0, 0, f / (f - n)}, 1);
    p.SetRow(3, {0, 0, -n * f / (f - n)}, 0);
    m_Applied.projection = p;
}

}  // namespace Engine::World
