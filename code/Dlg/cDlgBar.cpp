/*
 * Ties two number fields and a graphic into one control in which the value field decides: typing,
 * drags and outside calls all pass through its limits before anything else sees the number.
 * OnValue and OnMax are the common end of these paths; they update the graphic and report to the
 * window what differs from the last report. The maximum has to be set before a value can stick,
 * because the value field starts with the range 0 to 0. The graphic reaches its bar through a
 * search by widget type, so the types and the parent links must both be in place.
 */
#include "Dlg/cDlgBar.h"

#include "Dlg/cDlgEdit.h"
#include "Dlg/cDlgText.h"
#include "Scene/SceneBase.h"

namespace {

// The fields: number boxes kept within their limits.
constexpr u32 kFieldStyle = cDlgEdit::kStyleValue | cDlgEdit::kStyleSpin | cDlgEdit::kStyleMax;
constexpr s32 kHighestMax = 9999;
constexpr f32 kFieldWidth = 40.0f;
constexpr f32 kFieldHeight = 20.0f;
constexpr f32 kSeparatorWidth = 10.0f;
constexpr f32 kSeparatorDrop = 4.0f;
constexpr f32 kGraphicHeight = 20.0f;
const cArgbColor kBand(0, 192, 255, 128);
const cArgbColor kBlack(0, 0, 0, 255);

// Gives up only the bar's own reference; the child list holds its own. Clearing the pointer keeps
// a second call from releasing twice.
template <typename Part>
void ReleasePart(Part*& part) {
    if (part) part->Release();
    part = nullptr;
}

// The array must reach at least to kDlgColorSelected.
void SetBarColors(cArgbColor* colors) {
    MakeDlgColor(colors[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(colors[kDlgColorHover], 248, 255, 248, 255);
    MakeDlgColor(colors[kDlgColorPressed], 248, 248, 255, 255);
    MakeDlgColor(colors[kDlgColorSelected], 128, 255, 248, 255);
}

}  // namespace

// ---- the graphic ----

cDlgBarImg::cDlgBarImg(CSceneBase* owner, s32 id) : cDialogBase(id, owner), m_fValue(0.0f), m_fMax(0.0f) {
    m_Type = kDlgTypeBarImage;
    SetBarColors(m_Color);
}

cDlgBarImg::~cDlgBarImg() = default;

// While the left button is held after a press on it (also beyond it), the value follows the
// cursor's place along the bar, beyond the maximum too: the value field keeps its own limits.
s32 cDlgBarImg::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return m_bOpen;
    // A press counts only over the graphic; the held flag alone carries the drag on beyond its
    // edges.
    const bool pressed = (m_Flags & kDlgHover) && (m_Flags & kDlgLeftPressed);
    if (!(m_Flags & kDlgLeftHeld) && !pressed) return m_bOpen;
    cDialogBase* window = GetWindow();
    // m_Pos is relative to the window while the cursor is not, so the window's position is added.
    const f32 left = (window ? window->GetPos().x : 0.0f) + m_Pos.x;
    // The fraction is cut toward zero. With left 100, width 200 and maximum 50, a cursor at 150
    // gives 12.5, so 12; at 350 it gives 62, which the value field brings down to 50.
    const s32 value = s32((f32(mouse->GetX()) - left) / m_Size.x * m_fMax);
    cDialogBase* bar = FindParentByType(kDlgTypeBar);
    if (bar) {
        bar->OnNotify(m_Id, kDlgCodeBarDrag, value, 0, 0.0f, 0.0f);
        if (f32(value) != m_fValue) bar->OnNotify(m_Id, kDlgCodeBarValue, value, 0, 0.0f, 0.0f);
    }
    // Replaces the limited value that the bar's OnValue stored during the notification with the
    // raw one, so m_fValue may lie outside 0 to m_fMax until the bar next sets it. Draw limits the
    // ratio for this reason.
    m_fValue = f32(value);
    return m_bOpen;
}

void cDlgBarImg::Draw() {
    if (m_bSuspend) return;
    if (m_bRedraw) {
        m_bRedraw = 0;
        if (Engine::IRenderer* renderer = BeginLayerPaint()) {
            const Rect2D<s32> clip(s32(m_Pos.x), s32(m_Pos.y), s32(m_Size.x), s32(m_Size.y));
            // The text layer is shared with the window's other widgets, so the clear must stay
            // inside this rectangle.
            renderer->SetClipRect(&clip);
            renderer->Clear(cArgbColor(0u));
            renderer->SetClipRect(nullptr);
            renderer->FillRect(Rect2D<f32>(m_Pos.x, m_Pos.y, m_Size.x, m_Size.y), kBand);
            renderer->FillRect(Rect2D<f32>(m_Pos.x, m_Pos.y + m_Size.y / 2.0f, m_Size.x, 1.0f), kBlack);
            // A zero maximum would divide by zero: the marker then stands at the right end for a
            // positive value, else at the left.
            f32 ratio = m_fMax != 0.0f ? m_fValue / m_fMax : (m_fValue > 0.0f ? 1.0f : 0.0f);
            if (ratio < 0.0f) ratio = 0.0f;
            if (ratio > 1.0f) ratio = 1.0f;
            // The width less one keeps the one-pixel marker inside: at width 200 and ratio 1 it
            // lands on offset 199.
            renderer->FillRect(Rect2D<f32>(m_Pos.x + (m_Size.x - 1.0f) * ratio, m_Pos.y, 1.0f, m_Size.y), kBlack);
            renderer->ResetRenderTarget();
        }
    }
    cDialogBase::Draw();
}

// ---- the bar ----

cDlgBar::cDlgBar(CSceneBase* owner, s32 id, f32 x, f32 y, f32 width, f32 height)
    : cDialogBase(id, owner),
      m_pValue(nullptr),
      m_pSeparator(nullptr),
      m_pMax(nullptr),
      m_pGraphic(nullptr),
      m_nShownValue(0),
      m_nShownMax(0) {
    m_Type = kDlgTypeBar;
    SetRect(x, y, width, height);
    m_pValue = new cDlgEdit(owner, kValueId, -1, kFieldStyle);
    m_pMax = new cDlgEdit(owner, kMaxId, -1, kFieldStyle);
    m_pSeparator = new cDlgText(owner, kSeparatorId);
    m_pGraphic = new cDlgBarImg(owner, kGraphicId);
    // This type makes a field send typed changes to the bar instead of the window, and announce
    // its focus under the bar's id.
    m_pValue->SetType(kDlgTypeBarField);
    m_pMax->SetType(kDlgTypeBarField);
    m_pSeparator->SetType(kDlgTypeBarSeparator);
    m_pGraphic->SetType(kDlgTypeBarImage);
    // SetRange takes the maximum first. The value stays at 0 until OnMax widens this range.
    m_pValue->SetRange(kValueId, 0, 0);
    m_pMax->SetRange(kMaxId, kHighestMax, 0);
    m_pSeparator->SetText(kSeparatorId, "/");
    m_pValue->SetRect(x, y, kFieldWidth, kFieldHeight);
    m_pSeparator->SetRect(x + kFieldWidth, y + kSeparatorDrop, kSeparatorWidth, kFieldHeight);
    m_pMax->SetRect(x + kFieldWidth + kSeparatorWidth, y, kFieldWidth, kFieldHeight);
    m_pGraphic->SetRect(x, y + kFieldHeight, width, kGraphicHeight);
    for (cDialogBase* part : {static_cast<cDialogBase*>(m_pSeparator), static_cast<cDialogBase*>(m_pValue),
                              static_cast<cDialogBase*>(m_pMax), static_cast<cDialogBase*>(m_pGraphic)}) {
        // The bar's own reference, given back by ReleasePart in the destructor.
        part->AddRef();
        AddChild(part, false);
    }
    SetBarColors(m_Color);
    // Makes the first Draw request a repaint of all four parts.
    m_bRedraw = 1;
}

cDlgBar::~cDlgBar() {
    ReleasePart(m_pValue);
    ReleasePart(m_pSeparator);
    ReleasePart(m_pMax);
    ReleasePart(m_pGraphic);
}

// The field tells the window of its new text; the bar follows the value the field now holds.
void cDlgBar::SetBarValue(s32, s32 value) {
    if (!m_pValue) return;
    m_pValue->SetValue(kValueId, value);
    // Called by hand because a field set from code notifies the window, not the bar. The value is
    // read back since the field may have limited it: 70 with a maximum of 50 arrives here as 50.
    OnValue(m_pValue->GetValue(kValueId));
}

s32 cDlgBar::GetBarValue(s32) { return m_pValue ? m_pValue->GetValue(kValueId) : 0; }

void cDlgBar::SetBarMax(s32, s32 value) {
    if (!m_pMax) return;
    // The field holds this within 0 to 9999, so 12000 becomes 9999.
    m_pMax->SetValue(kMaxId, value);
    OnMax(m_pMax->GetValue(kMaxId));
}

s32 cDlgBar::GetBarMax(s32) { return m_pMax ? m_pMax->GetValue(kMaxId) : 0; }

// The fields report what is typed into them; the graphic reports the value under the cursor,
// which goes through the value field and its limits, so a reported value never exceeds the
// maximum.
void cDlgBar::OnNotify(s32 id, s32 code, s32 p1, s32, f32, f32) {
    // Only typed or wheel changes arrive here, already limited by the field; p1 is the new number.
    if (id == kValueId && code == kDlgCodeValue) {
        OnValue(p1);
    } else if (id == kMaxId && code == kDlgCodeValue) {
        OnMax(p1);
    } else if (id == kGraphicId && code == kDlgCodeBarDrag && m_pValue) {
        m_pValue->SetValue(kValueId, p1);
        OnValue(m_pValue->GetValue(kValueId));
    }
}

void cDlgBar::OnValue(s32 value) {
    if (m_pGraphic) m_pGraphic->SetValue(f32(value));
    // Compared with the last report, so a drag that stays on one number reports it once.
    if (value != m_nShownValue) Report(kDlgCodeBarValue, value);
    m_nShownValue = value;
}

// A new maximum is the value's new upper limit: a value above it comes down (and is reported).
void cDlgBar::OnMax(s32 max) {
    if (m_pGraphic) m_pGraphic->SetMax(f32(max));
    // The new maximum is reported before any value it pulls down.
    if (max != m_nShownMax) Report(kDlgCodeBarMax, max);
    m_nShownMax = max;
    if (!m_pValue) return;
    m_pValue->SetRange(kValueId, max, 0);
    // SetRange only stores the limits; setting the value again applies them. When the maximum
    // drops from 50 to 30, a value of 40 becomes 30 here. Raising the maximum later does not bring
    // the 40 back.
    m_pValue->SetValue(kValueId, m_pValue->GetValue(kValueId));
    OnValue(m_pValue->GetValue(kValueId));
}

void cDlgBar::Report(s32 code, s32 value) {
    // Sent under the bar's id, since the part ids 0 to 3 mean something only inside the bar.
    if (cDialogBase* window = GetWindow()) window->OnNotify(m_Id, code, value, 0, 0.0f, 0.0f);
}

s32 cDlgBar::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    if (!(m_Flags & (kDlgHover | kDlgLeftPressed))) return m_bOpen;
    m_bRedraw = 1;
    Engine::IMouseInput* mouse = GetMouse();
    if (mouse && mouse->GetWheel() != 0) OnNotify(-1, mouse->GetWheel(), 0, 0, 0.0f, 0.0f);
    return m_bOpen;
}

// While the mouse is over the bar, its parts repaint every frame.
void cDlgBar::Draw() {
    if (m_bSuspend) return;
    // The bar's flag stands for its parts: it is cleared here and passed on to each of them as a
    // request of its own.
    if (m_bRedraw) {
        m_bRedraw = 0;
        for (cDialogBase* part : {static_cast<cDialogBase*>(m_pValue), static_cast<cDialogBase*>(m_pSeparator),
                                  static_cast<cDialogBase*>(m_pMax), static_cast<cDialogBase*>(m_pGraphic)}) {
            if (part) part->RequestRedraw();
        }
    }
    cDialogBase::Draw();
}
