#include "Dlg/cDlgBtn.h"

#include "Application.h"
#include "Scene/SceneBase.h"

namespace {

const cArgbColor kTextBlack(0, 0, 0, 255);
const cArgbColor kTextBlue(0, 0, 255, 255);
const cArgbColor kTextWhite(255, 255, 255, 255);
// The caption's place from the button's top left corner when printed with the system font.
constexpr f32 kTextInset = 4.0f;

}  // namespace

cDlgBtn::cDlgBtn(CSceneBase* owner, s32 id)
    : cDialogBase(id, owner), m_Caption{}, m_bDragging(0), m_fRepeatTimer(0.0f) {
    m_Type = kDlgTypeButton;
    MakeDlgColor(m_Color[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorHover], 0, 255, 192, 255);
    MakeDlgColor(m_Color[kDlgColorPressed], 0, 192, 255, 255);
    MakeDlgColor(m_Color[kDlgColorSelected], 255, 192, 32, 255);
}

cDlgBtn::~cDlgBtn() = default;

void cDlgBtn::SetText(s32, const char* text) {
    CopyDlgText(m_Caption, kCaptionSize, text);
    m_bRedraw = 1;
}

const char* cDlgBtn::GetText(s32) { return m_Caption; }

s32 cDlgBtn::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    if (m_fRepeatTimer > 0.0f) m_fRepeatTimer -= 1.0f;
    if (m_Type == kDlgTypeListThumb) {
        UpdateThumb();
    } else {
        UpdatePushed();
    }
    return m_bOpen;
}

// The thumb reports the start of a drag (code 1) and every frame of it (code 3) to its list,
// also while the cursor is off the thumb with the button still down; a release ends it.
void cDlgBtn::UpdateThumb() {
    const bool over = (m_Flags & kDlgHover) != 0;
    if (over && (m_Flags & (kDlgLeftPressed | kDlgLeftHeld))) {
        m_bDragging = 1;
        cDialogBase* list = GetList();
        if (m_Flags & kDlgLeftPressed) NotifyMouseEvent(list, kDlgCodeClick, 0, 0);
        NotifyMouseEvent(list, kDlgCodeThumbDrag, 0, 0);
    } else if ((m_Flags & kDlgLeftHeld) && m_bDragging == 1) {
        NotifyMouseEvent(GetList(), kDlgCodeThumbDrag, 0, 0);
    } else if (m_Flags & kDlgLeftReleased) {
        m_bDragging = 0;
    }
}

// A held button repeats 30 frames after the press, then every second frame, while the cursor
// stays over it. Rows report double clicks, the track its presses and repeats, arrows their
// releases and repeats, rows their releases, all to the list; any other button reports its
// release to the window. A track released over itself reports nothing.
void cDlgBtn::UpdatePushed() {
    const bool over = (m_Flags & kDlgHover) != 0;
    const bool pressed = over && (m_Flags & kDlgLeftPressed);
    bool repeat = false;
    if (pressed) {
        m_fRepeatTimer = kRepeatDelay;
    } else if (over && (m_Flags & kDlgLeftHeld) && m_fRepeatTimer <= 0.0f) {
        repeat = true;
        m_fRepeatTimer = kRepeatInterval;
    }
    if (over && (m_Flags & kDlgLeftDouble)) {
        if (m_Type == kDlgTypeListRow) NotifyMouseEvent(GetList(), kDlgCodeDoubleClick, 0, 0);
        return;
    }
    if ((pressed || repeat) && m_Type == kDlgTypeListTrack) {
        NotifyMouseEvent(GetList(), kDlgCodeTrack, 0, 0);
    }
    if (!(over && (m_Flags & kDlgLeftReleased)) && !repeat) return;
    if (m_Type == kDlgTypeListArrow || (m_Type == kDlgTypeListRow && !repeat)) {
        NotifyMouseEvent(GetList(), kDlgCodeClick, 0, 0);
    } else if (!repeat && m_Type != kDlgTypeListTrack) {
        NotifyMouseEvent(GetWindow(), kDlgCodeClick, 0, 0);
    }
}

// Paints the caption into the window's text layer when a repaint is due: the button's own
// rectangle cleared, then the caption in black (blue while on) with the system font at 4, 4,
// or with the application's font centred, where black becomes white.
void cDlgBtn::Draw() {
    if (m_bSuspend) return;
    cDialogBase::Draw();
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (!renderer) return;
    renderer->SetBlendMode(1);
    if (!m_bRedraw) return;
    m_bRedraw = 0;
    if (!BeginLayerPaint()) return;
    const Rect2D<s32> clip(s32(m_Pos.x), s32(m_Pos.y), s32(m_Size.x), s32(m_Size.y));
    renderer->SetClipRect(&clip);
    renderer->Clear(cArgbColor(0u));
    cArgbColor color = m_bOn ? kTextBlue : kTextBlack;
    if (!m_bUseFont) {
        renderer->PrintText(cPointI(s32(m_Pos.x + kTextInset), s32(m_Pos.y + kTextInset)), color, m_Caption);
    } else if (Engine::IBitmapFont* font = m_pOwner->GetApp() ? m_pOwner->GetApp()->GetFont() : nullptr) {
        if (color == kTextBlack) color = kTextWhite;
        const cPointF size = font->MeasureText(m_Caption);
        const f32 x = m_Pos.x + m_Size.x / 2.0f - size.x / 2.0f;
        const f32 y = m_Pos.y + m_Size.y / 2.0f - size.y / 2.0f;
        font->Begin(0);
        font->DrawText(m_Caption, x, y, color, -1);
        font->End();
        font->Render();
    }
    renderer->SetClipRect(nullptr);
    renderer->ResetRenderTarget();
}

// ---- check button ----

cDlgChkBtn::cDlgChkBtn(CSceneBase* owner, s32 id) : cDlgBtn(owner, id) {
    m_Type = kDlgTypeCheck;
    MakeDlgColor(m_Color[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorHover], 0, 255, 192, 255);
    MakeDlgColor(m_Color[kDlgColorPressed], 0, 192, 255, 255);
    MakeDlgColor(m_Color[kDlgColorSelected], 255, 192, 32, 255);
    MakeDlgColor(m_Color[kDlgColorOn], 255, 255, 16, 255);
}

cDlgChkBtn::~cDlgChkBtn() = default;

// No auto-repeat and no click: the check toggles on the press over it and reports the new state.
s32 cDlgChkBtn::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    if ((m_Flags & kDlgHover) && (m_Flags & kDlgLeftPressed)) {
        m_bRedraw = 1;
        m_bOn = m_bOn ? 0 : 1;
        NotifyMouseEvent(GetWindow(), kDlgCodeCheck, m_bOn, 0);
    }
    return m_bOpen;
}

void cDlgChkBtn::Draw() {
    if (m_bSuspend) return;
    cDlgBtn::Draw();
}

void cDlgChkBtn::SetCheck(s32, bool on) { m_bOn = on ? 1 : 0; }

bool cDlgChkBtn::GetCheck(s32) { return m_bOn != 0; }
