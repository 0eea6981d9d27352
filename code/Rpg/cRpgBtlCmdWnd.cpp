/*
 * Lets the player pick one member's command and hands it to the battle manager. The command window
 * owns the weapon list and two preview windows and drives them from its own Update and Draw. An
 * attack passes through three stages: the command line, a slot chosen in the weapon list, and a
 * confirmation with the item and enemy names shown; defending and fleeing set their command at
 * once. The battle procedure sees the outcome as a closed window plus the stored command, so
 * SetCommand has to be called by the time the window has closed.
 */
#include <new>

#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Rpg/RpgText.h"
#include "Rpg/cRpgBtlProc.h"
#include "Rpg/cRpgBtlWnd.h"
#include "Rpg/cRpgMgr.h"

namespace {

const cArgbColor kCmdWndWhite(255, 255, 255, 255);
const cArgbColor kYellow(255, 255, 0, 255);
constexpr u32 kDirections = kPadLeft | kPadRight | kPadUp | kPadDown;
constexpr u32 kDecide = kPadAction0;
constexpr u32 kCancel = kPadAction0 << 1;

s32 CurrentMember(cRpgMgr* mgr) { return mgr->GetProc()->GetCurMember(); }

// The old pointer is passed in just to prove that the place is empty; the caller stores the
// returned window itself.
template <typename Window>
Window* CreateChild(Window* existing, cVant_Mgr* gameManager, cRpgMgr* battleManager, s32 x, s32 y, s32 w, s32 h) {
    VANT_ASSERT(existing == nullptr, "既に実体があります");
    Window* window = new (std::nothrow) Window(gameManager, battleManager);
    VANT_ASSERT(window != nullptr, "構築失敗");
    window->Create(x, y, w, h);
    return window;
}

// Takes the pointer by reference so that it becomes null: a repeated Release then deletes nothing,
// and Create passes its check again.
template <typename Window>
void DeleteChild(Window*& window) {
    delete window;
    window = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Command window

void cRpgBtlCmdWnd::Create(s32 x, s32 y, s32 width, s32 height) {
    // The weapon list hangs under the command line: (5, 455, 800, 190) moved down and shortened by 48.
    m_pWeaponWnd = CreateChild(m_pWeaponWnd, m_pGameMgr, m_pBtlMgr, 5, 455 + 48, 800, 190 - 48);
    // Two rows bound the list's cursor, which wraps between 0 and 1.
    m_pWeaponWnd->SetRowCount(2);
    m_pItemPreview = CreateChild(m_pItemPreview, m_pGameMgr, m_pBtlMgr, 5, 580, 800, 64);
    m_pTargetPreview = CreateChild(m_pTargetPreview, m_pGameMgr, m_pBtlMgr, 240, 5, 800, 64);
    cRpgBtlWndBase::Create(x, y, width, height);
    Redraw();
}

void cRpgBtlCmdWnd::Release() {
    DeleteChild(m_pTargetPreview);
    DeleteChild(m_pItemPreview);
    DeleteChild(m_pWeaponWnd);
    cRpgBtlWndBase::Release();
}

// Opening starts the choice afresh: both stage flags are cleared and the cursor returns to attack,
// which is why the weapon list opens too. Closing leaves the list alone, since it has already been
// told to close, either by the cursor leaving attack or by its own choice.
void cRpgBtlCmdWnd::Open(bool open) {
    if (open) {
        ResetTarget();
        m_pWeaponWnd->ResetSelection();
        SetFlag(kFlagConfirm | kFlagNote, false);
        m_nCursor = kCursorAttack;
        Redraw();
        m_pWeaponWnd->Open(true);
    }
    cRpgBtlWndBase::Open(open);
}

void cRpgBtlCmdWnd::Update(f32 dt) {
    // Own input is read before the weapon list's. The push that picks a weapon is therefore
    // handled while the confirm flag is still off and cannot confirm the target in the same frame.
    Input();
    m_pWeaponWnd->Update(dt);
    // A chosen slot moves the window to the confirm stage. The flag makes this happen once per
    // choice, because the slot stays chosen while the previews are open.
    if (!TestFlag(kFlagConfirm) && m_pWeaponWnd->GetChosenSlot() >= 0) {
        SetFlag(kFlagConfirm, true);
        m_pItemPreview->SetText(m_pBtlMgr->GetSlotItemName(CurrentMember(m_pBtlMgr), m_pWeaponWnd->GetChosenSlot()));
        m_pItemPreview->Open(true);
        ResetTarget();
        m_pTargetPreview->SetText(m_pBtlMgr->GetEnemyName(m_nTarget));
        m_pTargetPreview->Open(true);
    }
    m_pItemPreview->Update(dt);
    m_pTargetPreview->Update(dt);
    cRpgBtlWndBase::Update(dt);
}

void cRpgBtlCmdWnd::Draw() {
    m_pWeaponWnd->Draw();
    m_pItemPreview->Draw();
    m_pTargetPreview->Draw();
    cRpgBtlWndBase::Draw();
}

void cRpgBtlCmdWnd::Redraw() {
    Engine::IBitmapFont* font = m_pBtlMgr->GetFont();
    BeginRedraw(font);
    static const char* const kWords[] = {"攻撃", "防御", "道具", "逃走"};
    for (s32 i = 0; i < 4 && font; ++i) {
        // The cursor counts from 1 and the words from 0: cursor 3 lights the third word, at x = 5
        // + 150 * 2 = 305.
        font->DrawTextEx(kWords[i], cPointF(f32(5 + 150 * i), 5.0f), m_nCursor == i + 1 ? kYellow : kCmdWndWhite, -1);
    }
    EndRedraw(font);
}

void cRpgBtlCmdWnd::Input() {
    const u32 pushed = PushedButtons();
    if (TestFlag(kFlagConfirm)) {
        // Once the command is set the window closes; input then must not reopen anything.
        if (IsOpening()) InputConfirm(pushed);
    } else if (TestFlag(kFlagNote)) {
        // The note is shown while this window is closed, so this stage cannot depend on IsOpening
        // as the other two do.
        InputNote(pushed);
    } else if (IsOpening()) {
        InputCommand(pushed);
    }
}

void cRpgBtlCmdWnd::InputConfirm(u32 pushed) {
    // There is one enemy: a direction only answers with the cursor sound.
    if (pushed & kDirections) cGlobalAccess::PlayCursorSound();
    if (pushed & kDecide) {
        cGlobalAccess::PlayDecideSound();
        // The confirm flag stays set after the command is stored. It keeps Update from taking the
        // still chosen slot as a new choice while the window closes; the next Open(true) clears
        // it.
        m_pBtlMgr->SetCommand(kRpgCmdAttack, m_pWeaponWnd->GetChosenSlot(), m_nTarget);
        Open(false);
        m_pItemPreview->Open(false);
        m_pTargetPreview->Open(false);
    } else if (pushed & kCancel) {
        cGlobalAccess::PlayCancelSound();
        // Back to the weapon choice. Opening the list resets its chosen slot to -1; with the old
        // slot left in place, Update would enter the confirm stage again in this same frame.
        SetFlag(kFlagConfirm, false);
        m_pItemPreview->Open(false);
        m_pTargetPreview->Open(false);
        m_pWeaponWnd->Open(true);
    }
}

// Waits for decide, then starts the command choice over with the cursor on attack.
void cRpgBtlCmdWnd::InputNote(u32 pushed) {
    if (!(pushed & kDecide)) return;
    m_pItemPreview->Open(false);
    SetFlag(kFlagNote, false);
    Open(true);
}

void cRpgBtlCmdWnd::InputCommand(u32 pushed) {
    const s32 previous = m_nCursor;
    if (pushed & kPadLeft) {
        // The cursor wraps at both ends: left from attack goes to flee, right from flee goes to
        // attack. Left wins when both are pushed.
        m_nCursor = m_nCursor <= kCursorAttack ? kCursorFlee : m_nCursor - 1;
    } else if (pushed & kPadRight) {
        m_nCursor = m_nCursor >= kCursorFlee ? kCursorAttack : m_nCursor + 1;
    }
    if (m_nCursor != previous) {
        cGlobalAccess::PlayCursorSound();
        Redraw();
        // The weapon list is open just while the cursor is on attack. Moves between the other
        // three words leave it untouched.
        if (m_nCursor == kCursorAttack) {
            m_pWeaponWnd->Open(true);
        } else if (previous == kCursorAttack) {
            m_pWeaponWnd->Open(false);
        }
    }
    if (!(pushed & kDecide)) return;
    switch (m_nCursor) {
        case kCursorDefend:
            cGlobalAccess::PlayDecideSound();
            m_pBtlMgr->SetCommand(kRpgCmdDefend, -1, -1);
            Open(false);
            break;
        case kCursorItem:
            // There are never items to use: a note and no command.
            cGlobalAccess::PlayDecideSound();
            m_pItemPreview->SetText("アイテムがありません");
            m_pItemPreview->Open(true);
            Open(false);
            // The battle procedure takes a closed window without a command as a step back to the
            // previous member. The note flag holds it off until the note is dismissed.
            SetFlag(kFlagNote, true);
            break;
        case kCursorFlee:
            cGlobalAccess::PlayDecideSound();
            m_pBtlMgr->SetCommand(kRpgCmdFlee, -1, -1);
            Open(false);
            break;
        default:
            break;  // attack: the weapon window takes the decide in its own update
    }
}

// ---------------------------------------------------------------------------------------------
// Weapon window

void cRpgBtlWeponWnd::Create(s32 x, s32 y, s32 width, s32 height) {
    cRpgBtlWndBase::Create(x, y, width, height);
    Redraw();
}

// Opening forgets the last choice, but closing keeps it, since the list closes itself right after
// a choice and the command window reads the slot afterwards.
void cRpgBtlWeponWnd::Open(bool open) {
    if (open) {
        m_nChosenSlot = -1;
        SetFlag(kFlag2, true);
        Redraw();
    } else {
        SetFlag(kFlag2, false);
    }
    cRpgBtlWndBase::Open(open);
}

void cRpgBtlWeponWnd::Update(f32 dt) {
    Input();
    cRpgBtlWndBase::Update(dt);
}

void cRpgBtlWeponWnd::Input() {
    // Input waits for the opening movement to finish and stops as soon as the list is told to
    // close.
    if (!TestFlag(kFlag2) || !m_OpenTween.IsDone()) return;
    const u32 pushed = PushedButtons();
    const s32 previous = m_nCursor;
    if (pushed & kPadUp) {
        // Wraps over the row count: with two rows, up from row 0 gives 1 and down from row 1 gives
        // 0.
        m_nCursor = m_nCursor <= 0 ? m_nRowCount - 1 : m_nCursor - 1;
    } else if (pushed & kPadDown) {
        m_nCursor = m_nCursor >= m_nRowCount - 1 ? 0 : m_nCursor + 1;
    }
    if (m_nCursor != previous) {
        cGlobalAccess::PlayCursorSound();
        Redraw();
    }
    if (!(pushed & kDecide)) return;
    // An empty magazine refuses the choice; an unlimited one counts -1 or less and never does.
    if (m_pBtlMgr->GetSlotAmmo(CurrentMember(m_pBtlMgr), m_nCursor) == 0) return;
    cGlobalAccess::PlayDecideSound();
    // The slot is the row number itself. It has to be set before the command window checks
    // GetChosenSlot, which it does right after this update.
    m_nChosenSlot = m_nCursor;
    Open(false);
}

void cRpgBtlWeponWnd::Redraw() {
    if (!m_pTexture) return;
    Engine::IBitmapFont* font = m_pBtlMgr->GetFont();
    BeginRedraw(font);
    if (font) {
        const s32 member = CurrentMember(m_pBtlMgr);
        char text[64];
        RpgFormat(text, sizeof text, "%s 武器選択", m_pBtlMgr->GetTrainName(member));
        font->DrawText(text, 5.0f, 5.0f, kCmdWndWhite, -1);
        const s32 count = m_pBtlMgr->GetWeaponCount(member);
        for (s32 slot = 0; slot < count && slot < 6; ++slot) {
            // Rows are 45 apart below the heading: slot 0 at y = 50, slot 1 at 95, slot 2 at 140.
            const f32 y = f32(50 + 45 * slot);
            const cArgbColor c = slot == m_nCursor ? kYellow : kCmdWndWhite;
            font->DrawText(m_pBtlMgr->GetSlotItemName(member, slot), 5.0f, y, c, -1);
            const s32 maximum = m_pBtlMgr->GetSlotMaxAmmo(member, slot);
            // A maximum of 0 or less means unlimited ammunition, so the infinity sign replaces the
            // count.
            if (maximum > 0) {
                RpgFormat(text, sizeof text, "%d/%d", m_pBtlMgr->GetSlotAmmo(member, slot), maximum);
                font->DrawText(text, 650.0f, y, c, -1);
            } else {
                font->DrawText("∞", 660.0f, y, c, -1);
            }
        }
    }
    EndRedraw(font);
}
