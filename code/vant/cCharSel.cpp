// The character selection's life, its states and the players' input.
#include "vant/cCharSel.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "vant/cCharVoiceTbl.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;
const char kNoAnimeData[] = "アニメデータが作成できませんでした";

// Two groups: the kPortrait patterns are played on kAnimePortrait and the kCursor patterns on
// kAnimeCursor, so equal numbers such as 1 do not clash. The intro is a run of patterns that
// starts at kPortraitFirstIntro, one for each portrait.
enum : s16 {
    kAnimePortrait = 3,
    kAnimeCursor = 4,
    kPortraitIdle = 1,
    kPortraitFirstIntro = 2,
    kPortraitUnderCursor = 12,
    kPortraitOutro = 14,
    kCursorPointing = 1,
    kCursorDecided = 3,
    kCursorSettled = 4,
    kCursorUndecided = 5,
    kCursorOutro = 6,
};
// Where player 1 begins, away from player 0's character 0; BeginInput replaces it when that
// character is locked.
constexpr s32 kSecondPlayerStart = 6;
constexpr f32 kCharSelFadeFrames = 30.0f;

// The generator of each selection that was given none of its own through SetRandom. The selection
// only points to it and never frees it.
cVoiceRandom g_SharedVoiceRandom;

// For these characters ToggleVariant leaves the look as it is.
bool HasNoSecondLook(s32 c) { return c == 3 || c == 7 || c == 9; }

}  // namespace

// -1 stands for no character, no preview object and no voice. MoveCursor, ToggleVariant and
// Refresh test for the negative character, so a player can exist before the input state has placed
// the cursor.
void cCharSelPlayer::Init() {
    m_nCharacter = -1;
    for (s32& object : m_nPreview) object = -1;
    m_bDecided = 0;
    m_nVoice = -1;
    m_nVariant = 0;
}

// ---- life ----

cCharSel::cCharSel(cGlobalAccess* owner, s32 players)
    : m_nState(kStateIdle),
      m_pGameMgr(nullptr),
      m_pOwner(owner),
      m_nPlayers(players),
      m_pAnimeData(nullptr),
      m_pPanels(nullptr),
      m_pPortraits(nullptr),
      m_pCursors(nullptr),
      m_pViews(nullptr),
      m_pBackground(nullptr),
      m_pVoiceTbl(nullptr),
      m_bCancelled(0),
      m_bScenerySpawned(0),
      m_pRandom(&g_SharedVoiceRandom) {
    m_Fade.Jump(0.0f);
    m_pGameMgr = cGlobalAccess::GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    VANT_ASSERT(m_nPlayers >= 1 && m_nPlayers <= kPlayerMax, kBadParameter);
    for (cCharSelPlayer& player : m_Player) player.Init();
    // The play mode's value is passed on unchanged as the number of screens.
    m_pGameMgr->SetScreenCount(m_pGameMgr->GetPlayMode());
    m_pVoiceTbl = new (std::nothrow) cCharVoiceTbl;
    VANT_ASSERT(m_pVoiceTbl != nullptr, "構築失敗");
}

void cCharSel::Create(Engine::IRenderer* renderer) {
    VANT_ASSERT(m_pAnimeData == nullptr && m_pPanels == nullptr && m_pViews == nullptr, "既に実体があります");
    CreatePictures();
    CResourceManager* loader = cGlobalAccess::GetApp()->GetResourceManager();
    // The request takes the address of m_pBackground instead of returning a texture, which is why
    // Release reads the member through cResRequest::Loaded before giving the texture back.
    loader->Push(new cResRequest("Vant/Img", "BG.bmp", cRenderParam(), &m_pBackground));
    m_pGameMgr->CreateScreenScenes(kSceneCapacity, 1);
    CreateViews(renderer);
    // Both views are set up even when one player selects; the loop runs to kPlayerMax, not
    // m_nPlayers.
    for (s32 view = 0; view < kPlayerMax; ++view) {
        m_pGameMgr->SetViewKind(view, 0);
        m_pGameMgr->GetCameraState(view)->Set(2, 0, 1, Engine::Math::Vector3D{0.0f, 0.0f, 0.0f});
    }
    CreatePool();
    LoadVoiceTable();
    LoadVoices();
}

// The animation data comes first because the panels, portraits and cursors are all given a pointer
// to it. Panels exist for the taking players only, while there are always kPlayerMax cursors, so
// the valid index ranges of GetPanel and GetCursor differ.
void cCharSel::CreatePictures() {
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, kNoAnimeData);
    CApplication* app = cGlobalAccess::GetApp();
    m_pAnimeData->Load(app->GetFileAccess(), "Vant", "CharSel.bin");
    m_pAnimeData->RequestResources(app->GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");

    m_pPanels = new (std::nothrow) cCharSelPanel[size_t(m_nPlayers)];
    VANT_ASSERT(m_pPanels != nullptr, kNoAnimeData);
    for (s32 p = 0; p < m_nPlayers; ++p) m_pPanels[p].Create(m_pGameMgr, m_pAnimeData);

    m_pPortraits = new (std::nothrow) cGameObj[kCharacterCount];
    VANT_ASSERT(m_pPortraits != nullptr, kNoAnimeData);
    m_pCursors = new (std::nothrow) cGameObj[kPlayerMax];
    VANT_ASSERT(m_pCursors != nullptr, kNoAnimeData);
    for (cGameObj* objects : {m_pPortraits, m_pCursors}) {
        const s32 n = objects == m_pPortraits ? s32(kCharacterCount) : s32(kPlayerMax);
        for (s32 i = 0; i < n; ++i) {
            objects[i].Reset(m_pGameMgr, nullptr);
            objects[i].SetAnimeData(m_pAnimeData);
        }
    }
}

// The pool belongs to the game manager and may hold objects from earlier use, so it is emptied
// before it is created again for this selection. Release empties it too, but does not delete it.
void cCharSel::CreatePool() {
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "ポインタがNULLです");
    CApplication* app = cGlobalAccess::GetApp();
    pool->Release();
    pool->Create(m_pGameMgr, 256, 2);
    pool->LoadAnimeData(0, app->GetFileAccess(), "Vant", "Scene3DObj.bin", app->GetResourceManager(), "Vant/Img",
                        "Vant/Model", "Vant/SE");
    pool->LoadAnimeData(1, app->GetFileAccess(), "Vant", "CharSel3D.bin", app->GetResourceManager(), "Vant/Img",
                        "Vant/Model", "Vant/SE");
}

// Takes things down from user to used: each scene is detached from the manager before it is
// deleted, the pool and the screen scenes go before the render targets, and the pictures go before
// their animation data. Every pointer is tested or cleared, so a selection that was never created,
// or was already released, can pass through here.
void cCharSel::Release() {
    if (m_pViews) {
        for (s32 p = 0; p < m_nPlayers; ++p) {
            m_pGameMgr->SetSceneView(p, nullptr);
            delete m_pViews[p].m_pScene3D;
            m_pViews[p].m_pScene3D = nullptr;
        }
        if (cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr()) pool->Release();
        m_pGameMgr->GetScene3DHolder()->Clear();
        m_pGameMgr->GetScene3DHolder()->SetScene3D(nullptr);
        m_pGameMgr->ReleaseScreenScenes();
        // A render target is an engine object: given back, never deleted.
        for (s32 p = 0; p < m_nPlayers; ++p) {
            if (m_pViews[p].m_pRenderTarget) m_pViews[p].m_pRenderTarget->Release();
            m_pViews[p].m_pRenderTarget = nullptr;
        }
        delete[] m_pViews;
        m_pViews = nullptr;
    }
    if (Engine::ITexture* background = cResRequest::Loaded(m_pBackground)) {
        background->Release();
        m_pBackground = nullptr;
    }
    delete[] m_pCursors;
    m_pCursors = nullptr;
    delete[] m_pPortraits;
    m_pPortraits = nullptr;
    delete[] m_pPanels;
    m_pPanels = nullptr;
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
    if (m_pVoiceTbl) {
        m_pVoiceTbl->Release();
        delete m_pVoiceTbl;
        m_pVoiceTbl = nullptr;
    }
}

// Null returns to the shared generator, so m_pRandom is never null. A generator passed in stays
// the caller's and must outlive its use here.
void cCharSel::SetRandom(cVoiceRandom* random) { m_pRandom = random ? random : &g_SharedVoiceRandom; }

// ---- accessors ----

s32 cCharSel::GetCharacter(s32 p) const {
    VANT_ASSERT(p >= 0 && p < kPlayerMax, kBadParameter);
    return m_Player[p].m_nCharacter;
}

const cCharSelPlayer& cCharSel::GetPlayer(s32 p) const {
    VANT_ASSERT(p >= 0 && p < kPlayerMax, kBadParameter);
    return m_Player[p];
}

cCharSelPanel* cCharSel::GetPanel(s32 p) {
    VANT_ASSERT(p >= 0 && p < m_nPlayers, kBadParameter);
    VANT_ASSERT(m_pPanels != nullptr, "ポインタがNULLです");
    return &m_pPanels[p];
}

cGameObj* cCharSel::GetPortrait(s32 c) {
    VANT_ASSERT(m_pPortraits != nullptr && c >= 0 && c < kCharacterCount, kBadParameter);
    return &m_pPortraits[c];
}

cGameObj* cCharSel::GetCursor(s32 p) {
    VANT_ASSERT(m_pCursors != nullptr && p >= 0 && p < kPlayerMax, kBadParameter);
    return &m_pCursors[p];
}

cSceneView* cCharSel::GetView(s32 p) {
    VANT_ASSERT(m_pViews != nullptr && p >= 0 && p < m_nPlayers, kBadParameter);
    return &m_pViews[p];
}

// ---- states ----

void cCharSel::Start() {
    m_bCancelled = 0;
    // From 0 to 255 in 30 frames, so a linear fade gains 8.5 a frame.
    m_Fade.Set(kEaseLinear, 0.0f, 255.0f, kCharSelFadeFrames);
    // A restarted selection (versus, after the course was cancelled) begins with nobody decided,
    // no voice held and the first looks, as the first one did.
    for (s32 p = 0; p < kPlayerMax; ++p) {
        StopVoice(p);
        m_Player[p].m_bDecided = 0;
        m_Player[p].m_nVariant = 0;
    }
    // The scenery survives a restart, so it is spawned on the first start only; a second spawn
    // would double it.
    if (!m_bScenerySpawned) SpawnScenery();
    m_nState = kStateIntro;
    // Each portrait has its own intro: portrait 0 plays pattern 2, portrait 3 plays pattern 5.
    for (s32 k = 0; k < kCharacterCount; ++k) m_pPortraits[k].Play(kAnimePortrait, s16(k + kPortraitFirstIntro));
    m_bScenerySpawned = 1;
}

// Keeps each player's character and look from before the state step and compares them afterwards,
// so the input code only changes the numbers and the pictures follow here. If player 1 goes from 6
// to 7, Refresh(1, 6) shows 7 and can put portrait 6 back to idle. Because both players have moved
// by then, Refresh sees their final places whatever the order.
void cCharSel::Update(f32 step) {
    m_Fade.Update(step);
    s32 character[kPlayerMax];
    s32 variant[kPlayerMax];
    for (s32 p = 0; p < kPlayerMax; ++p) {
        character[p] = m_Player[p].m_nCharacter;
        variant[p] = m_Player[p].m_nVariant;
    }
    UpdateState();
    for (s32 p = 0; p < m_nPlayers; ++p) {
        const cCharSelPlayer& player = m_Player[p];
        if (player.m_nVariant != variant[p]) m_pPanels[p].SetVariant(player.m_nVariant);
        if (player.m_nCharacter != character[p] || player.m_nVariant != variant[p]) Refresh(p, character[p]);
    }
    Update3D(step);
    if (!m_pPanels) return;
    for (s32 p = 0; p < m_nPlayers; ++p) {
        m_pPanels[p].Update(step);
        m_pCursors[p].Update(step);
    }
    for (s32 k = 0; k < kCharacterCount; ++k) m_pPortraits[k].Update(step);
}

// At most one state is passed per call. In the input state the pads are read before the test for
// the end, so taking a decision back in the very frame the selection would have ended still keeps
// it open.
void cCharSel::UpdateState() {
    switch (m_nState) {
        case kStateIntro:
            if (IsIntroDone()) {
                m_nState = kStateInput;
                BeginInput();
            }
            break;
        case kStateInput:
            UpdateInput();
            if (IsDecideDone()) {
                m_nState = kStateOutro;
                BeginOutro();
            }
            break;
        case kStateOutro:
            if (IsOutroDone()) m_nState = kStateEnd;
            break;
        default:
            break;
    }
}

// The intro patterns must reach idle by themselves, as nothing is played on the portraits during
// this state. One portrait that does not get there holds back the input.
bool cCharSel::IsIntroDone() {
    for (s32 k = 0; k < kCharacterCount; ++k) {
        if (!m_pPortraits[k].IsAnime(kAnimePortrait, kPortraitIdle)) return false;
    }
    return true;
}

// Places the cursors, which stay off the characters during the intro of a first start. The
// previous character is given as -1 because no portrait has to return to idle.
void cCharSel::BeginInput() {
    for (s32 p = 0; p < m_nPlayers; ++p) m_pPanels[p].Start(p);
    m_Player[0].m_nCharacter = 0;
    if (m_nPlayers == kPlayerMax) {
        m_Player[1].m_nCharacter = kSecondPlayerStart;
        if (!m_pGameMgr->IsCharOpen(kSecondPlayerStart)) SetLastOpen(1);
    }
    for (s32 p = 0; p < m_nPlayers; ++p) Refresh(p, -1);
}

// A decision counts as finished once its cursor has settled and its voice has ended, and all
// players must be that far in the same frame. A cancel skips the wait.
bool cCharSel::IsDecideDone() {
    if (m_bCancelled) return true;
    for (s32 p = 0; p < m_nPlayers; ++p) {
        if (!m_Player[p].m_bDecided) return false;
        if (!m_pCursors[p].IsAnime(kAnimeCursor, kCursorSettled)) return false;
        if (IsVoicePlaying(p)) return false;
    }
    return true;
}

// Runs after a cancel as well, but then IsOutroDone answers true on the next update, so these
// animations are not waited for.
void cCharSel::BeginOutro() {
    m_Fade.Start(kEaseLinear, 0.0f, kCharSelFadeFrames);
    for (s32 p = 0; p < m_nPlayers; ++p) {
        m_pPanels[p].StartOutro();
        m_pCursors[p].Play(kAnimeCursor, kCursorOutro);
    }
    for (s32 k = 0; k < kCharacterCount; ++k) m_pPortraits[k].Play(kAnimePortrait, kPortraitOutro);
}

// More than a test: the call that finds every panel finished also writes the chosen characters to
// the game manager as formations. The cancel returns before that, so it leaves the manager's
// formations untouched.
bool cCharSel::IsOutroDone() {
    if (m_bCancelled) return true;
    for (s32 p = 0; p < m_nPlayers; ++p) {
        if (!m_pPanels[p].IsOutroDone()) return false;
    }
    for (s32 p = 0; p < m_nPlayers; ++p) m_pGameMgr->SetFormation(p, m_Player[p].m_nCharacter);
    return true;
}

// ---- input ----

void cCharSel::UpdateInput() {
    bool undecidedNow = false;
    u32 pushed[kPlayerMax] = {};
    // With one player only player 0's pad takes part.
    for (s32 p = 0; p < m_nPlayers; ++p) {
        // The bit above kPadAction0 is the back button: it takes a decision back here, and cancels
        // the whole selection below.
        pushed[p] = cGlobalAccess::GetButtonBits(Engine::kStatePushed, p);
        if (m_Player[p].m_bDecided) {
            if (pushed[p] & (kPadAction0 << 1)) {
                Undecide(p);
                undecidedNow = true;
            }
            continue;
        }
        // One action per player and frame, in this order: left wins over right, and any direction
        // wins over deciding.
        if (pushed[p] & kPadLeft) {
            MoveCursor(p, -1);
            cGlobalAccess::PlayCursorSound();
        } else if (pushed[p] & kPadRight) {
            MoveCursor(p, +1);
            cGlobalAccess::PlayCursorSound();
        } else if (pushed[p] & (kPadUp | kPadDown)) {
            ToggleVariant(p);
        } else if (pushed[p] & kPadAction0) {
            Decide(p);
        }
    }
    // The press that took back a decision must not also cancel the selection: without this return,
    // that player would be undecided in the loops below with the same button still set.
    if (undecidedNow) return;
    // Cancelling needs everybody undecided, including anyone who decided in this very frame.
    for (s32 p = 0; p < m_nPlayers; ++p) {
        if (m_Player[p].m_bDecided) return;
    }
    for (s32 p = 0; p < m_nPlayers; ++p) {
        if (pushed[p] & (kPadAction0 << 1)) {
            m_bCancelled = 1;
            return;
        }
    }
}

// Goes to the nearest open character in the direction of d and wraps at the ends. With 4 locked, a
// step right from 3 lands on 5; a step left from 0 finds nothing below and takes the last open
// one. Where no other character is open, the wrap comes back to the same one.
void cCharSel::MoveCursor(s32 p, s32 d) {
    s32& c = m_Player[p].m_nCharacter;
    if (c < 0) return;
    if (d < 0) {
        for (s32 next = c + d; next >= 0; --next) {
            if (m_pGameMgr->IsCharOpen(next)) {
                c = next;
                return;
            }
        }
        SetLastOpen(p);
    } else {
        for (s32 next = c + d; next < kCharacterCount; ++next) {
            if (m_pGameMgr->IsCharOpen(next)) {
                c = next;
                return;
            }
        }
        SetFirstOpen(p);
    }
}

// With no open character the player's number stays as it was; the same holds for SetLastOpen.
void cCharSel::SetFirstOpen(s32 p) {
    for (s32 c = 0; c < kCharacterCount; ++c) {
        if (m_pGameMgr->IsCharOpen(c)) {
            m_Player[p].m_nCharacter = c;
            return;
        }
    }
}

void cCharSel::SetLastOpen(s32 p) {
    for (s32 c = kCharacterCount - 1; c >= 0; --c) {
        if (m_pGameMgr->IsCharOpen(c)) {
            m_Player[p].m_nCharacter = c;
            return;
        }
    }
}

// Flips between look 0 and look 1. Only the number changes; Update notices it and refreshes the
// panel and the preview.
void cCharSel::ToggleVariant(s32 p) {
    cCharSelPlayer& player = m_Player[p];
    if (player.m_nCharacter < 0 || HasNoSecondLook(player.m_nCharacter)) return;
    player.m_nVariant ^= 1;
}

// Moving skips locked characters, but BeginInput puts player 0 on character 0 without asking, so
// the lock is tested again here.
void cCharSel::Decide(s32 p) {
    if (!m_pGameMgr->IsCharOpen(m_Player[p].m_nCharacter)) {
        cGlobalAccess::PlayCancelSound();
        return;
    }
    cGlobalAccess::PlayDecideSound();
    StartDecideVoice(p);
    m_Player[p].m_bDecided = 1;
    m_pCursors[p].Play(kAnimeCursor, kCursorDecided);
}

// The voice is stopped first, so a withdrawn choice does not go on speaking.
void cCharSel::Undecide(s32 p) {
    StopVoice(p);
    cGlobalAccess::PlayCancelSound();
    m_Player[p].m_bDecided = 0;
    m_pCursors[p].Play(kAnimeCursor, kCursorUndecided);
}

// ---- what the players stand on ----

bool cCharSel::IsOnCharacter(s32 c) const {
    for (s32 p = 0; p < m_nPlayers; ++p) {
        if (m_Player[p].m_nCharacter == c) return true;
    }
    return false;
}

// Always false with one player, whatever the unused second entry holds.
bool cCharSel::BothOn(s32 c) const {
    return m_nPlayers == kPlayerMax && m_Player[0].m_nCharacter == c && m_Player[1].m_nCharacter == c;
}

// Brings panel, preview, cursor and portraits in line with the player's character. It reads the
// other player's place too, so both numbers must be up to date before the call.
void cCharSel::Refresh(s32 p, s32 previous) {
    const s32 c = m_Player[p].m_nCharacter;
    m_pPanels[p].SetCharacter(c);
    ShowPreview(p, c);
    cGameObj& cursor = m_pCursors[p];
    // When both players share a character, animations that already run are left alone, so the
    // second arrival does not restart the portrait the first one set going.
    const bool shared = c >= 0 && BothOn(c);
    if (!(shared && cursor.IsAnime(kAnimeCursor, kCursorPointing))) cursor.Play(kAnimeCursor, kCursorPointing);
    if (c >= 0) {
        cGameObj& portrait = m_pPortraits[c];
        if (!(shared && portrait.IsAnime(kAnimePortrait, kPortraitUnderCursor))) {
            portrait.Play(kAnimePortrait, kPortraitUnderCursor);
        }
        // The cursor takes the portrait's present position, so it needs no table of places of its
        // own.
        const Engine::Math::Vector3D at = portrait.GetMotion()->GetPosition();
        cursor.SetPosition(at.x, at.y, at.z);
    }
    // If player 0 leaves 6 while player 1 still stands there, portrait 6 keeps its highlighted
    // pattern.
    if (previous >= 0 && !IsOnCharacter(previous)) m_pPortraits[previous].Play(kAnimePortrait, kPortraitIdle);
}
