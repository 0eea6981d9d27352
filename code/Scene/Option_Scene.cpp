/*
 * Waits on a black screen for the resource loader, then plays the leave to the title. Update
 * drives the states: the first idle frame starts the fade-in and, in the same call, Step turns it
 * into the fade-out. When that fade ends, LeaveForTitle gives the parent a loading scene and marks
 * this scene as finished. Draw and Draw3 read the same state to choose between plain black and the
 * panel.
 */
#include "Scene/Option_Scene.h"

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Scene/SceneLoad_Vant.h"

namespace {

const cArgbColor kOptionBlack(0, 0, 0, 255);
const cArgbColor kOptionWhite(255, 255, 255, 255);

}  // namespace

cOption_Scene::cOption_Scene(CApplication* app) : CSceneBase(app), m_nSubState(0), m_pGameMgr(nullptr) {
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    SetState(kStateWaitLoader);
    m_nSubState = 0;
}

cOption_Scene::~cOption_Scene() = default;

s32 cOption_Scene::Update() {
    switch (GetState()) {
        case kStateWaitLoader:
            // Returning here skips Step, so the leave cannot start while the loader is busy; the
            // children still get their logic pass.
            if (GetResourceManager()->IsBusy()) return CSceneBase::Update();
            StartFadeIn();
            SetState(kStateFadeIn);
            break;
        case kStateFadeIn:
            if (!GetScreenController()->IsFade()) SetState(kStateShown);
            break;
        case kStateShown:
            break;
        case kStateLeaving:
            if (!GetScreenController()->IsFade()) LeaveForTitle();
            break;
        default:
            break;
    }
    Step();
    return CSceneBase::Update();
}

// The fade-in of the first idle frame is replaced at once by this fade-out: the screen
// controller runs one fade at a time, so the panel shows without fading in.
void cOption_Scene::Step() {
    // Update calls this on each frame after the loader is idle; without the guard each of them
    // would order a new fade-out.
    if (m_nSubState == kSubStateLeaving) return;
    m_nSubState = kSubStateLeaving;
    SetState(kStateLeaving);
    GetScreenController()->FadeOut(kFadeFrames, kOptionBlack);
}

void cOption_Scene::StartFadeIn() { GetScreenController()->FadeIn(kFadeFrames, kOptionBlack); }

void cOption_Scene::LeaveForTitle() {
    // With the alive flag cleared, the base Update later in this same call returns 0 and the
    // parent drops the scene, so this runs once.
    Exit();
    CSceneBase* parent = GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->SetNextSceneId(kSceneTitle);
    parent->AddChild(new CSceneLoad_Vant(GetApp(), kSceneTitle, kReturnFlag));
}

void cOption_Scene::Draw() {
    GetRenderer()->Clear(kOptionBlack);
    if (!IsState(kStateWaitLoader)) CSceneBase::Draw();
}

// Neither the scene nor its children draw any 3D.
void cOption_Scene::Draw2() {}

void cOption_Scene::Draw3() {
    if (IsState(kStateWaitLoader)) {
        GetRenderer()->Clear(kOptionBlack);
        return;
    }
    GetRenderer()->FillRect(PanelRect(), kOptionWhite);
    GetRenderer()->SetBlendMode(1);
}
