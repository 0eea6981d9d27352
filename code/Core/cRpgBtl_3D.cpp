/*
 * Drives the battle's 3D view through a small state value: Init loads the focus lines and starts
 * waiting, Update moves on once the loader is idle, and later updates run Update3D. That step
 * writes the fixed camera into the game manager's record and the engine camera, sets the lights,
 * advances the objects and ends by registering what is to be drawn. Drawing is separate and comes
 * afterwards: DrawScene draws the engine scene, then DrawBackground puts the view's render target
 * on the screen. The view, the manager and the battle are borrowed; the focus lines are owned
 * here.
 */
#include "Core/cRpgBtl_3D.h"

#include <cmath>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cFocusLines.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "Rpg/cRpgMgr.h"
#include "vant/cVant_Mgr.h"

using Engine::Math::Vector3D;

const Vector3D cRpgBtl_3D::kEye{-10.0f, 20.0f, -45.0f};
const Vector3D cRpgBtl_3D::kTarget{-10.0f, 5.0f, 0.0f};

namespace {

const Vector3D kLightDirection{0.0f, -5.0f, 0.0f};
const Vector3D kLightSecond{0.2f, 0.2f, 0.1f};
const Vector3D kLightViewOffset{80.0f, 140.0f, -80.0f};
constexpr f32 kLightLevel = 0.8f;

// 65536 units a turn.
s32 RadiansToBattleAngle(f32 radians) { return s32(radians * 65536.0f / (2.0f * 3.14159265f)); }

}  // namespace

cRpgBtl_3D::cRpgBtl_3D(cGlobalAccess* globalAccess, cScene3D* scene3D, cSceneRpgBtl* scene, cRpgMgr* battleManager)
    : m_pGlobalAccess(globalAccess),
      m_pScene3D(scene3D),
      m_pGameMgr(cGlobalAccess::GetGameManager()),
      m_pCamera(nullptr),
      m_pScene(scene),
      m_pBtlMgr(battleManager),
      m_nState(kStateConstructed),
      m_pFocusLines(nullptr) {
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
}

cRpgBtl_3D::~cRpgBtl_3D() {
    // The borrowed cScene3D has to outlive this object, because the engine scene is emptied
    // through it here.
    if (m_pScene3D) m_pScene3D->GetScene()->Reset();
    Release();
}

void cRpgBtl_3D::Release() {
    if (m_pFocusLines) {
        m_pFocusLines->Release();
        delete m_pFocusLines;
    }
    // With the pointer cleared, the destructor can call Release again after an explicit call
    // without a second delete.
    m_pFocusLines = nullptr;
}

Engine::IRenderer* cRpgBtl_3D::Renderer() { return cGlobalAccess::GetApp()->GetRenderer(); }

void cRpgBtl_3D::Init() {
    m_LightTween.Start(kEaseLinear, 1.0f, 0.0f);
    m_pCamera = m_pGameMgr->GetCameraState(0);
    CApplication* app = cGlobalAccess::GetApp();
    // The nothrow form yields null on failure, so the assertion below gets to report it; plain new
    // would throw first.
    m_pFocusLines = new (std::nothrow) cFocusLines(app->GetRenderer(), app->GetResourceManager());
    VANT_ASSERT(m_pFocusLines != nullptr, "集中線クラスが作成できませんでした");
    m_pFocusLines->Load();
    SetState(kStateWaitLoader);
}

void cRpgBtl_3D::SetState(s32 state) {
    if (state == m_nState) return;
    m_nState = state;
}

void cRpgBtl_3D::Update(f32 step) {
    // Taken before the switch: an update that finds state 1 and an idle loader leaves with state 2
    // but still skips Update3D. kStateEnd passes the test below too, so the 3D frames go on in
    // that state.
    const s32 before = m_nState;
    if (m_nState == kStateWaitLoader && !cGlobalAccess::GetApp()->GetResourceManager()->IsBusy()) {
        SetState(kStateRunning);
    }
    // The first 3D frame is the one after the loader was seen idle.
    if (before != kStateConstructed && before != kStateWaitLoader) Update3D(step);
}

void cRpgBtl_3D::Update3D(f32 step) {
    Engine::IRenderer* renderer = Renderer();
    for (s32 stage = 0; stage < 5; ++stage) renderer->SetStageState(stage, 2);
    m_pScene3D->Render();
    m_LightTween.Update(step);
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    scene->SetClearColor(cArgbColor(0, 0, 0, 255), 1);
    // The camera record is filled here, ahead of the light view further down, which is placed from
    // the record's eye.
    UpdateCamera();
    Engine::ISceneActor* field = m_pBtlMgr->GetFieldActor();
    if (field) {
        field->ResetTransform();
        field->SetTranslationXYZ(0.0f, 0.0f, 0.0f);
        field->UpdateTransform();
    }
    scene->SetDirectionalLight(kLightDirection, kLightSecond);
    // Both light colours are a grey of this value: a tween at 1.0 gives 0.8, one at 0.5 gives 0.4.
    const f32 level = kLightLevel * m_LightTween.GetValue();
    scene->SetLightColors(Vector3D{level, level, level}, Vector3D{level, level, level});
    const Vector3D eye = m_pCamera->GetEye();
    scene->SetLightView(eye + kLightViewOffset, eye, 256, 1.0f, 500.0f, 0.5f, 0.5f, 0.0f);
    cGlobalAccess::BeginFrame();
    cGlobalAccess::EndFrame();
    m_pGameMgr->GetGameObjMgr()->Update(step);
    m_pScene3D->ApplySettings();
    m_pScene3D->Update();
    scene->SetFactors(0.8f, 1.0f);
    m_pFocusLines->Update(step);
    // Comes last so that the actors are registered after the object pool's update of this frame.
    RenderActors();
}

void cRpgBtl_3D::UpdateCamera() {
    // The camera record looks from the eye to the target; its angles follow from the two.
    m_pCamera->m_Eye = kEye;
    m_pCamera->m_LookAt = kTarget;
    // With the two constants d is (0, -15, 45): the pitch is atan2(-15, 45), about -0.3218 radians
    // or -3355 units after truncation, and the yaw is atan2(0, 45), which is 0.
    const Vector3D d = kTarget - kEye;
    m_pCamera->m_Angle = Vector3D{f32(RadiansToBattleAngle(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)))),
                                  f32(RadiansToBattleAngle(std::atan2(d.x, d.z))), 0.0f};
    Engine::ISceneCamera* camera = m_pScene3D->GetCamera();
    // The view has no camera before its Setup or after its Release; the record above is filled in
    // even then.
    if (!camera) return;
    // The last argument is an angle of 0 degrees turned into units; 90 in its place would give
    // 16384.
    camera->LookAt(kEye, kTarget, 0 * 65536 / 360);
    camera->Update();
}

void cRpgBtl_3D::ApplyRendererSettings() {
    Engine::IRenderer* renderer = Renderer();
    renderer->SetBlendMode(1);
    renderer->SetRenderStateA(0);
    renderer->SetRenderStateD(1);
    renderer->SetRenderStateB(1);
    renderer->SetRenderStateC(1);
}

void cRpgBtl_3D::RenderActors() {
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    scene->BeginRegister(1);
    scene->SetPassToggleA(1);
    pool->Draw3DFront(Renderer(), 0);
    scene->SetPassToggleA(0);
    ApplyRendererSettings();
    scene->SelectPass(2, 2, 0.0f);
    // Set once more after SelectPass, so that the back objects and the field start from these
    // states even if the selection changed them.
    ApplyRendererSettings();
    pool->Draw3DBack(Renderer(), 0);
    if (Engine::ISceneActor* field = m_pBtlMgr->GetFieldActor()) field->Render();
    scene->EndRegister();
}

void cRpgBtl_3D::DrawScene() { m_pScene3D->GetScene()->Draw(0); }

Rect2D<f32> cRpgBtl_3D::GetViewRect() {
    cPointI size;
    m_pScene3D->GetViewSize(&size);
    return Rect2D<f32>(0.0f, 0.0f, f32(size.x), f32(size.y));
}

void cRpgBtl_3D::DrawBackground() {
    const Rect2D<f32> rect = GetViewRect();
    // Source and destination are the same rectangle, so the picture is copied without scaling.
    DrawTexture(rect, rect, m_pScene3D->GetRenderTarget());
}

void cRpgBtl_3D::DrawTexture(const Rect2D<f32>& dst, const Rect2D<f32>& src, Engine::ITexture* texture) {
    Engine::IRenderer* renderer = Renderer();
    renderer->SetBlendMode(1);
    renderer->DrawSprite(dst, cArgbColor(255, 255, 255, 255), src, texture, 0, cPointF(0.0f, 0.0f));
}
