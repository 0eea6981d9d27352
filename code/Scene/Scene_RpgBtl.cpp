/*
 * Owns the whole life of one battle. The constructor builds the manager, the view record, its
 * render target, the 3D scene and the battle field, each handed to the ones made after it, and the
 * destructor takes them apart again. Update waits for the resource loader, starts the battle once,
 * then steps it until an ending has been requested and the fade is over. The state set there also
 * gates the three draw passes, which show no battle while loading goes on.
 */
#include "Scene/Scene_RpgBtl.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Core/cRpgBtl_3D.h"
#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "Rpg/cRpgMgr.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kWidth = 1280;
constexpr s32 kHeight = 720;
constexpr u32 kSceneCapacity = 4096;

}  // namespace

CSceneBase* CreateBattleScene(CApplication* app) { return new cSceneRpgBtl(app); }

cSceneRpgBtl::cSceneRpgBtl(CApplication* app)
    : CSceneBase(app), m_pGameMgr(nullptr), m_pBtlMgr(nullptr), m_pView(nullptr) {
    SetState(kStateWaitLoader);
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    m_pGameMgr->InitSceneState(1);

    // The nothrow form returns null when memory runs out, which is what lets the assert below
    // report the failure.
    m_pView = new (std::nothrow) cSceneView;
    VANT_ASSERT(m_pView != nullptr, "Vantシステムが構築できませんでした");
    m_pView->Clear();

    m_pBtlMgr = new (std::nothrow) cRpgMgr;
    VANT_ASSERT(m_pBtlMgr != nullptr, "RpgBtlシステムが構築できませんでした");
    m_pBtlMgr->Init(m_pGameMgr, m_pView);
    m_pBtlMgr->LoadObjects();

    Engine::IRenderer* renderer = GetRenderer();
    // The target is bound just long enough to be cleared to transparent black; ResetRenderTarget
    // further down gives the renderer back its normal output.
    m_pView->m_pRenderTarget = renderer->CreateRenderTarget(kWidth, kHeight, 4);
    renderer->SetRenderTarget(m_pView->m_pRenderTarget);
    renderer->Clear(cArgbColor(0, 0, 0, 0));

    m_pGameMgr->CreateScreenScenes(kSceneCapacity, 1);
    // Screen scene 0 is fetched here, so CreateScreenScenes has to run first.
    m_pView->m_pScene3D = new cScene3D(m_pGameMgr->GetScreenScene(0), GetGlobalAccess(), m_pGameMgr);
    const cPointI viewSize(kWidth, kHeight);
    const cPointF clip(1.0f, 512.0f);
    // Setup receives the addresses of two locals, valid only until this constructor returns.
    m_pView->m_pScene3D->Setup(m_pView->m_pRenderTarget, &viewSize, &clip);

    m_pView->m_pBattleField = new cRpgBtl_3D(GetGlobalAccess(), m_pView->m_pScene3D, this, m_pBtlMgr);
    m_pView->m_pBattleField->Init();
    m_pGameMgr->SetSceneView(0, m_pView);
    renderer->ResetRenderTarget();
    m_pGameMgr->ClearPause();
}

cSceneRpgBtl::~cSceneRpgBtl() {
    // The field was built from the 3D scene and the battle manager, so it goes before both. The
    // manager in turn was given the view record, which is deleted last.
    delete m_pView->m_pBattleField;
    m_pView->m_pBattleField = nullptr;
    delete m_pView->m_pScene3D;
    m_pView->m_pScene3D = nullptr;
    delete m_pBtlMgr;
    m_pBtlMgr = nullptr;
    m_pGameMgr->EndScene();
    if (cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr()) pool->Release();
    m_pGameMgr->GetScene3DHolder()->Clear();
    m_pGameMgr->GetScene3DHolder()->SetScene3D(nullptr);
    m_pGameMgr->ReleaseScreenScenes();
    // The view record is no longer there for anyone to find.
    m_pGameMgr->SetSceneView(0, nullptr);
    // The 3D scene was set up with this target, so the target is released only after that scene
    // has been deleted.
    if (m_pView->m_pRenderTarget) m_pView->m_pRenderTarget->Release();
    m_pView->m_pRenderTarget = nullptr;
    delete m_pView;
    m_pView = nullptr;
}

s32 cSceneRpgBtl::Update() {
    if (IsState(kStateWaitLoader)) {
        // While the loader is busy the 3D scene is still rendered, but neither the manager nor the
        // field is stepped.
        if (GetResourceManager()->IsBusy()) {
            m_pView->m_pScene3D->Render();
            return CSceneBase::Update();
        }
        // The state changes before StartBattle, so the start happens once and the first Step
        // follows in the same frame.
        SetState(kStateRunning);
        StartBattle();
    }
    Step();
    // Tested after Step, so an end requested during this frame counts at once; if no fade is
    // running by then, the scene leaves in this same call.
    if (IsState(kStateEnding) && !cGlobalAccess::IsFading()) {
        Exit();
        GetParent()->AddChild(CSceneBase::CreateTopMenu(GetApp()));
    }
    return CSceneBase::Update();
}

void cSceneRpgBtl::Step() {
    // The scale is read once so that manager and field advance by the same amount, the manager
    // first.
    const f32 step = m_pGameMgr->GetTimeScale();
    m_pBtlMgr->Update(step);
    m_pView->m_pBattleField->Update(step);
}

void cSceneRpgBtl::StartBattle() {
    m_pBtlMgr->PlayBattleBgm();
    m_pBtlMgr->BuildStage();
    cGlobalAccess::FadeIn(30, cArgbColor(0, 0, 0, 255));
    m_pBtlMgr->StartBattle();
}

void cSceneRpgBtl::Draw() {
    // The clear also runs during loading, so the screen starts each frame opaque black even when
    // nothing else is drawn here.
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    if (!IsState(kStateWaitLoader)) CSceneBase::Draw();
}

void cSceneRpgBtl::Draw2() {
    if (IsState(kStateWaitLoader)) return;
    m_pView->m_pBattleField->DrawScene();
}

void cSceneRpgBtl::Draw3() {
    if (IsState(kStateWaitLoader)) return;
    m_pView->m_pBattleField->DrawBackground();
    m_pView->m_pBattleField->Draw2D();
    // Set after the field has drawn, so the object drawing starts from mode 1 whatever mode the
    // field left behind.
    GetRenderer()->SetBlendMode(1);
    m_pGameMgr->GetGameObjMgr()->Draw2D(GetRenderer());
    m_pBtlMgr->Draw();
}
