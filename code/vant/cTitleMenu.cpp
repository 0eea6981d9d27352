/*
 * Drives a row of four menu items and two single pictures that slide in and out together. Start
 * shows the patterns and sets a countdown; Update runs it down, slides the menu in and from then
 * on reads the pad. The cursor decides where each item stands, and a press is only stored as a
 * result for the caller to poll. The menu owns the animation data that all its objects share.
 */
#include "vant/cTitleMenu.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "GlobalAccess.h"

namespace {

const char kNoObject[] = "アニメオブジェクトが作成できませんでした";
constexpr f32 kItemSlideFrames = 10.0f;
constexpr f32 kMenuSlideFrames = 30.0f;
constexpr f32 kOutY = 720.0f;
constexpr s32 kDelayIdle = -10;

// Even a single object is allocated as an array, so every release uses delete[]. The objects only
// borrow the data, which must outlive them.
cGameObj* NewObjects(s32 n, cAnimeData* data) {
    cGameObj* objects = new (std::nothrow) cGameObj[size_t(n)];
    VANT_ASSERT(objects != nullptr, kNoObject);
    for (s32 i = 0; i < n; ++i) objects[i].SetAnimeData(data);
    return objects;
}

}  // namespace

// ---- cTitleMenuObj ----

template <class F>
void cTitleMenuObj::ForEach(F f) {
    // This is also the draw order within an item: shared pieces, then the card, then the labels.
    for (s32 k = 0; k < kCommonCount; ++k) f(m_pCommon[k]);
    f(*m_pBase);
    for (s32 k = 0; k < kLabelCount; ++k) f(m_pLabels[k]);
}

void cTitleMenuObj::Create(cAnimeData* animeData) {
    m_pAnimeData = animeData;
    m_pBase = NewObjects(1, m_pAnimeData);
    m_pLabels = NewObjects(kLabelCount, m_pAnimeData);
    m_pCommon = NewObjects(kCommonCount, m_pAnimeData);
}

void cTitleMenuObj::Release() {
    delete[] m_pCommon;
    m_pCommon = nullptr;
    delete[] m_pLabels;
    m_pLabels = nullptr;
    delete[] m_pBase;
    m_pBase = nullptr;
}

void cTitleMenuObj::Start(s32 i) {
    m_pBase->Play(0, 2);
    // Each label has a block of four patterns, one per item: item 2 plays 11, 15 and 19. The
    // blocks cover 9 to 20, after the shared pieces at 3 to 6.
    for (s32 k = 0; k < kLabelCount; ++k) m_pLabels[k].Play(0, s16(i + 9 + 4 * k));
    for (s32 k = 0; k < kCommonCount; ++k) m_pCommon[k].Play(0, s16(k + 3));
    const f32 x = f32(i * kSpacing);
    ForEach([x](cGameObj& o) { o.MoveX(kEaseLinear, x, 0.0f); });
}

void cTitleMenuObj::MoveX(f32 x) {
    ForEach([x](cGameObj& o) { o.MoveX(kEaseQuadOut, x, kItemSlideFrames); });
}

void cTitleMenuObj::SlideIn() {
    ForEach([](cGameObj& o) { o.MoveY(kEaseQuadOut, 0.0f, kMenuSlideFrames); });
}

void cTitleMenuObj::SlideOut() {
    ForEach([](cGameObj& o) { o.MoveY(kEaseQuadOut, kOutY, kMenuSlideFrames); });
}

void cTitleMenuObj::Update() {
    ForEach([](cGameObj& o) { o.Update(1.0f); });
}

void cTitleMenuObj::Draw(Engine::IRenderer* renderer) {
    ForEach([renderer](cGameObj& o) { o.Draw2D(renderer); });
}

// ---- cTitleMenu ----

cTitleMenu::cTitleMenu(cGlobalAccess* owner)
    : m_pAnimeData(nullptr),
      m_pObjA(nullptr),
      m_pObjB(nullptr),
      m_pItems(nullptr),
      m_pOwner(owner),
      m_nCursor(0),
      m_bInput(0),
      m_nResult(kResultNone),
      m_nDelay(0) {}

void cTitleMenu::Create(cVant_Mgr*) {
    m_pAnimeData = new (std::nothrow) cAnimeData;
    VANT_ASSERT(m_pAnimeData != nullptr, "アニメデータが作成できませんでした");
    CApplication* app = cGlobalAccess::GetApp();
    m_pAnimeData->Load(app->GetFileAccess(), "Vant", "title_menu.bin");
    m_pAnimeData->RequestResources(app->GetResourceManager(), "Vant/Img", "Vant/Model", "Vant/SE");
    m_pObjA = NewObjects(1, m_pAnimeData);
    m_pObjB = NewObjects(1, m_pAnimeData);
    m_pItems = new (std::nothrow) cTitleMenuObj[kItemCount];
    VANT_ASSERT(m_pItems != nullptr, "メニューオブジェクトが作成できませんでした");
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].Create(m_pAnimeData);
}

void cTitleMenu::Release() {
    delete[] m_pItems;
    m_pItems = nullptr;
    delete[] m_pObjB;
    m_pObjB = nullptr;
    delete[] m_pObjA;
    m_pObjA = nullptr;
    delete m_pAnimeData;
    m_pAnimeData = nullptr;
}

cTitleMenuObj* cTitleMenu::GetItem(s32 i) {
    VANT_ASSERT(m_pItems != nullptr && i >= 0 && i < kItemCount, "パラメーターが異常です");
    return &m_pItems[i];
}

void cTitleMenu::Start() {
    m_pObjA->Play(0, 0);
    m_pObjB->Play(0, 1);
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].Start(i);
    m_nDelay = kStartDelay;
}

void cTitleMenu::Update() {
    // IsReady also counts the delay down, so it must run once per update. From a delay of 5, the
    // fifth update reaches 0 and slides the menu in; the sixth is the first to read the pad.
    if (IsReady()) {
        UpdateInput();
    } else if (m_nDelay >= kDelayIdle + 1 && m_nDelay <= 0) {
        SlideIn();
    }
    if (!m_pItems) return;
    m_pObjB->Update(1.0f);
    m_pObjA->Update(1.0f);
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].Update();
}

void cTitleMenu::Draw(Engine::IRenderer* renderer) {
    if (!m_pItems) return;
    m_pObjB->Draw2D(renderer);
    m_pObjA->Draw2D(renderer);
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].Draw(renderer);
}

void cTitleMenu::ClearResult() {
    m_nResult = kResultNone;
    m_bInput = 0;
}

void cTitleMenu::SlideIn() {
    m_nResult = kResultNone;
    m_bInput = 1;
    // The idle value lies outside the range that Update tests (-9 to 0), so the menu does not
    // slide back in by itself after SlideOut.
    m_nDelay = kDelayIdle;
    m_pObjA->MoveY(kEaseQuadOut, 0.0f, kMenuSlideFrames);
    m_pObjB->MoveY(kEaseQuadOut, 0.0f, kMenuSlideFrames);
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].SlideIn();
}

// The result, cursor and delay stay as they are; only input is switched off.
void cTitleMenu::SlideOut() {
    m_bInput = 0;
    m_pObjA->MoveY(kEaseQuadOut, kOutY, kMenuSlideFrames);
    m_pObjB->MoveY(kEaseQuadOut, kOutY, kMenuSlideFrames);
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].SlideOut();
}

bool cTitleMenu::IsReady() {
    if (m_bInput && m_nDelay <= 0) return true;
    if (m_nDelay > 0) --m_nDelay;
    return false;
}

void cTitleMenu::UpdateInput() {
    const s32 before = m_nCursor;
    cGlobalAccess::CursorRepeatB(0, &m_nCursor, kItemCount);
    if (m_nCursor != before) LayoutItems();
    // A chosen item blocks further presses until the result is cleared, though the cursor can
    // still move. A cancel is negative and does not block, so a later decide can replace it. If
    // both buttons are pressed, decide wins.
    if (m_nResult >= 0) return;
    if (cGlobalAccess::DecidePressed(0)) {
        m_nResult = m_nCursor;
    } else if (cGlobalAccess::CancelPressed(0)) {
        m_nResult = kResultCancel;
    }
}

void cTitleMenu::LayoutItems() {
    // With the cursor at 1 the items head for -600, 0, 600 and 1200.
    for (s32 i = 0; i < kItemCount; ++i) m_pItems[i].MoveX(f32((i - m_nCursor) * cTitleMenuObj::kSpacing));
}
