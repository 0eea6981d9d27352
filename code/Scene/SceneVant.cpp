/*
 * Runs a race from the wait for its resources to the hand-over. The constructor builds the views,
 * displays and replay, and updates then poll the loader; the first idle frame binds captions,
 * triggers and check points to their trains and starts the race. From then on an update moves the
 * manager, replay, scripts, views and displays by one shared time step, unless the race is paused.
 * The draw passes follow the same pause flag and scene state. The manager and the comic scripts
 * hold pointers to objects owned here, which the destructor takes back before deleting them.
 */
#include "Scene/SceneVant.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "Scene/SceneLoad_Vant.h"
#include "vant/MapData.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cChkStation.h"
#include "vant/cPlayerInput.h"
#include "vant/cRaceDisp.h"
#include "vant/cReplay.h"
#include "vant/cVant_Mgr.h"

namespace {

const cArgbColor kVantSceneBlack(0, 0, 0, 255);
constexpr f32 kTrainSoundFadeOut = 15.0f;
// The race ends to the title (3) or the selection (4).
constexpr s32 kEndTitle = 3;
constexpr s32 kEndSelect = 4;
constexpr s32 kStoryKind = 1;
constexpr s32 kVersusKind = 2;
constexpr s32 kCourseKind = 3;
constexpr s32 kViewKindRace = 2;

}  // namespace

CSceneVant::CSceneVant(CApplication* app)
    : CSceneBase(app), m_pGameMgr(nullptr), m_pViews(nullptr), m_pStationDisps(nullptr),
      m_pEventTriggers(nullptr), m_pChkStation(nullptr), m_pRaceDisps(nullptr), m_pReplay(nullptr), m_nScreens(0),
      m_nTrains(0), m_nRaceFrames(0) {
    SetState(kStateWaiting);
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    // The arrays and loops of this scene use these copies, so a count changed later in the manager
    // cannot lead past the end of an array.
    m_nScreens = m_pGameMgr->GetScreenCount();
    m_nTrains = m_pGameMgr->GetTrainCount();
    VANT_ASSERT(m_nScreens >= 1 && m_nScreens <= cVant_Mgr::kScreenMax, "パラメーターが異常です");
    VANT_ASSERT(m_nTrains >= 1 && m_nTrains <= cVant_Mgr::kTrainMax, "車輌数が異常です");
    m_pRaceDisps = new (std::nothrow) cRaceDisp[size_t(m_nScreens)];
    VANT_ASSERT(m_pRaceDisps != nullptr, "レースディスプレイクラスが作成できませんでした");
    m_pGameMgr->InitSceneState(0);
    m_pViews = new (std::nothrow) cSceneView[size_t(m_nScreens)];
    VANT_ASSERT(m_pViews != nullptr, "Vantシステムが構築できませんでした");
    for (s32 i = 0; i < m_nScreens; ++i) m_pViews[i].Clear();
    // The order matters: CreateDisplays fills the race displays allocated above and hands the
    // comic scripts the captions made by CreateTrainObjects, and SetUpCameras and LoadAnimeObjects
    // come last.
    CreateTrainObjects();
    CreateReplay();
    CreateDisplays();
    CreateViews();
    SetUpCameras();
    LoadAnimeObjects();
    m_pGameMgr->ClearPause();
}

void CSceneVant::CreateTrainObjects() {
    m_pStationDisps = new (std::nothrow) cStationNameDisp[size_t(m_nTrains)];
    VANT_ASSERT(m_pStationDisps != nullptr, "駅判定クラスが構築できませんでした");
    m_pEventTriggers = new (std::nothrow) cCourseEventTrigger[size_t(m_nTrains)];
    VANT_ASSERT(m_pEventTriggers != nullptr, "CPU判定クラスが構築できませんでした");
    m_pChkStation = new (std::nothrow) cChkStation;
    VANT_ASSERT(m_pChkStation != nullptr, "イベント判定クラスが構築できませんでした");
    m_pGameMgr->SetChkStation(m_pChkStation);
}

// Only while the replay control is free: a recorder, or a player of the story's saved file.
void CSceneVant::CreateReplay() {
    if (m_pGameMgr->TestFlag(kStateReplayLocked)) {
        return;
    }
    m_pReplay = new (std::nothrow) cReplay(m_pGameMgr);
    VANT_ASSERT(m_pReplay != nullptr, "リプレイクラスが構築できませんでした");
    // Room for 1024 events per train, so a race of three trains gets 3072.
    m_pReplay->Create(m_nTrains * kReplayEventsPerTrain, m_nTrains, kReplaySnapshots);
    m_pGameMgr->SetReplay(m_pReplay);
    if (m_pGameMgr->TestFlag(kStateReplayPlayMode)) {
        m_pReplay->ReadFile(false);
    }
}

void CSceneVant::CreateDisplays() {
    CApplication* app = GetApp();
    for (s32 i = 0; i < m_nScreens; ++i) {
        // The offsets are minus half of 1280 x 720, and the last argument is 1.0 with one screen
        // and 0.5 with two.
        m_pRaceDisps[i].Init(i, app->GetRenderer(), app->GetResourceManager(), app->GetFileAccess(), m_pGameMgr,
                             m_pGameMgr->GetFormationInfo(i), m_pGameMgr->GetTrainState(i), -640.0f, -360.0f,
                             1.0f / f32(m_nScreens));
    }
    cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
    if (comics) {
        comics->SetRaceDisp(m_pRaceDisps);
        comics->SetStationDisp(m_pStationDisps);
    }
}

void CSceneVant::CreateViews() {
    m_pGameMgr->CreateScreenScenes(kWorldSceneCapacity, 1);
    Engine::IRenderer* renderer = GetRenderer();
    // Two screens get a target of 1280 x 360 each. A single one gets 1280 x 720 and passes Setup
    // no size.
    const bool split = m_nScreens == 2;
    const cPointI halfSize(cScene3D::kDefaultWidth, cScene3D::kDefaultHeight / 2);
    const cPointF clip(1.0f, 512.0f);
    for (s32 i = 0; i < m_nScreens; ++i) {
        cSceneView& view = m_pViews[i];
        view.Clear();
        view.m_pRenderTarget = renderer->CreateRenderTarget(cScene3D::kDefaultWidth,
                                                            split ? halfSize.y : cScene3D::kDefaultHeight, 4);
        renderer->SetRenderTarget(view.m_pRenderTarget);
        renderer->Clear(cArgbColor(0u));
        view.m_pScene3D = new (std::nothrow) cScene3D(m_pGameMgr->GetScreenScene(i), GetGlobalAccess(), m_pGameMgr);
        VANT_ASSERT(view.m_pScene3D != nullptr, "Vantシステムが構築できませんでした");
        view.m_pScene3D->Setup(view.m_pRenderTarget, split ? &halfSize : nullptr, &clip);
        view.m_pGame = new (std::nothrow) cVant_Game(GetGlobalAccess(), view.m_pScene3D, 0);
        VANT_ASSERT(view.m_pGame != nullptr, "Vantシステムが構築できませんでした");
        view.m_pGame->Init(u8(i));
        m_pGameMgr->SetSceneView(i, &view);
    }
    // The loop leaves the last view's target bound; without this reset later drawing would land in
    // it.
    renderer->ResetRenderTarget();
}

void CSceneVant::SetUpCameras() {
    const Engine::Math::Vector3D none(0.0f, 0.0f, 0.0f);
    m_pGameMgr->SetViewKind(0, kViewKindRace);
    m_pGameMgr->SetViewKind(1, kViewKindRace);
    m_pGameMgr->GetCameraState(0)->Set(0, 0, 1, none);
    m_pGameMgr->GetCameraState(1)->Set(0, 1, 1, none);
    const cMapData* map = m_pGameMgr->GetMapData();
    // Replaces the camera state 0 set just above when the map has at least four camera paths; a
    // map with three keeps the first setting.
    if (m_pGameMgr->GetGameKind() == kCourseKind && map && map->m_nCameraPathCount > 3) {
        m_pGameMgr->GetCameraState(0)->Set(5, 0, 1, none);
    }
}

// Slot 0 and slot 1 are the data the rail sections place their objects from.
void CSceneVant::LoadAnimeObjects() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "オブジェクト管理がありません");
    CApplication* app = GetApp();
    pool->Create(m_pGameMgr, kPoolObjects, kPoolDataSlots);
    pool->LoadAnimeData(0, app->GetFileAccess(), "Vant", "Scene3DObj.bin", app->GetResourceManager(), "Vant/Img",
                        "Vant/Model", "Vant/SE");
    char name[32];
    // Story number 7 gives BTL_07.bin; a number of three digits is written in full.
    std::snprintf(name, sizeof(name), "BTL_%02d.bin", m_pGameMgr->GetStoryNo());
    pool->LoadAnimeData(1, app->GetFileAccess(), "Vant", name, app->GetResourceManager(), "Vant/Img",
                        "Vant/Model", "Vant/SE");
}

CSceneVant::~CSceneVant() {
    // Takes back the 1 that StartRace sets.
    GetApp()->SetLoadingHidden(0);
    if (m_pViews && m_pViews[0].m_pGame) m_pViews[0].m_pGame->ReleaseSnow();
    m_pGameMgr->ReleaseSnow();
    if (m_pReplay) {
        // The manager's pointer is cleared only while it still names this replay, so one
        // registered by another owner stays. The check points below follow the same rule.
        if (m_pGameMgr->GetReplay() == m_pReplay) m_pGameMgr->SetReplay(nullptr);
        m_pReplay->Release();
        delete m_pReplay;
        m_pReplay = nullptr;
    }
    cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
    // The scripts point into the caption and display arrays deleted below, so they have to let go
    // first.
    if (comics) {
        comics->SetRaceDisp(nullptr);
        comics->SetStationDisp(nullptr);
    }
    delete[] m_pStationDisps;
    m_pStationDisps = nullptr;
    delete[] m_pEventTriggers;
    m_pEventTriggers = nullptr;
    if (m_pGameMgr->GetChkStation() == m_pChkStation) m_pGameMgr->SetChkStation(nullptr);
    delete m_pChkStation;
    m_pChkStation = nullptr;
    if (m_pRaceDisps) {
        for (s32 i = 0; i < m_nScreens; ++i) m_pRaceDisps[i].Release();
    }
    delete[] m_pRaceDisps;
    m_pRaceDisps = nullptr;
    ReleaseViews();
}

// The sessions, then the 3D views, the race and the engine scenes; the render targets are
// engine objects and go back through their release.
void CSceneVant::ReleaseViews() {
    // Without views there is nothing to take apart, but the race and the engine scenes still have
    // to end.
    if (!m_pViews) {
        m_pGameMgr->EndRace();
        m_pGameMgr->ReleaseScreenScenes();
        return;
    }
    // The manager drops its view pointers before anything they lead to goes. A session was built
    // on its 3D view, and that view on an engine scene and a render target, so the release runs in
    // the opposite order.
    for (s32 i = 0; i < m_nScreens; ++i) m_pGameMgr->SetSceneView(i, nullptr);
    for (s32 i = 0; i < m_nScreens; ++i) {
        delete m_pViews[i].m_pGame;
        m_pViews[i].m_pGame = nullptr;
    }
    for (s32 i = 0; i < m_nScreens; ++i) {
        delete m_pViews[i].m_pScene3D;
        m_pViews[i].m_pScene3D = nullptr;
    }
    // After a normal end UpdateEnd has already made this call, so it comes a second time here; a
    // scene deleted earlier gets it here first.
    m_pGameMgr->EndRace();
    m_pGameMgr->ReleaseScreenScenes();
    for (s32 i = 0; i < m_nScreens; ++i) {
        if (m_pViews[i].m_pRenderTarget) m_pViews[i].m_pRenderTarget->Release();
        m_pViews[i].m_pRenderTarget = nullptr;
    }
    delete[] m_pViews;
    m_pViews = nullptr;
}

cSceneView* CSceneVant::GetView(s32 screen) const {
    VANT_ASSERT(screen >= 0 && screen < m_nScreens, "パラメーターが異常です");
    // The pointer leads into the scene's own array and ends with the scene. With two screens, 0
    // and 1 are accepted.
    return &m_pViews[screen];
}

cRaceDisp* CSceneVant::GetRaceDisp(s32 screen) const {
    VANT_ASSERT(screen >= 0 && screen < m_nScreens, "パラメーターが異常です");
    return &m_pRaceDisps[screen];
}

f32 CSceneVant::SanitizeStep(f32 dt) {
    // Tested first because NaN < 0 is false and NaN would pass through as the step. NaN and both
    // infinities give 1.0, -0.5 gives 0.0 and 2.5 stays 2.5.
    if (!std::isfinite(dt)) return 1.0f;
    return dt < 0.0f ? 0.0f : dt;
}

s32 CSceneVant::Update() {
    if (IsState(kStateWaiting)) {
        if (GetResourceManager()->IsBusy()) {
            // While the loader is busy the 3D views are rendered but no race frame runs, so the
            // frame counter stays at 0.
            for (s32 i = 0; i < m_nScreens; ++i) m_pViews[i].m_pScene3D->Render();
            return CSceneBase::Update();
        }
        // This race frame still runs in the waiting state, so its UpdateEnd does nothing and
        // leaves an end request for a later frame.
        UpdateRace();
        StartRace();
        return CSceneBase::Update();
    }
    UpdateRace();
    return CSceneBase::Update();
}

// The first frame the loader is idle: the stations, triggers and check points take their
// trains, the train sounds start, the race starts by its game kind and the screen fades in.
void CSceneVant::StartRace() {
    for (s32 i = 0; i < m_nTrains; ++i) {
        m_pStationDisps[i].Init(m_pGameMgr, i, m_pRaceDisps);
        m_pEventTriggers[i].Init(m_pGameMgr, i, m_pGameMgr->GetTrainState(i));
    }
    m_pChkStation->Init(m_pGameMgr);
    cVant_Game* lead = m_pViews[0].m_pGame;
    // The session of view 0 alone is given the arrays here, and they cover the trains of the whole
    // race.
    lead->SetStationDisp(m_pStationDisps);
    lead->SetEventTriggers(m_pEventTriggers);
    lead->SetChkStation(m_pChkStation);
    m_pGameMgr->CreateTrainSE();
    m_pGameMgr->StartTrainSE();
    const s32 kind = m_pGameMgr->GetGameKind();
    // Kinds 1 and 3 leave the start to script 0 when the first check point has a comic number of 0
    // or above. The count is tested before GetCheckPoint(0), so an empty list is not indexed.
    // Without scripts, a map or a comic the race starts at once with the signal. A kind outside 1
    // to 3 starts nothing here, yet the scene still fades in and goes to running.
    if (kind == kStoryKind || kind == kCourseKind) {
        cMapData* map = m_pGameMgr->GetMapData();
        cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
        if (comics && map && map->m_nCheckPointCount > 0 && map->GetCheckPoint(0)->m_nComic >= 0) {
            // The story's first script starts the race itself.
            comics->GetScriptRestarted(0);
        } else {
            m_pGameMgr->StartRace();
            m_pRaceDisps[0].PlaySignal(false);
        }
    } else if (kind == kVersusKind) {
        m_pGameMgr->StartRace();
        m_pRaceDisps[0].PlaySignal(false);
    }
    GetScreenController()->FadeIn(kFadeFrames, kVantSceneBlack);
    SetState(kStateRunning);
    GetApp()->SetLoadingHidden(1);
}

void CSceneVant::UpdateRace() {
    ++m_nRaceFrames;
    f32 dt = SanitizeStep(m_pGameMgr->GetTimeScale());
    // The pause is settled before anything moves: a press that pauses already skips the updates
    // below in this frame. The end check still runs while paused, so quitting from the menu can
    // start its fade-out.
    UpdatePause(dt);
    m_pRaceDisps[0].UpdatePauseMenu();
    if (m_pGameMgr->IsPause()) {
        // Resuming lifts the pause, but this branch still returns, so the race moves again in the
        // next frame.
        if (m_pRaceDisps[0].IsPauseResume()) {
            m_pGameMgr->TogglePause();
        } else if (m_pRaceDisps[0].IsPauseQuit()) {
            m_pGameMgr->RequestEnd(kEndSelect);
        }
        UpdateEnd();
        return;
    }
    const bool replayFree = !m_pGameMgr->TestFlag(kStateReplayLocked) && m_pReplay != nullptr;
    // Playback steps before the manager and gets dt by address, so it can replace the step the
    // race is about to use. Recording steps afterwards, when the manager has worked through the
    // frame.
    if (replayFree && m_pGameMgr->TestFlag(kStateReplayPlaying)) m_pReplay->Step(&dt);
    m_pGameMgr->Update(dt);
    if (replayFree && m_pGameMgr->TestFlag(kStateReplayRecording)) m_pReplay->Step(&dt);
    if (cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr()) comics->Update(dt);
    m_pGameMgr->UpdateBgmVolume(dt);
    CheckGoal();
    for (s32 i = 0; i < m_nScreens; ++i) m_pViews[i].m_pGame->Update(dt);
    StepRaceObjects(dt);
    UpdateEnd();
}

// Pause on player 0's pause button while the race runs and no train has finished; play time
// counts while not paused.
void CSceneVant::UpdatePause(f32 dt) {
    const bool running = m_pGameMgr->IsRaceStarted() && !m_pGameMgr->IsRaceFinished() &&
                         !m_pGameMgr->IsGoalReached();
    if (!running) {
        return;
    }
    if (cGlobalAccess::GetButtonBits(kButtonPushed, 0) & kButtonPause) {
        // The result of the toggle tells whether the race is now paused, and so whether the menu
        // opens or closes.
        if (m_pGameMgr->TogglePause()) {
            m_pRaceDisps[0].OpenPauseMenu();
        } else {
            m_pRaceDisps[0].ClosePauseMenu();
        }
    }
    // Asked again after the toggle: the frame that pauses adds no play time, while the one that
    // resumes does.
    if (!m_pGameMgr->IsPause()) m_pGameMgr->AddPlayTime(dt);
}

// The first train stopped at the goal finishes the race; its finish shows on its own screen
// with two screens, on display 0 with one (a train without a screen gets none).
void CSceneVant::CheckGoal() {
    for (s32 i = 0; i < m_nTrains; ++i) {
        // The finished test sits inside the loop, so the lowest train number wins a tie: once
        // train 0 has finished the race, train 2 stopping in the same frame is passed over.
        if (!m_pGameMgr->GetTrainState(i)->TestFlag(kTrainFlagStopped) || m_pGameMgr->IsRaceFinished()) continue;
        m_pGameMgr->SetRaceResult(i);
        const s32 screen = cRaceDisp::GetFinishScreen(i, m_nScreens);
        if (screen >= 0 && screen < m_nScreens) m_pRaceDisps[screen].ShowFinish();
    }
}

void CSceneVant::StepRaceObjects(f32 dt) {
    for (s32 i = 0; i < m_nTrains; ++i) {
        m_pStationDisps[i].Update();
        m_pEventTriggers[i].Update();
    }
    // The hidden-display flag halts the check points, while captions, triggers, displays and train
    // sounds keep updating.
    if (!m_pGameMgr->TestFlag(kStateDisplayHidden)) m_pChkStation->Update();
    for (s32 i = 0; i < m_nScreens; ++i) m_pRaceDisps[i].Update(dt);
    m_pGameMgr->UpdateTrainSE(dt);
}

void CSceneVant::UpdateEnd() {
    // The end takes at least two updates: the first starts the fade and returns, and a later one
    // finds it over. In the waiting state neither part applies.
    if (IsState(kStateRunning)) {
        if (m_pGameMgr->TestFlag(kStateEndRequested)) {
            m_pGameMgr->FadeOutTrainSE(kTrainSoundFadeOut);
            GetScreenController()->FadeOut(kFadeFrames, kVantSceneBlack);
            SetState(kStateEnding);
        }
        return;
    }
    if (!IsState(kStateEnding) || GetScreenController()->IsFade()) {
        return;
    }
    m_pGameMgr->SetReplayRunning(false);
    m_pGameMgr->EndRace();
    Exit();
    // Read after EndRace, which therefore has to leave the value intact. Only 3 and 4 lead to a
    // loading scene; with another value the scene exits without a successor.
    const s32 end = m_pGameMgr->GetEndValue();
    if (end == kEndTitle || end == kEndSelect) {
        CSceneBase* parent = GetParent();
        // The id and the constructor's target have to agree: the loading scene prepares for `end`
        // at once but builds the successor from the parent's id after its own fade-out.
        parent->SetNextSceneId(end);
        parent->AddChild(new CSceneLoad_Vant(GetApp(), end, 0));
    }
}

void CSceneVant::Draw() {
    // While paused neither this clear nor Draw3D runs, but Draw3 still calls DrawView and puts the
    // pause menu on top. While waiting, the black clear is all this pass does.
    if (m_pGameMgr->IsPause()) {
        return;
    }
    GetRenderer()->Clear(kVantSceneBlack);
    if (!IsState(kStateWaiting)) CSceneBase::Draw();
}

void CSceneVant::Draw2() {
    if (m_pGameMgr->IsPause() || IsState(kStateWaiting)) {
        return;
    }
    for (s32 i = 0; i < m_nScreens; ++i) m_pViews[i].m_pGame->Draw3D();
}

void CSceneVant::Draw3() {
    if (IsState(kStateWaiting)) {
        return;
    }
    // Later calls land on top: the views and captions, then the displays, the pool's 2D objects,
    // the comic scripts and last the pause menu. The flares are left out while paused.
    const bool paused = m_pGameMgr->IsPause();
    for (s32 i = 0; i < m_nScreens; ++i) {
        cVant_Game* game = m_pViews[i].m_pGame;
        if (!paused) game->DrawFlares();
        game->DrawView(nullptr);
        game->DrawStationCaption();
    }
    if (!m_pGameMgr->TestFlag(kStateDisplayHidden)) {
        for (s32 i = 0; i < m_nScreens; ++i) m_pRaceDisps[i].Draw();
    }
    if (cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr()) pool->Draw2D(GetRenderer());
    GetRenderer()->SetBlendMode(1);
    if (cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr()) comics->Draw();
    m_pRaceDisps[0].DrawPauseMenu();
}

void CSceneVant::DrawReplayInfo() {
    if (m_pGameMgr->TestFlag(kStateReplayLocked) || !m_pReplay || !m_pReplay->GetData()) {
        return;
    }
    cReplayData* data = m_pReplay->GetData();
    // A race of one train has no train 1: its line shows zeros.
    const cInputRecord none{};
    // The train count is tested before GetLastEvent, so a train that the data lacks is not looked
    // up.
    const cInputRecord& first = data->GetTrainCount() > 0 ? data->GetLastEvent(0)->m_Masks : none;
    const cInputRecord& second = data->GetTrainCount() > 1 ? data->GetLastEvent(1)->m_Masks : none;
    // After the clock and cursor comes a line per train, where put, cnt and pul are its pushed,
    // held and released masks in decimal, padded to four digits: 5 shows as 0005.
    GetRenderer()->PrintDebugText(10, 10, cArgbColor(255, 255, 255, 255),
                                  "frame:%3.2f %d\nput:%04d cnt:%04d pul:%04d\nput:%04d cnt:%04d pul:%04d\n",
                                  f64(data->GetClock()), data->GetCursor(), s32(first.m_nPushed), s32(first.m_nHeld),
                                  s32(first.m_nReleased), s32(second.m_nPushed), s32(second.m_nHeld),
                                  s32(second.m_nReleased));
}
