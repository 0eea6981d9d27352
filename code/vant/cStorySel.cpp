/*
 * Runs a picker over two parallel rows, where index i in both stands for the same story. Create
 * builds the rows on one shared set of animation data, Start resets the cursor and opens input,
 * and Update hands this object to the RowSel steps, which are friends and so can reach its private
 * hooks. Those hooks move the cursor, then store a choice in the game manager or set the cancel
 * flag.
 */
#include "vant/cStorySel.h"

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

// Patterns 8 and 9 are played on animes 0 and 1, patterns 0 to 3 on anime 2.
enum : s16 {
    kAnimeCards = 0,
    kAnimeCaptions = 1,
    kAnimeResult = 2,
    kPatternArrive = 8,
    kPatternLeave = 9,
    kPatternChosen = 0,
    kPatternOther = 1,
    kPatternChosenDone = 2,
    kPatternCancelled = 3,
};
constexpr s32 kLastStory = 6;

}  // namespace

cStorySel::cStorySel(cGlobalAccess* owner, s32 count)
    : m_nState(0),
      m_pGameMgr(nullptr),
      m_pOwner(owner),
      m_nCount(count),
      m_pAnimeData(nullptr),
      m_pRowA(nullptr),
      m_pRowB(nullptr),
      m_nCursor(0),
      m_bCancelled(0) {
    m_pGameMgr = cGlobalAccess::GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    VANT_ASSERT(m_nCount >= 1, "パラメーターが異常です");
}

void cStorySel::Create(Engine::IRenderer*) {
    VANT_ASSERT(m_pAnimeData == nullptr, "既に実体があります");
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, "アニメデータが作成できませんでした");
    CApplication* app = cGlobalAccess::GetApp();
    m_pAnimeData->Load(app->GetFileAccess(), "Vant", "StorySel.bin");
    m_pAnimeData->RequestResources(app->GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
    for (cSelectObj** row : {&m_pRowA, &m_pRowB}) {
        *row = new (std::nothrow) cSelectObj[size_t(m_nCount)];
        VANT_ASSERT(*row != nullptr, "構築失敗");
        for (s32 i = 0; i < m_nCount; ++i) (*row)[i].Create(m_pGameMgr, m_pAnimeData);
    }
}

// The rows go before the animation data their items were given. Cleared pointers let the
// destructor call this again.
void cStorySel::Release() {
    delete[] m_pRowB;
    m_pRowB = nullptr;
    delete[] m_pRowA;
    m_pRowA = nullptr;
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
}

cSelectObj* cStorySel::GetItemA(s32 i) {
    VANT_ASSERT(m_pRowA != nullptr && i >= 0 && i < m_nCount, "パラメーターが異常です");
    return &m_pRowA[i];
}

void cStorySel::Start() {
    m_nCursor = 0;
    m_bCancelled = 0;
    m_nState = kStateInput;
    Layout();
}

void cStorySel::Layout() {
    for (s32 i = 0; i < m_nCount; ++i) {
        m_pRowA[i].SetIndex(i);
        // Caption patterns count from 1: story 0 shows pattern 1 and story 6 pattern 7, just below
        // the arrive pattern 8.
        m_pRowB[i].SetAnime(kAnimeCaptions, s16(i + 1), i);
    }
}

void cStorySel::Update(f32 dt) {
    UpdateState();
    if (!m_pRowA) return;
    for (s32 i = 0; i < m_nCount; ++i) {
        m_pRowA[i].Update(dt);
        m_pRowB[i].Update(dt);
    }
}

void cStorySel::Draw(Engine::IRenderer* renderer) {
    if (!m_pRowA) return;
    for (s32 i = 0; i < m_nCount; ++i) {
        m_pRowA[i].Draw(renderer);
        m_pRowB[i].Draw(renderer);
    }
}

void cStorySel::UpdateState() { RowSel::UpdateState(*this, m_nState); }

void cStorySel::UpdateInput() { RowSel::UpdateInput(*this); }

void cStorySel::PlayItem(s32 i, s16 pattern, bool result) {
    m_pRowA[i].GetGameObj()->Play(result ? kAnimeResult : kAnimeCards, pattern);
    m_pRowB[i].GetGameObj()->Play(result ? kAnimeResult : kAnimeCaptions, pattern);
}

// There is no wrap: a step past either end does nothing, not even a sound. The leave pattern plays
// before the cursor changes, while it still names the old card. With the cursor at 2, card 0 heads
// for minus two spacings and card 3 for plus one.
void cStorySel::MoveCursor(s32 step) {
    const s32 next = m_nCursor + step;
    if (next < 0 || next >= m_nCount) return;
    PlayItem(m_nCursor, kPatternLeave, false);
    m_nCursor = next;
    PlayItem(m_nCursor, kPatternArrive, false);
    cGlobalAccess::PlayCursorSound();
    for (s32 i = 0; i < m_nCount; ++i) {
        const f32 x = f32((i - m_nCursor) * cSelectObj::kSpacing);
        m_pRowA[i].MoveX(x);
        m_pRowB[i].MoveX(x);
    }
}

void cStorySel::Decide() {
    if (!m_pGameMgr->IsStoryOpen(m_nCursor)) {
        cGlobalAccess::PlayCancelSound();  // the buzzer of a locked story
        return;
    }
    cGlobalAccess::PlayDecideSound();
    m_pGameMgr->SetStoryNo(m_nCursor);
    for (s32 i = 0; i < m_nCount; ++i) PlayItem(i, i == m_nCursor ? kPatternChosen : kPatternOther, true);
}

void cStorySel::Cancel() {
    m_bCancelled = 1;
    for (s32 i = 0; i < m_nCount; ++i) PlayItem(i, kPatternCancelled, true);
}

// After a decision every row A card, chosen or not, must have moved on from pattern 0 or 1 to
// pattern 2. A cancel does not wait for its animation.
bool cStorySel::IsOutDone() {
    if (m_bCancelled) return true;
    for (s32 i = 0; i < m_nCount; ++i) {
        if (!m_pRowA[i].GetGameObj()->IsAnime(kAnimeResult, kPatternChosenDone)) return false;
    }
    return true;
}

void cStorySel::CheckResult() {
    // A cancel stores no story number, so there is none to check.
    if (m_bCancelled) return;
    const s32 story = m_pGameMgr->GetStoryNo();
    VANT_ASSERT(story >= 0 && story <= kLastStory, "エラー");
}
