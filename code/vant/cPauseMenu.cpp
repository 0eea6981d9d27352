#include "vant/cPauseMenu.h"

#include <new>

#include "Core/Assert.h"
#include "Core/cGameObj.h"
#include "GlobalAccess.h"

namespace {

// The player whose pad works the menu, and the buttons it answers (pushed this frame).
constexpr s32 kMenuPlayer = 0;
constexpr u32 kPauseMenuDecideButton = kPadAction0;        // action 0
constexpr u32 kCancelButton = kPadAction0 << 1;   // action 1

}  // namespace

cPauseMenu::cPauseMenu(cVant_Mgr* owner, cAnimeData* animeData)
    : m_pOwner(owner), m_pAnimeData(animeData), m_pObjects{}, m_nState(kStateIdle), m_nCursor(0) {
    Create();
}

cPauseMenu::~cPauseMenu() { Release(); }

void cPauseMenu::Create() {
    for (cGameObj*& object : m_pObjects) {
        object = new (std::nothrow) cGameObj;
        VANT_ASSERT(object != nullptr, "アニメオブジェクトが作成できませんでした");
        object->SetOwner(m_pOwner);
        object->SetAnimeData(m_pAnimeData);
    }
}

void cPauseMenu::Release() {
    for (s32 i = kObjectCount - 1; i >= 0; --i) {
        delete m_pObjects[i];
        m_pObjects[i] = nullptr;
    }
}

cGameObj* cPauseMenu::GetObject(s32 i) const {
    VANT_ASSERT(i >= 0 && i < kObjectCount, "パラメーターが異常です");
    return m_pObjects[i];
}

void cPauseMenu::Open() {
    m_nState = kStateOpening;
    m_nCursor = kItemResume;
    m_pObjects[0]->Play(kAnime, kPatBodyOpening);
    m_pObjects[1]->Play(kAnime, kPatResumePlate);
    m_pObjects[2]->Play(kAnime, kPatResumeWords);
    m_pObjects[3]->Play(kAnime, kPatQuitPlate);
    m_pObjects[4]->Play(kAnime, kPatQuitWords);
}

void cPauseMenu::Update(f32 step) {
    for (cGameObj* object : m_pObjects) object->Update(step);
    switch (m_nState) {
        case kStateOpening:
            if (m_pObjects[0]->IsAnime(kAnime, kPatBodyOpen)) m_nState = kStateSelecting;
            break;
        case kStateSelecting:
            Select();
            break;
        case kStateDecided:
            if (m_pObjects[1]->IsAnime(kAnime, kPatDecidedDone) || m_pObjects[3]->IsAnime(kAnime, kPatDecidedDone)) {
                m_nState = kStateClosed;
                Close();
            }
            break;
        default:
            break;
    }
}

// The first button pushed this frame that the menu answers, in this order of precedence.
void cPauseMenu::Select() {
    const u32 pushed = cGlobalAccess::GetButtonBits(Engine::kStatePushed, kMenuPlayer);
    if (pushed & kPauseMenuDecideButton) {
        Decide();
    } else if (pushed & kCancelButton) {
        Cancel();
    } else if (pushed & kPadUp) {
        MoveCursor(-1);
    } else if (pushed & kPadDown) {
        MoveCursor(+1);
    }
}

void cPauseMenu::Decide() {
    m_nState = kStateDecided;
    PlayItem(m_nCursor, kPatDecided);
}

void cPauseMenu::Cancel() {
    m_nCursor = kItemResume;
    Close();
}

void cPauseMenu::Close() {
    for (cGameObj* object : m_pObjects) object->Play(kAnime, kPatClosing);
    m_nState = kStateClosed;
}

// The two items wrap; the one under the cursor is highlighted, the other plain.
void cPauseMenu::MoveCursor(s32 d) {
    s32 c = m_nCursor + d;
    if (c < kItemResume) c = kItemQuit;
    if (c > kItemQuit) c = kItemResume;
    m_nCursor = c;
    PlayItem(kItemResume, c == kItemResume ? kPatHighlighted : kPatPlain);
    PlayItem(kItemQuit, c == kItemQuit ? kPatHighlighted : kPatPlain);
}

// Both objects of an item: 1 and 2 for the first, 3 and 4 for the second. Any other cursor
// value names no item.
void cPauseMenu::PlayItem(s32 item, s16 pattern) {
    if (item != kItemResume && item != kItemQuit) return;
    const s32 first = item == kItemResume ? 1 : 3;
    m_pObjects[first]->Play(kAnime, pattern);
    m_pObjects[first + 1]->Play(kAnime, pattern);
}

void cPauseMenu::Draw(Engine::IRenderer* renderer) {
    for (cGameObj* object : m_pObjects) object->Draw2D(renderer);
}
