#pragma once
// A world scene: its camera, lights and fog, the actors created in it and the actors registered
// for the frame. Draw records the frame (SceneFrame) and hands it to the drawing backend, if any.
//
// Frame protocol: Prepare (clears the frame's point lights) → lights, camera, actor updates →
// BeginRegister (clears the registrations) → SelectPass / toggles / actor Render → EndRegister →
// Draw. Reset forgets the actors (they stay valid and are released by their owners later) and the
// registrations; the target, defaults, camera and lights stay. Actors and the scene may be released
// in either order.
#include <functional>
#include <vector>

#include "RefCounted.h"
#include "world/SceneActor.h"
#include "world/SceneCamera.h"

namespace Engine::World {

class WorldScene final : public RefCounted<IWorldScene> {
public:
    static constexpr size_t kMaxPointLights = 6;

    // The drawing backend's hook, called by Draw with the recorded frame.
    using DrawHandler = std::function<void(const SceneFrame&)>;

    // capacity: the number of actors the scene expects (a reservation, not a limit).
    WorldScene(u32 capacity, u8 flag);
    ~WorldScene() override;

    void Init(ITexture* target, s32 width, s32 height, s32 flags) override;
    void SetDefaultState1(s32 a) override;
    void SetDefaultState2(s32 a, f32 b) override;
    void SetDefaultState3(s32 a, s32 b, s32 c, s32 d) override;
    void SetDefaultState4(s32 a) override;
    void SetDefaultState5(s32 a) override;
    void SetDefaultState6(s32 a, s32 b) override;
    void SetDefaultState7(s32 a, s32 b) override;
    void ApplyDefaults() override;
    ISceneCamera* GetCamera() override;
    void Prepare() override;
    void SetFog(const Math::Vector3D& color, f32 nearDist, f32 farDist) override;
    void Reset() override;
    ISceneActor* CreateActor(IModelData* model) override;
    void BeginRegister(s32 flags) override;
    void EndRegister() override;
    void SelectPass(s32 a, s32 pass, f32 value) override;
    void SetPassToggleA(s32 on) override;
    void SetPassToggleB(s32 on) override;
    void Draw(s32 flags) override;
    void SetClearColor(cArgbColor color, s32 flags) override;
    // Up to six per frame; further lights are ignored until the next Prepare.
    void AddPointLight(const Math::Vector3D& pos, const Math::Vector3D& color, f32 range) override;
    void SetDirectionalLight(const Math::Vector3D& dir, const Math::Vector3D& ambient) override;
    void SetLightColors(const Math::Vector3D& c1, const Math::Vector3D& c2) override;
    void SetLightView(const Math::Vector3D& eye, const Math::Vector3D& target, s32 a, f32 b, f32 c, f32 d, f32 e,
                      f32 f) override;
    void SetFactors(f32 a, f32 b) override;
    // The point through the camera's view and projection, in pixels of the scene's target
    // (x right, y down, (0, 0) the top left corner).
    Math::Vector2D ProjectToScreen(const Math::Vector3D& point) override;

    // Engine side.
    void Register(SceneActor* actor);
    void Forget(SceneActor* actor);
    const SceneFrame* GetLastFrame() const { return m_bDrawn ? &m_LastFrame : nullptr; }
    void SetDrawHandler(DrawHandler handler) { m_DrawHandler = std::move(handler); }
    size_t GetActorCount() const { return m_Actors.size(); }

private:
    void DetachAll();

    SceneCamera* m_pCamera;
    std::vector<SceneActor*> m_Actors;
    SceneFrame m_Current;       // lights, fog and settings of the frame being built
    SceneDefaultStates m_PendingDefaults;
    s32 m_nPass = 0;
    bool m_bRegistering = false;
    bool m_bToggleA = false;
    bool m_bToggleB = false;
    SceneFrame m_LastFrame;
    bool m_bDrawn = false;
    u32 m_nDraws = 0;
    DrawHandler m_DrawHandler;
};

}  // namespace Engine::World
