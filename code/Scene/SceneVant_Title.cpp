/*
 * Shows the opening script over a running demo race and waits for the player to go on. The
 * constructor ties a render target, a 3D scene and a race session together in one cSceneView
 * record and registers it with the game manager as view 0. Update waits for the resource manager,
 * then Step advances the manager, the script and the race before StepSubState moves from opening
 * to demo to leaving. Draw2 renders the race into the target, and Draw3 puts that on the screen
 * with the script and the 2D objects on top. The destructor takes users down before what they use.
 */
#include "Scene/SceneVant_Title.h"

#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Core/cAnimeData.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "Platform/MessageBox.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_TitleRace.h"
#include "vant/TrainState.h"
#include "vant/cOP.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

const cArgbColor kTitleBlack(0, 0, 0, 255);
const cArgbColor kTitleClear(0, 0, 0, 0);
const Engine::Math::Vector3D kOrigin{0.0f, 0.0f, 0.0f};
// One update counts as one frame, which makes kCameraFrames a number of frames.
constexpr f32 kStep = 1.0f;

}  // namespace

CSceneVant_Title::CSceneVant_Title(CApplication* app)
    : CSceneBase(app),
      m_pGameMgr(nullptr),
      m_pSceneView(nullptr),
      m_pLogoData(nullptr),
      m_pLogoA(nullptr),
      m_pLogoB(nullptr),
      m_nSubState(0),
      m_pOpening(nullptr),
      m_fCameraTimer(0.0f) {
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    m_pGameMgr->InitSceneState(1);
    m_pGameMgr->SetGameKind(0);
    // CreateView writes the target, scene and session into this record, so it has to exist and be
    // cleared first.
    m_pSceneView = new (std::nothrow) cSceneView;
    VANT_ASSERT(m_pSceneView != nullptr, "Vantシステムが構築できませんでした");
    m_pSceneView->Clear();
    CreateLogo();
    CreateView();
    SetUpCameras();
    CreatePool();
    CreateOpening();
    m_pGameMgr->ClearPause();
    // Comes after CreateOpening, whose wait therefore does not cover these sounds; the loading
    // state in Update waits for them instead.
    QueueSystemSounds();
}

// The logo objects are stepped every frame but play nothing and are drawn nowhere.
void CSceneVant_Title::CreateLogo() {
    m_pLogoData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pLogoData != nullptr, "アニメデータが作成できませんでした");
    m_pLogoData->Load(GetFileAccess(), "Vant", "title_logo.bin");
    m_pLogoData->RequestResources(GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
    // Runs over the addresses of the two members, so one body creates both objects. They share
    // m_pLogoData, which has to outlive them.
    for (cGameObj** logo : {&m_pLogoA, &m_pLogoB}) {
        *logo = new (std::nothrow) cGameObj;
        VANT_ASSERT(*logo != nullptr, "アニメオブジェクトが作成できませんでした");
        (*logo)->SetAnimeData(m_pLogoData);
    }
}

// The demo race's view: a screen-sized render target, its engine scene, its race session.
void CSceneVant_Title::CreateView() {
    // The order is fixed by what each step needs: the scene is set up with the target, and the
    // session is built on the scene. The record goes to the manager last, when all three are in
    // place.
    Engine::IRenderer* renderer = GetRenderer();
    m_pSceneView->m_pRenderTarget = renderer->CreateRenderTarget(cScene3D::kDefaultWidth, cScene3D::kDefaultHeight, 4);
    VANT_ASSERT(m_pSceneView->m_pRenderTarget != nullptr, "テクスチャー構築失敗");
    // Made current just so that the clear hits the new target and not the screen;
    // ResetRenderTarget at the end undoes it.
    renderer->SetRenderTarget(m_pSceneView->m_pRenderTarget);
    renderer->Clear(kTitleClear);
    m_pGameMgr->CreateScreenScenes(kSceneCapacity, 1);
    m_pSceneView->m_pScene3D = new cScene3D(m_pGameMgr->GetScreenScene(0), GetGlobalAccess(), m_pGameMgr);
    // Lives until the end of this method, so Setup must not keep the pointer it is given.
    const cPointF clip(1.0f, 512.0f);
    m_pSceneView->m_pScene3D->Setup(m_pSceneView->m_pRenderTarget, nullptr, &clip);
    m_pSceneView->m_pGame = new cVant_Game(GetGlobalAccess(), m_pSceneView->m_pScene3D, 1);
    m_pSceneView->m_pGame->Init(0);
    m_pGameMgr->SetSceneView(0, m_pSceneView);
    renderer->ResetRenderTarget();
}

void CSceneVant_Title::SetUpCameras() {
    m_pGameMgr->SetViewKind(0, 0);
    m_pGameMgr->SetViewKind(1, 3);
    m_pGameMgr->GetCameraState(0)->Set(kDemoCameraMode, 0, 0, kOrigin);
    m_pGameMgr->GetCameraState(1)->Set(2, 0, 0, kOrigin);
}

void CSceneVant_Title::CreatePool() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "ポインタがNULLです");
    // The pool is the manager's and not this scene's, so whatever it still holds is released
    // before it is created again. The destructor releases it once more for the next scene.
    pool->Release();
    pool->Create(m_pGameMgr, kPoolObjects, kPoolSlots);
    pool->LoadAnimeData(0, GetFileAccess(), "Vant", "Scene3DObj.bin", GetResourceManager(), "Vant/Img", "Vant/Model",
                        "Vant/SE");
}

// Blocks until the loader has finished what was queued so far (the logo and the pool's data).
void CSceneVant_Title::CreateOpening() {
    m_pOpening = new (std::nothrow) cOP;
    if (!m_pOpening) {
        MessageBoxA(nullptr, "オープニングの構築失敗", "ERROR", MB_ICONSTOP);
        VANT_FATAL("cOPの構築失敗");
    }
    m_pOpening->Init(m_pGameMgr, GetFileAccess(), GetResourceManager());
}

// Once a run: the menus' cursor, cancel and decide sounds into their empty slots.
void CSceneVant_Title::QueueSystemSounds() {
    // The mark is kept in the manager, so it survives this scene and a later title queues nothing.
    if (m_pGameMgr->IsSystemSoundQueued()) return;
    m_pGameMgr->SetSystemSoundQueued();
    for (s32 slot = kSystemSoundCursor; slot <= kSystemSoundDecide; ++slot) {
        Engine::ISoundEffect** sound = m_pGameMgr->GetSoundSlot(slot);
        // A filled slot is left alone, or the sound already in it would be loaded over.
        if (*sound) continue;
        char file[16];
        // Pads the slot number to three digits: slot 5 would give SE005.wav, ten bytes with the
        // terminator, which fits the buffer.
        std::snprintf(file, sizeof file, "SE%03d.wav", slot);
        GetResourceManager()->Push(new cResRequest("Vant/SE", file, sound, 2));
    }
}

CSceneVant_Title::~CSceneVant_Title() {
    // Both logo objects go before the animation data they were given.
    delete m_pLogoA;
    m_pLogoA = nullptr;
    delete m_pLogoB;
    m_pLogoB = nullptr;
    delete m_pLogoData;
    m_pLogoData = nullptr;
    // The session was built on the scene and the scene draws into the render target, so they go in
    // that order and the target is released near the end.
    delete m_pSceneView->m_pGame;
    m_pSceneView->m_pGame = nullptr;
    delete m_pSceneView->m_pScene3D;
    m_pSceneView->m_pScene3D = nullptr;
    delete m_pOpening;
    m_pOpening = nullptr;
    TitleRace::EndDemo(m_pGameMgr);
    if (cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr()) pool->Release();
    m_pGameMgr->GetScene3DHolder()->Clear();
    m_pGameMgr->GetScene3DHolder()->SetScene3D(nullptr);
    m_pGameMgr->ReleaseScreenScenes();
    // A render target is an engine object: given back, never deleted.
    if (m_pSceneView->m_pRenderTarget) m_pSceneView->m_pRenderTarget->Release();
    m_pSceneView->m_pRenderTarget = nullptr;
    // The manager keeps no pointer to the record that goes now.
    m_pGameMgr->SetSceneView(0, nullptr);
    delete m_pSceneView;
    m_pSceneView = nullptr;
}

// ---- frames ----

s32 CSceneVant_Title::Update() {
    if (IsState(kStateLoading)) {
        if (GetResourceManager()->IsBusy()) {
            // Nothing of this reaches the screen yet, as Draw2 and Draw3 return at once in this
            // state.
            m_pSceneView->m_pScene3D->Render();
            return CSceneBase::Update();
        }
        // A cut from the loading scene's black: the zero-frame fade covers nothing.
        m_nSubState = kSubStartOpening;
        GetScreenController()->FadeOut(0, kTitleBlack);
        SetState(kStateRunning);
    }
    // Also reached in the frame the loading ends, so the opening starts without an empty frame
    // between.
    Step();
    return CSceneBase::Update();
}

void CSceneVant_Title::Step() {
    m_pGameMgr->Update(kStep);
    m_pGameMgr->GetComicScriptMgr()->Update(kStep);
    m_pLogoA->Update(1.0f);
    m_pLogoB->Update(1.0f);
    m_pSceneView->m_pGame->Update(kStep);
    m_pGameMgr->UpdateTrainSE(kStep);
    // Two separate tests on purpose of the order: a decide in StepSubState sets the leaving state,
    // and the second test sees it in the same frame. The fade just started has to count as running
    // by then, as it is what holds LeaveForSelection back until the screen is black.
    if (IsState(kStateRunning)) StepSubState(kStep);
    if (IsState(kStateLeaving) && !GetScreenController()->IsFade()) LeaveForSelection();
}

void CSceneVant_Title::StepSubState(f32 dt) {
    switch (m_nSubState) {
        case kSubStartOpening:
            m_pOpening->Start();
            // The first update follows the start directly, so the script already has its first
            // step behind it when this frame is drawn.
            m_pOpening->Update(dt);
            m_nSubState = kSubOpening;
            break;
        case kSubOpening:
            m_pOpening->Update(dt);
            if (m_pOpening->IsFinished()) {
                m_fCameraTimer = kCameraFrames;
                // Sets the camera back to the demo's mode, whatever the opening did with it.
                m_pGameMgr->GetCameraState(0)->Set(kDemoCameraMode, 0, 0, kOrigin);
                m_nSubState = kSubDemo;
            }
            break;
        case kSubDemo:
            // With a step of 1.0 the timer goes from 600 to 0 in 600 frames; the camera changes on
            // the 600th and the count starts over.
            m_fCameraTimer -= dt;
            if (m_fCameraTimer <= 0.0f) {
                m_fCameraTimer = kCameraFrames;
                m_pGameMgr->GetCameraState(0)->NextMode();
            }
            // Decide is read only here: during the opening it turns the script's pages.
            if (cGlobalAccess::DecidePressed(0)) {
                // No case handles this step, so during the fade the camera stays in its mode and
                // decide is not read again, while Step keeps the race moving.
                m_nSubState = kSubLeaving;
                m_pGameMgr->RequestEnd(0);
                GetScreenController()->FadeOut(kFadeFrames, kTitleBlack);
                SetState(kStateLeaving);
            }
            break;
        default:
            break;
    }
}

void CSceneVant_Title::LeaveForSelection() {
    // The parent is still asked for after Exit, and Update goes on with the base's Update
    // afterwards, so Exit must leave this object and its parent link intact.
    Exit();
    CSceneBase* parent = GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->SetNextSceneId(kSceneSelect);
    parent->AddChild(new CSceneLoad_Vant(GetApp(), kSceneSelect, 0));
}

// ---- drawing ----

void CSceneVant_Title::Draw() {
    // Keeps the screen black while loading, when the other passes draw nothing.
    GetRenderer()->Clear(kTitleBlack);
    if (!IsState(kStateLoading)) CSceneBase::Draw();
}

void CSceneVant_Title::Draw2() {
    if (IsState(kStateLoading)) return;
    // Fills the view's render target and not the screen; DrawDemoView in Draw3 brings it there, so
    // this pass has to run first.
    TitleRace::DrawDemo3D(m_pSceneView->m_pGame);
}

// The children's passes 2 and 3 are not drawn.
void CSceneVant_Title::Draw3() {
    if (IsState(kStateLoading)) return;
    Engine::IRenderer* renderer = GetRenderer();
    // The view goes down first and would cover the script's pages and the pool's 2D objects if it
    // came after them.
    TitleRace::DrawDemoView(m_pSceneView->m_pGame);
    renderer->SetBlendMode(1);
    m_pGameMgr->GetComicScriptMgr()->Draw();
    m_pGameMgr->GetGameObjMgr()->Draw2D(renderer);
}

// The head rails of the demo race's three trains on view 0's session.
void CSceneVant_Title::PrintDebugInfo() {
    const cCameraState* camera = m_pGameMgr->GetCameraState(0);
    const cCarRailPos* car = m_pGameMgr->GetTrainState(0)->GetCarRailPos(0);
    cVant_Game* game = m_pSceneView->m_pGame;
    GetRenderer()->PrintDebugText(5, 225, cArgbColor(255, 0, 0, 255),
                                  "CamPos:( %3.2f %3.2f %3.2f )\n\t\tCamTage:( %3.2f %3.2f %3.2f )\n\t\tTrain0-0Pos:( %3.2f "
                                  "%3.2f %3.2f )\n\t\tTrack-1Pos:( %3.2f %3.2f %3.2f )\n\t\tRail:%d %d %d",
                                  camera->m_Eye.x, camera->m_Eye.y, camera->m_Eye.z, camera->m_LookAt.x, camera->m_LookAt.y,
                                  camera->m_LookAt.z, car->m_Position.x, car->m_Position.y, car->m_Position.z,
                                  car->m_Bogie[0].m_Position.x, car->m_Bogie[0].m_Position.y, car->m_Bogie[0].m_Position.z,
                                  game->GetTrain(0)->GetHeadRail(), game->GetTrain(1)->GetHeadRail(),
                                  game->GetTrain(2)->GetHeadRail());
}
