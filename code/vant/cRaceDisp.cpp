/*
 * Builds the overlay's parts around one shared set of anime data and passes the scene's calls on
 * to them. Init must come first, since the other calls use the parts without a null check. The
 * signal and the meter step with the race and wait for the loader, while the pause menu is stepped
 * and drawn through calls of its own. The two banner latches also decide whether the pause menu
 * still reacts to opening and closing.
 */
#include "vant/cRaceDisp.h"

#include <new>

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "vant/cPauseMenu.h"
#include "vant/cSpeedMeter.h"

cRaceDisp::cRaceDisp()
    : m_nScreen(0), m_pRenderer(nullptr), m_pLoader(nullptr), m_pTrainState(nullptr), m_pAnimeData(nullptr),
      m_pSignal(nullptr), m_pPauseMenu(nullptr), m_pSpeedMeter(nullptr), m_bStarted(0), m_bGoalShown(0),
      m_bFinishShown(0) {}

cRaceDisp::~cRaceDisp() { Release(); }

void cRaceDisp::Init(s32 screen, Engine::IRenderer* renderer, CResourceManager* loader,
                     Engine::IFileAccess* fileAccess, cVant_Mgr* owner, cFormationInfo* formation,
                     cTrainState* trainState, f32 xOffset, f32 yOffset, f32 scale) {
    m_nScreen = screen;
    m_pRenderer = renderer;
    m_pLoader = loader;
    m_pTrainState = trainState;

    // Made before the signal object and the pause menu, which both keep a pointer to it.
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, "アニメデータが作成できませんでした");
    m_pAnimeData->Load(fileAccess, "Vant", "count.bin");
    m_pAnimeData->RequestResources(loader, "Vant/Img", "Vant/Model", "Vant/SE");

    m_pSignal = new (std::nothrow) cGameObj;
    VANT_ASSERT(m_pSignal != nullptr, "アニメオブジェクトが作成できませんでした");
    m_pSignal->SetOwner(owner);
    m_pSignal->SetAnimeData(m_pAnimeData);

    m_pSpeedMeter = new (std::nothrow)
        cSpeedMeter(renderer, loader, owner, formation, trainState, xOffset, yOffset, scale);
    VANT_ASSERT(m_pSpeedMeter != nullptr, "スピードメーターが作成できませんでした");
    m_pSpeedMeter->Create(fileAccess);

    m_pPauseMenu = new (std::nothrow) cPauseMenu(owner, m_pAnimeData);
    VANT_ASSERT(m_pPauseMenu != nullptr, "ポーズメニューが作成できませんでした");
}

void cRaceDisp::Update(f32 dt) {
    if (!m_bStarted) {
        // The wait happens once: after the loader has been seen idle, later loading no longer
        // holds the overlay back.
        if (m_pLoader->IsBusy()) return;
        m_bStarted = 1;
    }
    m_pSignal->Update(dt);
    m_pSpeedMeter->Update(dt);
}

void cRaceDisp::Draw() {
    m_pSpeedMeter->Draw(m_nScreen);
    m_pSignal->Draw2D(m_pRenderer);
}

void cRaceDisp::PlaySignal(bool alternative) {
    m_pSignal->Play(alternative ? kAnimeSignalAlt : kAnimeSignal, 0);
}

void cRaceDisp::PlayGoal() {
    if (m_bGoalShown) return;
    m_bGoalShown = 1;
    m_pSignal->Play(kAnimeBanner, kPatGoal);
}

void cRaceDisp::ShowFinish() {
    // Separate from the goal's latch, so the finish can still play on the same signal object after
    // the goal has.
    if (m_bFinishShown) return;
    m_bFinishShown = 1;
    m_pSignal->Play(kAnimeBanner, kPatFinish);
}

void cRaceDisp::PlayAnime4() { m_pSignal->Play(kAnimeExtra, 0); }

void cRaceDisp::OpenPauseMenu() {
    if (!IsBannerShown()) m_pPauseMenu->Open();
}

void cRaceDisp::ClosePauseMenu() {
    if (!IsBannerShown()) m_pPauseMenu->Hide();
}

// The menu advances by a fixed step, independent of the race's dt.
void cRaceDisp::UpdatePauseMenu() { m_pPauseMenu->Update(1.0f); }

bool cRaceDisp::IsPauseResume() const { return m_pPauseMenu->IsResumeChosen(); }

bool cRaceDisp::IsPauseQuit() const { return m_pPauseMenu->IsQuitChosen(); }

void cRaceDisp::DrawPauseMenu() { m_pPauseMenu->Draw(m_pRenderer); }

void cRaceDisp::Release() {
    delete m_pPauseMenu;
    m_pPauseMenu = nullptr;
    delete m_pSpeedMeter;
    m_pSpeedMeter = nullptr;
    delete m_pSignal;
    m_pSignal = nullptr;
    // Last, because the signal and the menu's objects point into this data until they are deleted.
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
}

s32 cRaceDisp::GetFinishScreen(s32 train, s32 screenCount) {
    // With one screen, train 3 gives display 0; with two, train 1 gives 1 and train 2 gives -1,
    // which the caller must check before using it as an index.
    if (screenCount < 2) return 0;
    return train >= 0 && train < screenCount ? train : -1;
}
