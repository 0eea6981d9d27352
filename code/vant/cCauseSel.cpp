/*
 * Runs a row of course cards that share one set of animation data. Create loads the data and hands
 * it to every card, so it has to come before Start, which lays the cards out without checking that
 * they exist. Update steps the state first and the cards after it. The state and input steps go
 * through the RowSel templates, which are friends and so can reach the private moves, and
 * m_nCursor ties the focus, the sliding of the row and the chosen course together.
 */
#include "vant/cCauseSel.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "GlobalAccess.h"
#include "vant/RowSelSteps.h"
#include "vant/cSelectObj.h"
#include "vant/cVant_Mgr.h"

namespace {

// Pattern numbers count within their anime: 4 and 5 are played on kAnimeCards, 0 to 2 belong to
// kAnimeResult.
enum : s16 {
    kAnimeCards = 0,
    kAnimeResult = 1,
    kPatternArrive = 4,
    kPatternLeave = 5,
    kPatternChosen = 0,
    kPatternOther = 1,
    kPatternChosenDone = 2,
};
constexpr s32 kLastCourse = 2;

}  // namespace

cCauseSel::cCauseSel(cGlobalAccess* owner, s32 count)
    : m_nState(0),
      m_pGameMgr(nullptr),
      m_pOwner(owner),
      m_nCount(count),
      m_pAnimeData(nullptr),
      m_pItems(nullptr),
      m_nCursor(0),
      m_bCancelled(0) {
    m_pGameMgr = cGlobalAccess::GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    VANT_ASSERT(m_nCount >= 1, "パラメーターが異常です");
}

void cCauseSel::Create(Engine::IRenderer*) {
    VANT_ASSERT(m_pAnimeData == nullptr, "既に実体があります");
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, "アニメデータが作成できませんでした");
    CApplication* app = cGlobalAccess::GetApp();
    m_pAnimeData->Load(app->GetFileAccess(), "Vant", "CauseSel.bin");
    m_pAnimeData->RequestResources(app->GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
    m_pItems = new (std::nothrow) cSelectObj[size_t(m_nCount)];
    VANT_ASSERT(m_pItems != nullptr, "構築失敗");
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].Create(m_pGameMgr, m_pAnimeData);
}

// The cards go before the animation data they were given. Clearing the pointers lets the
// destructor call this again after an explicit release.
void cCauseSel::Release() {
    delete[] m_pItems;
    m_pItems = nullptr;
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
}

cSelectObj* cCauseSel::GetItem(s32 i) {
    VANT_ASSERT(m_pItems != nullptr && i >= 0 && i < m_nCount, "パラメーターが異常です");
    return &m_pItems[i];
}

void cCauseSel::Start() {
    m_nCursor = 0;
    m_bCancelled = 0;
    m_nState = kStateInput;
    Layout();
}

void cCauseSel::Layout() {
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].SetIndex(i);
}

// A pattern or slide ordered by the state step already gets this frame's dt.
void cCauseSel::Update(f32 dt) {
    UpdateState();
    if (!m_pItems) return;
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].Update(dt);
}

void cCauseSel::Draw(Engine::IRenderer* renderer) {
    if (!m_pItems) return;
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].Draw(renderer);
}

void cCauseSel::UpdateState() { RowSel::UpdateState(*this, m_nState); }

void cCauseSel::UpdateInput() { RowSel::UpdateInput(*this); }

// The row does not wrap: a step past either end changes nothing and makes no sound.
void cCauseSel::MoveCursor(s32 step) {
    const s32 next = m_nCursor + step;
    if (next < 0 || next >= m_nCount) return;
    m_pItems[m_nCursor].GetGameObj()->Play(kAnimeCards, kPatternLeave);
    m_nCursor = next;
    m_pItems[m_nCursor].GetGameObj()->Play(kAnimeCards, kPatternArrive);
    cGlobalAccess::PlayCursorSound();
    // Targets are relative to the focus: with three cards and the cursor on 1, they are -1, 0 and
    // +1 times kSpacing.
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].MoveX(f32((i - m_nCursor) * cSelectObj::kSpacing));
}

void cCauseSel::Decide() {
    if (!m_pGameMgr->IsCourseOpen(m_nCursor)) {
        cGlobalAccess::PlayCancelSound();  // the buzzer of a locked course
        return;
    }
    cGlobalAccess::PlayDecideSound();
    m_pGameMgr->SetCourseNo(m_nCursor);
    for (s32 i = 0; i < m_nCount; ++i) {
        m_pItems[i].GetGameObj()->Play(kAnimeResult, i == m_nCursor ? kPatternChosen : kPatternOther);
    }
}

// The flag also makes IsOutDone return at once, so a cancel does not wait for these animations.
void cCauseSel::Cancel() {
    for (s32 i = 0; i < m_nCount; ++i) m_pItems[i].GetGameObj()->Play(kAnimeResult, kPatternOther);
    m_bCancelled = 1;
}

bool cCauseSel::IsOutDone() {
    if (m_bCancelled) return true;
    for (s32 i = 0; i < m_nCount; ++i) {
        if (!m_pItems[i].GetGameObj()->IsAnime(kAnimeResult, kPatternChosenDone)) return false;
    }
    return true;
}

// Checks the number held by the game manager, not the cursor. A cancel writes no course, so there
// is nothing to check then.
void cCauseSel::CheckResult() {
    if (m_bCancelled) return;
    const s32 course = m_pGameMgr->GetCourseNo();
    VANT_ASSERT(course >= 0 && course <= kLastCourse, "エラー");
}
