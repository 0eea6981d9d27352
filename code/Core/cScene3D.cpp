/*
 * Prepares an engine scene for one view and keeps the camera, fog and size that go with it. The
 * constructor registers the view with the game manager, Setup then binds the render target and
 * takes the camera, and each frame calls Render first and ApplySettings later. Fog values are only
 * stored by SetParams and reach the engine with the next ApplySettings. Release empties the scene
 * and gives the camera back, and the destructor relies on it.
 */
#include "Core/cScene3D.h"

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr f32 kDefaultNearClip = 1.0f;
constexpr f32 kDefaultFarClip = 128.0f;
constexpr s32 kStageFilter = 2;

Engine::IRenderer* RequireRenderer() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    Engine::IRenderer* renderer = app->GetRenderer();
    VANT_ASSERT(renderer != nullptr, "ポインタがNULLです");
    return renderer;
}

}  // namespace

cScene3D::cScene3D(Engine::IWorldScene* scene, cGlobalAccess* owner, cVant_Mgr* gameManager)
    : m_pGameMgr(gameManager),
      m_pOwner(owner),
      m_pScene(scene),
      m_pCamera(nullptr),
      m_pRenderTarget(nullptr),
      m_vFogColor{0.627f, 0.823f, 1.0f},
      m_fFogNear(128.0f),
      m_fFogFar(256.0f),
      m_ViewSize(kDefaultWidth, kDefaultHeight) {
    VANT_ASSERT(m_pScene != nullptr, "シーンがありません");
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが無効です");
    // Registered before Setup has run, so whoever finds the view through the holder may still get
    // a null camera.
    m_pGameMgr->GetScene3DHolder()->SetScene3D(this);
}

// The holder is not told here; its pointer has to be replaced or nulled by the code that ends the
// view.
cScene3D::~cScene3D() { Release(); }

void cScene3D::Setup(Engine::ITexture* renderTarget, const cPointI* viewSize, const cPointF* clip) {
    m_pRenderTarget = renderTarget;
    // x is the near and y the far clip distance.
    const cPointF range = clip ? *clip : cPointF(kDefaultNearClip, kDefaultFarClip);
    m_ViewSize = viewSize ? *viewSize : cPointI(kDefaultWidth, kDefaultHeight);

    m_pScene->Init(m_pRenderTarget, m_ViewSize.x, m_ViewSize.y, 0);
    m_pScene->SetDefaultState1(0);
    m_pScene->SetDefaultState6(1, 0);
    m_pScene->SetDefaultState7(1, 0);
    m_pScene->SetDefaultState2(0, 0.0f);
    m_pScene->SetDefaultState5(0);
    m_pScene->SetDefaultState4(0);
    m_pScene->SetDefaultState3(1, 3, 0, 1);
    m_pScene->ApplyDefaults();

    // Taken once the scene has its size and defaults. Each Setup pairs with one Release, which
    // gives this camera back.
    m_pCamera = m_pScene->GetCamera();
    VANT_ASSERT(m_pCamera != nullptr, "ポインタがNULLです");
    m_pCamera->SetProjection(range.x, range.y, kFieldOfView, f32(m_ViewSize.x), f32(m_ViewSize.y));

    Engine::IRenderer* renderer = RequireRenderer();
    for (s32 stage = 0; stage < kStageCount; ++stage) {
        renderer->SetStageState(stage, kStageFilter);
    }
}

void cScene3D::Release() {
    if (m_pScene) {
        m_pScene->Reset();
    }
    if (m_pCamera) {
        m_pCamera->Release();
        // Nulled so that the destructor's Release after an explicit one does not give the camera
        // back twice; the scene pointer stays usable.
        m_pCamera = nullptr;
    }
}

void cScene3D::Render() { GetScene()->Prepare(); }

void cScene3D::ApplySettings() { GetScene()->SetFog(m_vFogColor, m_fFogNear, m_fFogFar); }

void cScene3D::SetParams(f32 red, f32 green, f32 blue, f32 fogNear, f32 fogFar) {
    m_vFogColor = Engine::Math::Vector3D{red, green, blue};
    m_fFogNear = fogNear;
    m_fFogFar = fogFar;
}

Engine::IWorldScene* cScene3D::GetScene() {
    VANT_ASSERT(m_pScene != nullptr, "シーンがありません");
    return m_pScene;
}
