#pragma once
// The 3D view of one screen: wraps the game manager's engine world scene of that screen with
// its camera, fog and view set-up, and draws into the view's render target. The engine scene
// is borrowed (the game manager keeps it); only the camera taken from it is owned.
// cSceneView is the record through which a scene and the game manager find, for one view, the
// render target, the cScene3D, the race session and the battle field.
#include "Engine/Engine.h"

class cGlobalAccess;
class cVant_Mgr;
class cVant_Game;
class cRpgBtl_3D;

class cScene3D {
public:
    enum : s32 { kDefaultWidth = 1280, kDefaultHeight = 720, kFieldOfView = 0x2000, kStageCount = 5 };

    // Registers itself as the game manager's current 3D scene. No engine scene is the fatal
    // error "シーンがありません", no game manager "ゲームマネージャーが無効です".
    cScene3D(Engine::IWorldScene* scene, cGlobalAccess* owner, cVant_Mgr* gameManager);
    ~cScene3D();
    cScene3D(const cScene3D&) = delete;
    cScene3D& operator=(const cScene3D&) = delete;

    // Binds the scene to its render target: view size 1280 × 720 and clip 1.0 to 128.0 unless
    // given; default states; takes the camera and sets its projection; texture stages 0 to 4.
    void Setup(Engine::ITexture* renderTarget, const cPointI* viewSize = nullptr, const cPointF* clip = nullptr);
    // Clears the engine scene (it stays the game manager's) and gives the camera back.
    void Release();
    // Starts the frame of the view, before lights, camera and actors.
    void Render();
    // Hands the fog to the engine scene.
    void ApplySettings();
    // Fog for the next ApplySettings.
    void SetParams(f32 red, f32 green, f32 blue, f32 fogNear, f32 fogFar);
    void Update() {}

    // Fatal "シーンがありません" when there is none.
    Engine::IWorldScene* GetScene();
    Engine::ISceneCamera* GetCamera() { return m_pCamera; }
    Engine::ITexture* GetRenderTarget() { return m_pRenderTarget; }
    void GetViewSize(cPointI* out) const { *out = m_ViewSize; }

private:
    cVant_Mgr* m_pGameMgr;
    cGlobalAccess* m_pOwner;
    Engine::IWorldScene* m_pScene;
    Engine::ISceneCamera* m_pCamera;
    Engine::ITexture* m_pRenderTarget;
    Engine::Math::Vector3D m_vFogColor;
    f32 m_fFogNear;
    f32 m_fFogFar;
    cPointI m_ViewSize;
};

struct cSceneView {
    Engine::ITexture* m_pRenderTarget;
    cScene3D* m_pScene3D;
    cVant_Game* m_pGame;
    cRpgBtl_3D* m_pBattleField;

    cVant_Game* GetGame() const { return m_pGame; }
    void Clear() {
        m_pRenderTarget = nullptr;
        m_pScene3D = nullptr;
        m_pGame = nullptr;
        m_pBattleField = nullptr;
    }
};
