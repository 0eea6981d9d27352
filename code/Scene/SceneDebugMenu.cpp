/*
 * Runs a two-item text menu from fade-in to fade-out and then acts on the choice. Each frame
 * UpdateInput moves the cursor or records a decide in m_nChosenItem, the tween advances the cursor
 * mark, and UpdateState checks the fade and the choice. The cursor column and row are the shared
 * state: GetItemIndex turns them into the item used for the description, the highlight and the
 * choice. Act ends the scene and either appends the loading scene for the battle or quits the
 * application.
 */
#include "Scene/SceneDebugMenu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Scene/SceneLoad_Vant.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kTitleLine[] = "♪でばっ<FC#255000000>ぐ</FC>めにゅ～♪ [Z]で決定 [X]でキャンセル";
const char kCursorMark[] = "＞";

const char kBattleName[] = "Vantrek<FC#255000000>～星の軌道～</FC>";
const char kBattleDescription[] =
    "ターン制のバトルを始めます。<BR>列車で<FC#255200000>敵</FC>と戦います。<BR>勝っても負けてもこのメニューに戻ります。";
const char kQuitName[] = "おわる♪";
const char kQuitDescription[] =
    "<FC#255000000>ゲーム</FC>を<FC#000200255>おわり</FC>ます。<BR>セーブは<FC#255200000>しません</FC>。<BR>またあそんでね♪";

const cArgbColor kDebugMenuWhite(255, 255, 255, 255);
const cArgbColor kDebugMenuYellow(255, 255, 0, 255);
const cArgbColor kDebugMenuBlack(0, 0, 0, 255);

void PrintDebugMenuLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Text longer than the buffer is cut to size - 1 bytes and still ends with a terminator.
void CopyText(char* out, s32 size, const char* text) {
    std::snprintf(out, size_t(size), "%s", text);
}

}  // namespace

CSceneBase* CSceneDebugMenu::CreateScene(CApplication* app) { return new CSceneDebugMenu(app); }

CSceneDebugMenu::CSceneDebugMenu(CApplication* app)
    : CSceneBase(app),
      m_nCursorX(0),
      m_nCursorY(0),
      m_nPrevX(-1),
      m_nPrevY(-1),
      m_nChosenItem(-1),
      m_CursorPos(),
      m_pMessageWindow(nullptr),
      m_Items{},
      m_pGameMgr(nullptr) {
    PrintDebugMenuLine("SCENE BOOT : CSceneDebugMenu\n");
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    cGlobalAccess::SetScreenMode(1);
    // Every text of the menu goes through the main font; without it nothing could be drawn.
    VANT_ASSERT(GetFont() != nullptr, "ポインタがNULLです");
    // The nothrow form gives null when memory runs out, which the check below needs; plain new
    // would throw before reaching it.
    m_pMessageWindow = new (std::nothrow) cMessageWindow(GetFont(), GetRenderer(), 3,
                                                         Rect2D<f32>(190.0f, 360.0f, 590.0f, 115.0f), nullptr,
                                                         cPointF(10.0f, 10.0f));
    VANT_ASSERT(m_pMessageWindow != nullptr, "構築失敗");
    m_pMessageWindow->SetLineHeight(28);
    // Has to come before the first SetText below, which reads the description of item 0. Called
    // from a constructor, the virtual resolves to this class's version, not to an override in a
    // derived class.
    SetItemTexts();
    m_nCursorX = 0;
    m_nCursorY = 0;
    m_nPrevX = -1;
    m_nPrevY = -1;
    QueueSystemSounds();
    m_CursorPos.Set(4, 0.0f, 0.0f, f32(m_nCursorX * kColumnWidth), f32(m_nCursorY * kRowHeight), 0.0f);
    m_nChosenItem = -1;
    m_pMessageWindow->SetText(m_Items[0].description);
    SetState(kStateFadeIn);
    cGlobalAccess::FadeIn(kFadeInFrames, kDebugMenuBlack);
}

CSceneDebugMenu::~CSceneDebugMenu() {
    delete m_pMessageWindow;
    m_pMessageWindow = nullptr;
    PrintDebugMenuLine("SCENE EXIT : CSceneDebugMenu\n");
}

void CSceneDebugMenu::SetItemTexts() {
    std::memset(m_Items, 0, sizeof m_Items);
    CopyText(m_Items[kItemBattle].name, kNameSize, kBattleName);
    CopyText(m_Items[kItemBattle].description, kDescriptionSize, kBattleDescription);
    CopyText(m_Items[kItemQuit].name, kNameSize, kQuitName);
    CopyText(m_Items[kItemQuit].description, kDescriptionSize, kQuitDescription);
}

const char* CSceneDebugMenu::GetItemName(s32 item) const {
    VANT_ASSERT(item >= 0 && item < kItemCount, "パラメーターが異常です");
    return m_Items[item].name;
}

const char* CSceneDebugMenu::GetItemDescription(s32 item) const {
    VANT_ASSERT(item >= 0 && item < kItemCount, "パラメーターが異常です");
    return m_Items[item].description;
}

// Items run down a column first: column 0, row 1 is item 1, and column 1, row 0 is 11, past the
// last item.
s32 CSceneDebugMenu::GetItemIndex() const { return m_nCursorX * kRows + (m_nCursorY % kRows); }

// Slots 1 cursor, 2 cancel, 3 decide: each empty one is queued; one already loaded (a menu
// after a battle) stays as it is.
void CSceneDebugMenu::QueueSystemSounds() {
    CResourceManager* loader = GetResourceManager();
    VANT_ASSERT(loader != nullptr, "ポインタがNULLです");
    for (s32 slot = kSystemSoundCursor; slot <= kSystemSoundDecide; ++slot) {
        // The address of the slot is kept, not its content, because the request below is given the
        // place and not the null it holds now.
        Engine::ISoundEffect** sound = m_pGameMgr->GetSoundSlot(slot);
        if (*sound) {
            continue;
        }
        char file[16];
        // Slot 2 gives SE002.wav, nine characters plus the terminator, which fits the buffer.
        std::snprintf(file, sizeof file, "SE%03d.wav", slot);
        loader->Push(new cResRequest("Vant/SE", file, sound, 2));
    }
}

s32 CSceneDebugMenu::Update() {
    // Input comes first so that a cursor move starts its glide, and a decide reaches UpdateState,
    // within the same frame.
    UpdateInput();
    m_CursorPos.Update(1.0f);
    UpdateState();
    return CSceneBase::Update();
}

// Runs in every state, the fades included: a decide during the fade-in still counts, and one
// during the fade-out replaces the choice.
void CSceneDebugMenu::UpdateInput() {
    if (cGlobalAccess::DecidePressed(0)) {
        // Takes the item under the cursor before any movement of this frame; the early return also
        // leaves out the message window's update.
        m_nChosenItem = GetItemIndex();
        return;
    }
    MoveCursor();
    m_pMessageWindow->Update();
}

void CSceneDebugMenu::MoveCursor() {
    m_nPrevX = m_nCursorX;
    m_nPrevY = m_nCursorY;
    cGlobalAccess::CursorRepeatC(0, &m_nCursorX, kColumns);
    cGlobalAccess::CursorRepeatA(0, &m_nCursorY, kRows);
    // The grid has 22 cells but two items, so an empty cell sends the cursor back to item 0.
    // Moving down from row 1 gives index 2, and moving right from row 0 gives 11; both end at 0.
    if (GetItemIndex() >= kItemCount) {
        m_nCursorX = 0;
        m_nCursorY = 0;
    }
    // Compared after the correction above: going from item 0 to an empty cell and back counts as
    // no move, so neither the glide nor the text restarts.
    if (m_nCursorX != m_nPrevX || m_nCursorY != m_nPrevY) {
        // The target is an offset from the first item: row 1 gives y = 25, reached over 20 frames.
        m_CursorPos.Start(4, f32(m_nCursorX * kColumnWidth), f32(m_nCursorY * kRowHeight), f32(kCursorFrames));
        ShowDescription();
    }
}

void CSceneDebugMenu::ShowDescription() { m_pMessageWindow->SetText(m_Items[GetItemIndex()].description); }

void CSceneDebugMenu::UpdateState() {
    switch (GetState()) {
        case kStateFadeIn:
            // A choice made during the fade-in stays in m_nChosenItem and is picked up by
            // kStateMenu on the next frame.
            if (!cGlobalAccess::IsFading()) SetState(kStateMenu);
            break;
        case kStateMenu:
            if (m_nChosenItem >= 0) {
                cGlobalAccess::FadeOut(kFadeOutFrames, kDebugMenuBlack);
                SetState(kStateFadeOut);
            }
            break;
        case kStateFadeOut:
            if (!cGlobalAccess::IsFading()) Act();
            break;
        default:
            break;
    }
}

void CSceneDebugMenu::Act() {
    // Clears the alive flag, so the base Update at the end of this frame returns 0 and the parent
    // removes the menu before Act could run again.
    Exit();
    if (m_nChosenItem == kItemBattle) {
        CSceneBase* parent = GetParent();
        VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
        parent->SetNextSceneId(kSceneBattle);
        parent->AddChild(new CSceneLoad_Vant(GetApp(), kSceneBattle, 0));
    } else if (m_nChosenItem == kItemQuit) {
        GetApp()->Quit();
    }
}

void CSceneDebugMenu::Draw() {
    Engine::IRenderer* renderer = GetRenderer();
    Engine::IBitmapFont* font = GetFont();
    renderer->Clear(kDebugMenuBlack);
    font->Begin(0);
    font->DrawText(kTitleLine, 10.0f, 10.0f, kDebugMenuWhite, -1);
    const s32 current = GetItemIndex();
    for (s32 i = 0; i < kItemCount; ++i) {
        // The inverse of GetItemIndex. Item 1 becomes column 0, row 1 and is drawn at (30, 65).
        const s32 column = i / kRows;
        const s32 row = i % kRows;
        font->DrawText(m_Items[i].name, f32(30 + column * kColumnWidth), f32(40 + row * kRowHeight),
                       i == current ? kDebugMenuYellow : kDebugMenuWhite, -1);
    }
    // Uses the tween's position, not the cursor cell, so the mark glides. At rest on item 1 it
    // stands at (10, 65), 20 to the left of the name.
    font->DrawText(kCursorMark, m_CursorPos.GetX() + 10.0f, m_CursorPos.GetY() + 40.0f, kDebugMenuWhite, -1);
    font->End();
    font->Render();
    m_pMessageWindow->Draw();
    // Comes last so that child scenes are drawn after the menu, whose Clear would otherwise wipe
    // them.
    CSceneBase::Draw();
}
