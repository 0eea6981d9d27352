/*
 * Runs the menus that lead from the title to a race. The constructor builds the title menu, the
 * pad configuration, the music and the background, and queues their resources; Update holds the
 * scene in its loading state until the resource manager is idle. From then on two states work side
 * by side: the scene base's state handles the fades and the exit, and m_nSubState holds the step
 * of the selection. UpdateSelect moves the objects first and then lets the step function of the
 * game kind read their results. The decided map, story, trains and formations go into the game
 * manager before StartRace, and Leave hands over once the fade has ended.
 */
#include "Scene/SceneVant_Select.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Core/cAnimeData.h"
#include "Core/cBgmPlayer.h"
#include "Core/cGameObj.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Platform/MessageBox.h"
#include "Scene/SceneLoad_Vant.h"
#include "vant/cCauseSel.h"
#include "vant/cCharSel.h"
#include "vant/cPadConfig.h"
#include "vant/cStorySel.h"
#include "vant/cTitleMenu.h"
#include "vant/cVant_Mgr.h"

// Filled anew by the scene's constructor and read by DecideStory, which uses the story number as a
// direct index, so that number has to be 0 to 6 there.
cStoryLineup g_StoryLineup[kStoryLineupCount];

namespace {

enum : s32 { kKindStory = 1, kKindVersus = 2, kKindCourseMode = 3 };
enum : s32 { kMenuStory = 0, kMenuVersus = 1, kMenuCourseMode = 2, kMenuPadConfig = 3 };
// Lies past the last index of g_StoryLineup, which is 6, so it must not reach DecideStory.
// StepVersus replaces it with the story of the chosen course before the race starts.
constexpr s32 kVersusStoryNo = 8;
// The map number is one of these bases plus the story or course number. Stories 0 to 6 give maps 2
// to 8, course mode's courses 0 to 2 give 11 to 13 and versus gives 20 to 22, so the ranges do not
// overlap.
constexpr s32 kStoryMapBase = 2;
constexpr s32 kVersusMapBase = 20;
constexpr s32 kCourseMapBase = 11;
constexpr s32 kStoryAlwaysChoosing = 6;
constexpr s32 kCourseModeLastCourseTrain = 9;
// Equal to kFadeFrames. The player is updated with 1.0 a frame, so a change to one fade length
// calls for the same change to the other.
constexpr f32 kMusicFadeFrames = 30.0f;

const cArgbColor kSelectBlack(0, 0, 0, 255);
const cArgbColor kSelectWhite(255, 255, 255, 255);

struct LineupRow {
    s32 count;
    s32 formation[cStoryLineup::kSlotCount];
};
// One row for each story. The count decides whether a trailing 0 means anything: in row 3 the
// count is 2 and the last 0 is padding, while in row 4 the count is 3 and the last 0 is formation
// 0 for train 2.
constexpr LineupRow kLineup[kStoryLineupCount] = {
    {2, {0, 1, 0}}, {3, {2, 3, 10}}, {3, {0, 4, 6}}, {2, {0, 5, 0}},
    {3, {0, 6, 0}}, {3, {8, 1, 0}},  {2, {0, 7, 0}},
};

// The story index the race of a course is played with outside story mode.
s32 StoryOfCourse(s32 course) { return course == 0 ? 0 : (course == 1 ? 1 : 3); }

}  // namespace

// ---- cStoryLineup ----

void cStoryLineup::Clear() {
    m_nCount = 0;
    for (s32& formation : m_nFormation) formation = 0;
}

void cStoryLineup::SetFormation(s32 slot, s32 formation) {
    VANT_ASSERT(slot >= 0 && slot < kSlotCount, "エラー");
    m_nFormation[slot] = formation;
}

// Clearing first leaves 0 in the slots a row does not use: row 0 writes formations 0 and 1 and
// slot 2 stays 0. Since the whole table is rewritten, a second call gives the same result.
void CSceneVant_Select::FillStoryLineup() {
    for (cStoryLineup& lineup : g_StoryLineup) lineup.Clear();
    for (s32 s = 0; s < kStoryLineupCount; ++s) {
        g_StoryLineup[s].SetCount(kLineup[s].count);
        for (s32 slot = 0; slot < kLineup[s].count; ++slot) g_StoryLineup[s].SetFormation(slot, kLineup[s].formation[slot]);
    }
}

// ---- life ----

CSceneVant_Select::CSceneVant_Select(CApplication* app)
    : CSceneBase(app),
      m_nSubState(kSubStart),
      m_pGameMgr(nullptr),
      m_bBackToTitle(0),
      m_bRebuildCharacters(0),
      m_pStorySel(nullptr),
      m_pCharSel(nullptr),
      m_pCauseSel(nullptr),
      m_pPadConfig(nullptr),
      m_pTitleMenu(nullptr),
      m_pBgm(nullptr),
      m_pAnimeData(nullptr),
      m_pBackground(nullptr) {
    FillStoryLineup();
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    m_pGameMgr->InitSceneState(1);
    m_pGameMgr->LockReplay(true);

    // The nothrow form returns null instead of throwing, which is what lets the check after it
    // report the failure.
    m_pTitleMenu = new (std::nothrow) cTitleMenu(GetGlobalAccess());
    VANT_ASSERT(m_pTitleMenu != nullptr, "メニューオブジェクトが作成できませんでした");
    m_pTitleMenu->Create(m_pGameMgr);

    m_pPadConfig = new (std::nothrow) cPadConfig;
    if (!m_pPadConfig) {
        MessageBoxA(nullptr, "オプションの構築失敗", "ERROR", MB_ICONSTOP);
        VANT_FATAL("cOptionの構築失敗");
    }
    m_pPadConfig->Init(m_pGameMgr, GetResourceManager());

    // Music and background only queue their files here. Nothing may be played until Update has
    // seen the resource manager idle and calls StartScene.
    CreateMusic();
    CreateBackground();
    SetState(kStateLoading);
    SetSubState(kSubStart);
}

void CSceneVant_Select::CreateMusic() {
    m_pBgm = new (std::nothrow) cBgmPlayer;
    VANT_ASSERT(m_pBgm != nullptr, "BGMデータが作成できませんでした");
    m_pBgm->Init();
    // The lead-in plays once, then the loop from 0.815 s on repeats without end.
    m_pBgm->SetLoop(1, -1, 0.0f, 0.815f);
    GetResourceManager()->Push(new cResRequest("Vant/BGM", "CharSel.ogg", m_pBgm->GetStreamSlot()));
}

// Loads one set of animation data and shares it among the four background objects. The data has to
// exist before SetAnimeData and has to outlive the objects, which is why the destructor deletes
// the array first.
void CSceneVant_Select::CreateBackground() {
    VANT_ASSERT(m_pAnimeData == nullptr, "既に実体があります");
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, "アニメデータが作成できませんでした");
    m_pAnimeData->Load(GetFileAccess(), "Vant", "SelectScene.bin");
    m_pAnimeData->RequestResources(GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
    VANT_ASSERT(m_pBackground == nullptr, "既に実体があります");
    m_pBackground = new (std::nothrow) cGameObj[kBackgroundCount];
    VANT_ASSERT(m_pBackground != nullptr, "アニメデータが作成できませんでした");
    for (s32 i = 0; i < kBackgroundCount; ++i) {
        m_pBackground[i].Reset(m_pGameMgr, nullptr);
        m_pBackground[i].SetAnimeData(m_pAnimeData);
    }
}

CSceneVant_Select::~CSceneVant_Select() {
    delete[] m_pBackground;
    m_pBackground = nullptr;
    if (m_pBgm) {
        m_pBgm->Release();
        delete m_pBgm;
        m_pBgm = nullptr;
    }
    // The three selections are still null if the player cancels the title menu before choosing a
    // kind; deleting null does nothing.
    delete m_pStorySel;
    m_pStorySel = nullptr;
    delete m_pCauseSel;
    m_pCauseSel = nullptr;
    delete m_pCharSel;
    m_pCharSel = nullptr;
    delete m_pTitleMenu;
    m_pTitleMenu = nullptr;
    delete m_pPadConfig;
    m_pPadConfig = nullptr;
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
}

// ---- fades ----

bool CSceneVant_Select::IsFading() { return GetScreenController()->IsFade() != 0; }

void CSceneVant_Select::StartFadeOut(cArgbColor colour) { GetScreenController()->FadeOut(kFadeFrames, colour); }

void CSceneVant_Select::StartFadeIn() { GetScreenController()->FadeIn(kFadeFrames, kSelectBlack); }

// ---- frames ----

void CSceneVant_Select::StartScene() {
    StartFadeIn();
    // The objects share their data and differ in the second argument, 0 to 3.
    for (s32 i = 0; i < kBackgroundCount; ++i) m_pBackground[i].Play(0, s16(i));
    m_pBgm->Play();
}

s32 CSceneVant_Select::Update() {
    switch (GetState()) {
        case kStateLoading:
            // Nothing starts before every queued picture, model and sound is there.
            if (GetResourceManager()->IsBusy()) {
                if (m_pCharSel) m_pCharSel->UpdatePreviews();
                return CSceneBase::Update();
            }
            StartScene();
            m_pTitleMenu->Start();
            // Set before the UpdateSelect call below, so the menu's result is already looked at in
            // the first frame after loading.
            SetSubState(kSubTitleMenu);
            SetState(kStateFadeIn);
            UpdateSelect();
            break;
        case kStateFadeIn:
            // The change to running comes before UpdateSelect. In the other order it would
            // overwrite the leaving state that a cancel in the title menu sets inside
            // UpdateSelect.
            if (!IsFading()) SetState(kStateRunning);
            UpdateSelect();
            break;
        case kStateRunning:
            UpdateSelect();
            break;
        case kStateLeaving:
            // UpdateSelect and the base's Update still run on this object after Leave, so Exit
            // must not destroy it on the spot.
            if (!IsFading()) Leave();
            UpdateSelect();
            break;
        default:
            break;
    }
    return CSceneBase::Update();
}

void CSceneVant_Select::Leave() {
    Exit();
    // The flag is set by a cancel in the title menu and nowhere else; the other way into the
    // leaving state is StartRace. The parent and the loading scene have to receive the same id.
    const s32 next = m_bBackToTitle ? kSceneTitle : kSceneRaceBuild;
    CSceneBase* parent = GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->SetNextSceneId(next);
    parent->AddChild(new CSceneLoad_Vant(GetApp(), next, 0));
}

// One frame of the selection. The objects are updated before the switch, so a choice made in this
// frame is acted on in this frame. The selections are tested for null because they do not exist
// until the first CreateSelectors.
void CSceneVant_Select::UpdateSelect() {
    for (s32 i = 0; i < kBackgroundCount; ++i) m_pBackground[i].Update(1.0f);
    m_pBgm->Update(1.0f);
    if (m_pCharSel) m_pCharSel->Update(1.0f);
    if (m_pStorySel) m_pStorySel->Update(1.0f);
    if (m_pCauseSel) m_pCauseSel->Update(1.0f);
    if (m_pTitleMenu) m_pTitleMenu->Update();
    if (m_pPadConfig) {
        m_pPadConfig->Update(1.0f);
        // IsClosed counts only while the configuration is the current step; otherwise it could
        // pull another step back to the title menu.
        if (m_nSubState == kSubPadConfig && m_pPadConfig->IsClosed()) {
            SetSubState(kSubTitleMenu);
            m_pTitleMenu->Activate();
        }
    }
    switch (m_nSubState) {
        case kSubTitleMenu:
            OnTitleMenuResult();
            break;
        case kSubPrepare:
            PrepareSelectors();
            break;
        case kSubBackToMenu:
            // Waits for full black before the menu slides back in, so the selection being left
            // disappears unseen.
            if (!IsFading()) {
                StartFadeIn();
                SetSubState(kSubTitleMenu);
                m_pTitleMenu->SlideIn();
            }
            break;
        case kSubStory:
        case kSubCharacters:
        case kSubCourse:
            // The same step leads to different places depending on the kind: kSubCourse comes
            // after the characters in versus but is the first step in course mode. A kind other
            // than 1 to 3 is fatal here.
            switch (m_pGameMgr->GetGameKind()) {
                case kKindStory:
                    StepStory();
                    break;
                case kKindVersus:
                    StepVersus();
                    break;
                case kKindCourseMode:
                    StepCourseMode();
                    break;
                default:
                    VANT_FATAL("エラー");
            }
            break;
        default:
            break;
    }
}

void CSceneVant_Select::OnTitleMenuResult() {
    // The kind from the previous choice, read before SetGameKind replaces it. The character
    // selection is built for one play mode, so entering story or versus from another kind marks it
    // for rebuilding. Course mode sets no mark because it does not start that selection; a later
    // change to story or versus finds kind 3 and sets it then.
    const s32 kind = m_pGameMgr->GetGameKind();
    const s32 result = m_pTitleMenu->GetResult();
    switch (result) {
        case kMenuStory:
        case kMenuVersus:
        case kMenuCourseMode:
            if (result == kMenuStory) {
                if (kind != kKindStory) m_bRebuildCharacters = 1;
                m_pGameMgr->SetGameKind(kKindStory);
            } else if (result == kMenuVersus) {
                m_pGameMgr->SetStoryNo(kVersusStoryNo);
                if (kind != kKindVersus) m_bRebuildCharacters = 1;
                m_pGameMgr->SetGameKind(kKindVersus);
            } else {
                m_pGameMgr->SetGameKind(kKindCourseMode);
            }
            m_pTitleMenu->SlideOut();
            m_pTitleMenu->ClearResult();
            SetSubState(kSubPrepare);
            // The fade starts in the same call as the change of step, so PrepareSelectors finds it
            // running in the next frame and waits for black.
            StartFadeOut(kSelectBlack);
            break;
        case kMenuPadConfig:
            // OnTitleMenuResult runs again in the very frame the configuration closes. Without
            // this, the old result 3 would open it once more.
            m_pTitleMenu->ClearResult();
            m_pPadConfig->Open();
            SetSubState(kSubPadConfig);
            break;
        case cTitleMenu::kResultCancel:
            m_bBackToTitle = 1;
            m_pBgm->FadeOut(kMusicFadeFrames);
            SetSubState(kSubLeaving);
            SetState(kStateLeaving);
            StartFadeOut(kSelectBlack);
            m_pTitleMenu->ClearResult();
            break;
        default:
            break;
    }
}

// The selections are made behind the black screen, on a frame the loader is idle; the one the
// game kind needs starts on the first idle frame after that.
void CSceneVant_Select::PrepareSelectors() {
    if (IsFading()) return;
    // Runs on every idle frame of this step, so it may be called twice: once to build, and again
    // after the files it queued have arrived. The second call finds the objects in place. If
    // nothing was queued, the selection starts in the same frame.
    if (!GetResourceManager()->IsBusy()) CreateSelectors();
    if (GetResourceManager()->IsBusy()) return;
    StartFadeIn();
    switch (m_pGameMgr->GetGameKind()) {
        case kKindStory:
            m_pStorySel->Start();
            SetSubState(kSubStory);
            break;
        case kKindVersus:
            m_pCharSel->Start();
            SetSubState(kSubCharacters);
            break;
        case kKindCourseMode:
            m_pCauseSel->Start();
            SetSubState(kSubCourse);
            break;
        default:
            VANT_FATAL("エラー");
    }
}

// Builds whatever is missing for all kinds, not just the chosen one, and keeps it for later
// visits. Only the character selection is ever replaced.
void CSceneVant_Select::CreateSelectors() {
    m_pGameMgr->SetupGameKind();
    cGlobalAccess* owner = m_pGameMgr->GetGlobalAccess();
    if (!m_pStorySel) {
        m_pStorySel = new (std::nothrow) cStorySel(owner, kStoryCount);
        VANT_ASSERT(m_pStorySel != nullptr, "構築失敗");
        m_pStorySel->Create(GetRenderer());
    }
    if (!m_pCauseSel) {
        m_pCauseSel = new (std::nothrow) cCauseSel(owner, kCourseCount);
        VANT_ASSERT(m_pCauseSel != nullptr, "構築失敗");
        m_pCauseSel->Create(GetRenderer());
    }
    if (m_bRebuildCharacters) {
        // Cleared at once, or the second call from PrepareSelectors would throw away the selection
        // just built and load it again.
        m_bRebuildCharacters = 0;
        delete m_pCharSel;
        m_pCharSel = nullptr;
    }
    if (!m_pCharSel) {
        m_pCharSel = new (std::nothrow) cCharSel(owner, m_pGameMgr->GetPlayMode());
        VANT_ASSERT(m_pCharSel != nullptr, "構築失敗");
        m_pCharSel->Create(GetRenderer());
    }
}

// ---- the flows of the game kinds ----

void CSceneVant_Select::StepStory() {
    if (m_nSubState == kSubStory) {
        if (!m_pStorySel->IsEnd()) return;
        if (m_pStorySel->IsCancelled()) {
            BackToMenu();
        } else {
            DecideStory();
        }
    } else if (m_nSubState == kSubCharacters) {
        if (!m_pCharSel->IsEnd()) return;
        if (!m_pCharSel->IsCancelled()) {
            StartRace();
        } else {
            // The object is kept and Draw3 goes on drawing it, so it is hidden before the menu
            // returns. A cancel here leads to the title menu, not back to the story selection.
            m_pCharSel->HideAll();
            BackToMenu();
        }
    }
}

// Turns the chosen story into the race set-up. Story 1, for example, gives map 3 and three trains
// with formations 2, 3 and 10, train 0 driven by the player and trains 1 and 2 by the CPU. A
// replay skips the character selection.
void CSceneVant_Select::DecideStory() {
    const s32 story = m_pGameMgr->GetStoryNo();
    const cStoryLineup& lineup = g_StoryLineup[story];
    m_pGameMgr->LockReplay(true);
    m_pGameMgr->SetMapNo(story + kStoryMapBase);
    m_pGameMgr->SetTrainCount(lineup.m_nCount);
    m_pGameMgr->ClearFormation();
    for (s32 i = 0; i < lineup.m_nCount; ++i) {
        m_pGameMgr->SetFormation(i, lineup.m_nFormation[i]);
        m_pGameMgr->SetDriveKind(i, cVant_Mgr::kDriveCpu);
    }
    // Has to follow the loop, which has just marked train 0 as a CPU train too.
    m_pGameMgr->SetDriveKind(0, cVant_Mgr::kDriveHuman);
    if (m_pGameMgr->TestFlag(kStateReplayPlayMode)) {
        StartRace();
    } else if (m_pGameMgr->IsModeOpen(story) || story == kStoryAlwaysChoosing) {
        // The player chooses the train of train 0.
        SetSubState(kSubCharacters);
        m_pCharSel->Start();
    } else {
        StartRace();
    }
}

void CSceneVant_Select::StepVersus() {
    if (m_nSubState == kSubCharacters) {
        if (!m_pCharSel->IsEnd()) return;
        if (!m_pCharSel->IsCancelled()) {
            m_pCauseSel->Start();
            SetSubState(kSubCourse);
        } else {
            m_pCharSel->HideAll();
            BackToMenu();
        }
    } else if (m_nSubState == kSubCourse) {
        if (!m_pCauseSel->IsEnd()) return;
        if (m_pCauseSel->IsCancelled()) {
            // Back to the characters, without a fade.
            SetSubState(kSubCharacters);
            m_pCharSel->Start();
            return;
        }
        const s32 course = m_pGameMgr->GetCourseNo();
        m_pGameMgr->SetMapNo(course + kVersusMapBase);
        m_pGameMgr->SetStoryNo(StoryOfCourse(course));
        m_pGameMgr->SetTrainCount(2);
        m_pGameMgr->ClearFormation();
        for (s32 i = 0; i < 2; ++i) {
            // The characters are read after the course is decided, so a player who cancels the
            // course and picks again gets the newer choice. Course 2, for example, ends as map 22
            // with story 3.
            m_pGameMgr->SetFormation(i, m_pCharSel->GetCharacter(i));
            m_pGameMgr->SetDriveKind(i, cVant_Mgr::kDriveHuman);
        }
        StartRace();
    }
}

void CSceneVant_Select::StepCourseMode() {
    if (m_nSubState != kSubCourse || !m_pCauseSel->IsEnd()) return;
    if (m_pCauseSel->IsCancelled()) {
        BackToMenu();
        return;
    }
    // Course 2 gives map 13, story 3 and formation 9; course 1 gives map 12, story 1 and formation
    // 0.
    const s32 course = m_pGameMgr->GetCourseNo();
    m_pGameMgr->SetMapNo(course + kCourseMapBase);
    m_pGameMgr->SetStoryNo(StoryOfCourse(course));
    m_pGameMgr->SetTrainCount(1);
    m_pGameMgr->ClearFormation();
    m_pGameMgr->SetFormation(0, course == 2 ? kCourseModeLastCourseTrain : 0);
    m_pGameMgr->SetDriveKind(0, cVant_Mgr::kDriveCpu);
    StartRace();
}

// Both states change together: kSubLeaving stops the step functions from reading the finished
// selections again, and kStateLeaving makes Update wait for the fade and call Leave.
void CSceneVant_Select::StartRace() {
    m_pBgm->FadeOut(kMusicFadeFrames);
    SetSubState(kSubLeaving);
    SetState(kStateLeaving);
    StartFadeOut(kSelectWhite);
}

void CSceneVant_Select::BackToMenu() {
    StartFadeOut(kSelectBlack);
    SetSubState(kSubBackToMenu);
}

// ---- drawing ----

void CSceneVant_Select::Draw() {
    GetRenderer()->Clear(kSelectBlack);
    if (!IsState(kStateLoading)) CSceneBase::Draw();
}

void CSceneVant_Select::Draw2() {
    if (IsState(kStateLoading)) return;
    if (m_pCharSel) m_pCharSel->DrawPreviews();
}

// Draws from back to front, so the order of the calls is the layering: story and course selections
// lie under the background animation, characters and menus over it. The title menu and the pad
// configuration need no null test, as the constructor makes both.
void CSceneVant_Select::Draw3() {
    Engine::IRenderer* renderer = GetRenderer();
    // Behind the black screen while the selections are made and loaded, nothing is drawn.
    if (IsState(kStateLoading) || (m_nSubState == kSubPrepare && !IsFading())) {
        renderer->Clear(kSelectBlack);
        return;
    }
    renderer->FillRect(Rect2D<f32>(0.0f, 52.0f, 800.0f, 376.0f), kSelectWhite);
    renderer->SetBlendMode(1);
    if (m_pStorySel) m_pStorySel->Draw(renderer);
    if (m_pCauseSel) m_pCauseSel->Draw(renderer);
    for (s32 i = 0; i < kBackgroundCount; ++i) m_pBackground[i].Draw2D(renderer);
    if (m_pCharSel) m_pCharSel->Draw(renderer);
    m_pTitleMenu->Draw(renderer);
    m_pPadConfig->Draw(renderer);
}
