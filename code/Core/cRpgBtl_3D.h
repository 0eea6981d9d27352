#pragma once
// The 3D part of the battle: every frame of the running battle it sets up the battle's engine
// scene (render states, clear colour, a fixed camera, the field actor, the lights), advances the
// anime-object pool (whose commands drive the attack timing) and registers the actors; the
// scene's second draw pass draws the engine scene into the render target and the third puts
// that target on the screen. The 3D update waits until the resource loader is idle.
#include "Engine/Engine.h"
#include "Tween.h"

class cCameraState;
class cFocusLines;
class cGlobalAccess;
class cRpgMgr;
class cScene3D;
class cSceneRpgBtl;
class cVant_Mgr;

class cRpgBtl_3D {
public:
    enum : s32 { kStateConstructed = 0, kStateWaitLoader = 1, kStateRunning = 2, kStateEnd = 3 };

    cRpgBtl_3D(cGlobalAccess* globalAccess, cScene3D* scene3D, cSceneRpgBtl* scene, cRpgMgr* battleManager);
    ~cRpgBtl_3D();
    cRpgBtl_3D(const cRpgBtl_3D&) = delete;
    cRpgBtl_3D& operator=(const cRpgBtl_3D&) = delete;

    void Init();
    void Release();
    void Update(f32 step);
    void DrawScene();
    void DrawBackground();
    void Draw2D() {}
    cSceneRpgBtl* GetScene() { return m_pScene; }
    void SetState(s32 state);
    s32 GetState() const { return m_nState; }

    // The fixed view of the battle.
    static const Engine::Math::Vector3D kEye;
    static const Engine::Math::Vector3D kTarget;

private:
    void Update3D(f32 step);
    void UpdateCamera();
    void RenderActors();
    void ApplyRendererSettings();
    Rect2D<f32> GetViewRect();
    void DrawTexture(const Rect2D<f32>& dst, const Rect2D<f32>& src, Engine::ITexture* texture);
    Engine::IRenderer* Renderer();

    cGlobalAccess* m_pGlobalAccess;
    cScene3D* m_pScene3D;
    cVant_Mgr* m_pGameMgr;
    cCameraState* m_pCamera;
    cSceneRpgBtl* m_pScene;
    cRpgMgr* m_pBtlMgr;
    cTween m_LightTween;
    s32 m_nState;
    cFocusLines* m_pFocusLines;
};
