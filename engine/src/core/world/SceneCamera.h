#pragma once
// A world scene's camera: a left-handed perspective projection (depth 0 at near, 1 at far) and
// a view from eye to target with roll. LookAt takes effect at Update.
#include "RefCounted.h"
#include "Engine/SceneFrame.h"

namespace Engine::World {

class SceneCamera final : public RefCounted<ISceneCamera> {
public:
    SceneCamera();

    void SetProjection(f32 nearClip, f32 farClip, s32 fov, f32 width, f32 height) override;
    // Roll turns the camera about its line of sight: a positive roll turns its right side up.
    void LookAt(const Math::Vector3D& eye, const Math::Vector3D& target, s32 roll) override;
    void Update() override;

    const SceneCameraState& GetState() const { return m_Applied; }

private:
    void BuildProjection();

    SceneCameraState m_Applied;
    Math::Vector3D m_PendingEye;
    Math::Vector3D m_PendingTarget{0, 0, 1};
    s32 m_nPendingRoll = 0;
};

}  // namespace Engine::World
