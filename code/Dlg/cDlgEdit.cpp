#include "Dlg/cDlgEdit.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Dlg/ImeProc.h"
#include "Scene/SceneBase.h"

namespace {

const cArgbColor kEditTextBlack(0, 0, 0, 255);
const cArgbColor kCompositionBlue(0, 0, 255, 255);
const cArgbColor kCandidateNavy(0, 0, 128, 255);
constexpr s32 kEditTextInset = 4;
// The candidate page hangs below the box's text line.
constexpr s32 kCandidateTop = 20;
// The composition and caret keep this far from the right edge.
constexpr s32 kRightMargin = 8;
constexpr s32 kBlinkFrames = 60;
// One wheel notch (120) steps an int box by 1 and a float box by 0.001.
constexpr s32 kWheelPerStep = 120;
constexpr f64 kWheelPerFloatStep = 120000.0;
// FormatFloat looks for a point or a typed minus in this many bytes.
constexpr s32 kFormatScan = 10;

// The C library's conversions, kept inside an int where the text holds more.
s32 ParseInt(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return s32(value);
}

f32 ParseFloat(const char* text) { return f32(std::strtod(text, nullptr)); }

bool Intersects(const Rect2D<s32>& a, const Rect2D<s32>& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// Whether `outer` covers all of `inner` (an empty inner is covered by anything).
bool Contains(const Rect2D<s32>& outer, const Rect2D<s32>& inner) {
    if (inner.w <= 0 || inner.h <= 0) return true;
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

Rect2D<s32> Union(const Rect2D<s32>& a, const Rect2D<s32>& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const s32 left = a.x < b.x ? a.x : b.x, top = a.y < b.y ? a.y : b.y;
    const s32 right = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    const s32 bottom = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return Rect2D<s32>(left, top, right - left, bottom - top);
}

// The pixels a text takes in the system font: the widest of its lines, and its line count.
cPointI TextExtent(const char* text) {
    s32 widest = 0, lines = 0, width = 0;
    for (s32 i = 0; text[i] != '\0';) {
        if (text[i] == '\n') {
            widest = width > widest ? width : widest;
            width = 0;
            ++lines;
            ++i;
            continue;
        }
        const bool pair = ImeProc::IsLeadByte(u8(text[i])) && text[i + 1] != '\0';
        width += pair ? 2 * cDlgEdit::kByteWidth - 1 : cDlgEdit::kByteWidth;
        i += pair ? 2 : 1;
    }
    if (width > 0) {
        widest = width > widest ? width : widest;
        ++lines;
    }
    return cPointI(widest, lines * cDlgEdit::kLineHeight);
}

}  // namespace

cDlgEdit::cDlgEdit(CSceneBase* owner, s32 id, s32 maxLength, u32 style)
    : cDialogBase(id, owner),
      m_szText{},
      m_nMaxLength(maxLength),
      m_CaretOffset(0.0f, 0.0f),
      m_IntValue{0, 0, 0},
      m_FloatValue{0.0f, 0.0f, 0.0f},
      m_OutsideArea(0, 0, 0, 0) {
    m_Type = kDlgTypeEdit;
    m_Style = style;
    MakeDlgColor(m_Color[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorHover], 248, 255, 248, 255);
    MakeDlgColor(m_Color[kDlgColorPressed], 248, 248, 255, 255);
    MakeDlgColor(m_Color[kDlgColorSelected], 128, 255, 248, 255);
}

cDlgEdit::~cDlgEdit() = default;

// ---- the control API ----

void cDlgEdit::SetText(s32, const char* text) {
    CopyDlgText(m_szText, kTextSize, text);
    m_bRedraw = 1;
}

const char* cDlgEdit::GetText(s32) { return m_szText; }

void cDlgEdit::SetRangeF(s32, f32 max, f32 min) {
    m_FloatValue.m_fMax = max;
    m_FloatValue.m_fMin = min;
}

void cDlgEdit::SetRange(s32, s32 max, s32 min) {
    m_IntValue.m_nMax = max;
    m_IntValue.m_nMin = min;
}

void cDlgEdit::SetValue(s32, s32 value) {
    m_IntValue.m_nValue = value;
    if (!IsNumberBox()) return;
    char old[kTextSize];
    std::memcpy(old, m_szText, sizeof old);
    if (m_Style & kStyleMax) ClampValue();
    WriteInt();
    if (std::strcmp(m_szText, old) != 0) NotifyValueChange(old);
}

void cDlgEdit::SetValueF(s32, f32 value) {
    m_FloatValue.m_fValue = value;
    if (!IsNumberBox()) return;
    char old[kTextSize];
    std::memcpy(old, m_szText, sizeof old);
    if (m_Style & kStyleMax) ClampValue();
    FormatFloat(false);
    if (std::strcmp(m_szText, old) != 0) NotifyValueChange(old);
}

s32 cDlgEdit::GetValue(s32) { return m_IntValue.m_nValue; }

f32 cDlgEdit::GetValueF(s32) { return m_FloatValue.m_fValue; }

cIntValue* cDlgEdit::GetIntValueRef(s32) { return &m_IntValue; }

cFloatValue* cDlgEdit::GetFloatValueRef(s32) { return &m_FloatValue; }

// ---- values ----

// Above the maximum becomes the maximum, then below the minimum the minimum.
void cDlgEdit::ClampValue() {
    if (IsFloatBox()) {
        if (m_FloatValue.m_fValue > m_FloatValue.m_fMax) m_FloatValue.m_fValue = m_FloatValue.m_fMax;
        if (m_FloatValue.m_fValue < m_FloatValue.m_fMin) m_FloatValue.m_fValue = m_FloatValue.m_fMin;
    } else {
        if (m_IntValue.m_nValue > m_IntValue.m_nMax) m_IntValue.m_nValue = m_IntValue.m_nMax;
        if (m_IntValue.m_nValue < m_IntValue.m_nMin) m_IntValue.m_nValue = m_IntValue.m_nMin;
    }
}

void cDlgEdit::WriteInt() { std::snprintf(m_szText, sizeof m_szText, "%d", m_IntValue.m_nValue); }

// The float value into the text, as typing it should look:
// - a minus typed behind the first byte (before any point) makes the value negative: "-0." for
//   0, else the value with one minus in front ("5-" gives "-5.000", "-5-" too);
// - a text without a point shows a whole value without one ("3"), else the value to three places;
// - otherwise three places with the zeros at the end dropped ("1.50" gives "1.5", "100." stays),
//   keeping one place when asked and the point in any case.
void cDlgEdit::FormatFloat(bool keepDecimal) {
    bool point = false, typedMinus = false;
    for (s32 i = 0; i < kFormatScan && m_szText[i] != '\0'; ++i) {
        if (m_szText[i] == '.') {
            point = true;
            break;
        }
        if (m_szText[i] == '-' && i > 0) {
            typedMinus = true;
            break;
        }
    }
    const f32 value = m_FloatValue.m_fValue;
    if (typedMinus) {
        if (value == 0.0f) {
            std::snprintf(m_szText, sizeof m_szText, "-0.");
        } else {
            std::snprintf(m_szText, sizeof m_szText, "-%.3f", std::fabs(value));
        }
        return;
    }
    char formatted[kTextSize];
    std::snprintf(formatted, sizeof formatted, "%.3f", value);
    const char* dot = std::strchr(formatted, '.');
    if (!point) {
        if (dot && std::strcmp(dot, ".000") == 0) {
            // Truncated toward zero, as "%d" of the value would print it.
            std::snprintf(m_szText, sizeof m_szText, "%.0f", std::trunc(f64(value)) + 0.0);
            return;
        }
    }
    std::memcpy(m_szText, formatted, sizeof m_szText);
    char* decimals = std::strchr(m_szText, '.');
    if (!decimals) return;
    const s32 keep = keepDecimal ? 1 : 0;
    for (s32 i = 3; i > keep && decimals[i] == '0'; --i) decimals[i] = '\0';
}

// Code 10 with the new and the old text's values, to the window. Only what is typed into a
// focused field of a value bar goes to the bar, which reports to the window in its own name;
// a value set from outside and the reformat of an empty field go to the window like any box's.
// The window learns from the handled bit either way.
void cDlgEdit::NotifyValueChange(const char* oldText, bool typed) {
    m_bRedraw = 1;
    cDialogBase* window = GetWindow();
    if (window) window->SetFlags(kDlgMouseTaken, true);
    cDialogBase* receiver = typed && m_Type == kDlgTypeBarField ? FindParentByType(kDlgTypeBar) : window;
    if (!receiver) return;
    if (IsFloatBox()) {
        receiver->OnNotify(m_Id, kDlgCodeValue, 0, 0, ParseFloat(m_szText), ParseFloat(oldText));
    } else {
        receiver->OnNotify(m_Id, kDlgCodeValue, ParseInt(m_szText), ParseInt(oldText), 0.0f, 0.0f);
    }
}

// ---- update ----

s32 cDlgEdit::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    if ((m_Flags & kDlgHover) && (m_Flags & kDlgLeftPressed)) TakeFocus();
    if (m_Flags & kDlgFocused) {
        if (ImeProc* ime = GetProcessor()) FollowProcessor(ime);
    } else if (IsNumberBox() && (m_szText[0] == '\0' || std::strcmp(m_szText, "-") == 0)) {
        FillEmptyNumber();
    }
    return m_bOpen;
}

ImeProc* cDlgEdit::GetProcessor() {
    cDialogBase* window = GetWindow();
    return window ? window->GetImeProc() : nullptr;
}

// The window hears of the focus first (a bar's field in the bar's name); then the focus of every
// widget of the window goes and this box takes it. A press on the focused box does the same, so
// the caret goes back to the end.
void cDlgEdit::TakeFocus() {
    if (cDialogBase* window = GetWindow()) {
        cDialogBase* bar = m_Type == kDlgTypeBarField ? FindParentByType(kDlgTypeBar) : nullptr;
        window->SetFlags(kDlgMouseTaken, true);
        window->OnNotify(bar ? bar->GetId() : m_Id, kDlgCodeFocus, s32(kDlgFocused), 0, 0.0f, 0.0f);
        window->SetFlagsDeep(kDlgFocused, false);
    }
    SetFlags(kDlgFocused, true);
    BeginEdit();
}

void cDlgEdit::BeginEdit() {
    cDialogBase* window = GetWindow();
    ImeProc* ime = window ? window->GetImeProc() : nullptr;
    if (!ime) return;
    ime->Attach(nullptr, window);
    ime->InsertText(m_szText, ImeProc::CountBytes(m_szText, nullptr, 0));
}

s32 cDlgEdit::CaretX(ImeProc* ime) const {
    const s32 caret = ime->GetCaret();
    if (caret == 0) return 0;
    s32 doubles = 0;
    const s32 bytes = ImeProc::CountBytes(ime->GetText(), &doubles, caret);
    return kByteWidth * bytes - doubles;
}

// The text follows the processor's. A number box then takes the wheel, parses its text, keeps it
// within its limits, writes it back formatted and reloads the processor with it (so its caret is
// always at the end), and reports a changed text.
void cDlgEdit::FollowProcessor(ImeProc* ime) {
    char old[kTextSize] = {};
    if (IsNumberBox()) std::memcpy(old, m_szText, sizeof old);
    m_CaretOffset.x = f32(CaretX(ime));
    CopyDlgText(m_szText, kTextSize, ime->GetText());
    if (!IsNumberBox()) return;
    StepByWheel();
    ReformatNumber();
    BeginEdit();
    m_CaretOffset.x = f32(CaretX(ime));
    if (std::strcmp(m_szText, old) != 0) NotifyValueChange(old, true);
}

void cDlgEdit::StepByWheel() {
    Engine::ICore* core = m_pOwner ? m_pOwner->GetCore() : nullptr;
    Engine::IMouseInput* mouse = core ? core->GetMouse() : nullptr;
    const s32 wheel = mouse ? mouse->GetWheel() : 0;
    if (wheel == 0) return;
    if (IsFloatBox()) {
        m_FloatValue.Add(f32(f64(wheel) / kWheelPerFloatStep));
        FormatFloat(true);
    } else {
        m_IntValue.Add(wheel / kWheelPerStep);
        WriteInt();
    }
}

// A minus typed into an empty box or in front of a zero stays to be typed on: "-" alone, "-0"
// in an int box; a float box keeps what FormatFloat made of it.
void cDlgEdit::ReformatNumber() {
    const bool hasMinus = m_szText[0] == '-' || m_szText[1] == '-';
    const bool onlyMinus = std::strcmp(m_szText, "-") == 0;
    if (IsFloatBox()) {
        m_FloatValue.m_fValue = ParseFloat(m_szText);
        if (m_Style & kStyleMax) ClampValue();
        FormatFloat(false);
        if (hasMinus && m_FloatValue.m_fValue == 0.0f) {
            if (onlyMinus) {
                std::snprintf(m_szText, sizeof m_szText, "-");
            } else if (m_szText[0] != '-') {
                FormatFloat(false);
            }
        }
    } else {
        m_IntValue.m_nValue = ParseInt(m_szText);
        if (m_Style & kStyleMax) ClampValue();
        WriteInt();
        if (hasMinus && m_IntValue.m_nValue == 0) {
            std::snprintf(m_szText, sizeof m_szText, onlyMinus ? "-" : "-%d", m_IntValue.m_nValue);
        }
    }
}

// An unfocused number box never stays empty or a bare minus: it shows its value (0, or the
// minimum above it) and reports that once.
void cDlgEdit::FillEmptyNumber() {
    char old[kTextSize];
    std::memcpy(old, m_szText, sizeof old);
    m_IntValue.m_nValue = 0;
    if (m_Style & kStyleMax) ClampValue();
    if (IsFloatBox()) {
        FormatFloat(false);
    } else {
        WriteInt();
    }
    if (std::strcmp(m_szText, old) != 0) NotifyValueChange(old);
}

// ---- drawing ----

// The text is repainted when due, clipped to the box; the focused box repaints every frame and
// draws the composition in blue (red underline), the candidate page in navy below the line, and
// the caret, scrolled left together so that they stay inside the box. What it drew outside its
// rectangle is cleared before the next repaint, and once no longer drawn, the widgets under it
// paint themselves again.
void cDlgEdit::Draw() {
    if (m_bSuspend) return;
    cDialogBase::Draw();
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (!renderer) return;
    ImeProc* ime = (m_Flags & kDlgFocused) ? GetProcessor() : nullptr;
    const s32 x = s32(m_Pos.x), y = s32(m_Pos.y), w = s32(m_Size.x), h = s32(m_Size.y);
    Rect2D<s32> cleared(0, 0, 0, 0);
    if (m_bRedraw && BeginLayerPaint()) {
        cleared = ClearOutside(renderer);
        const Rect2D<s32> box(x, y, w, h);
        renderer->SetClipRect(&box);
        renderer->Clear(cArgbColor(0u));
        renderer->SetClipRect(nullptr);
        renderer->ResetRenderTarget();
    }
    s32 doubles = 0;
    const s32 bytes = ime ? ImeProc::CountBytes(ime->GetCompositionString(), &doubles, 0) : 0;
    const s32 compositionWidth = kByteWidth * bytes - doubles;
    const s32 right = s32(m_CaretOffset.x) + kEditTextInset + compositionWidth;
    const s32 left = right > w - kRightMargin ? x - (right - (w - kRightMargin)) : x;
    if (m_bRedraw) {
        m_bRedraw = 0;
        if (BeginLayerPaint()) {
            const Rect2D<s32> clip(x + kEditTextInset, y + kEditTextInset, w, h);
            renderer->SetClipRect(&clip);
            renderer->PrintText(cPointI(x + kEditTextInset, y + kEditTextInset), kEditTextBlack, m_szText);
            renderer->SetClipRect(nullptr);
            renderer->ResetRenderTarget();
        }
    }
    if (ime) DrawFocused(renderer, ime, left, compositionWidth);
    if (!Contains(m_OutsideArea, cleared)) RepaintWidgetsUnder(cleared);
}

void cDlgEdit::DrawFocused(Engine::IRenderer* renderer, ImeProc* ime, s32 left, s32 compositionWidth) {
    m_bRedraw = 1;
    if (!BeginLayerPaint()) return;
    const s32 y = s32(m_Pos.y), h = s32(m_Size.y);
    Engine::ICore* core = m_pOwner->GetCore();
    const s32 frame = s32((core ? core->GetFrameCount() : 0) % kBlinkFrames);
    const f32 phase = frame < 30 ? f32(frame) / 30.0f : 1.0f - f32(frame - 30) / 30.0f;
    const s32 at = left + kEditTextInset + s32(m_CaretOffset.x);
    if (compositionWidth > 0) {
        s32 alpha = 64 + s32(phase * 192.0f);
        if (alpha > 255) alpha = 255;
        renderer->FillRect(Rect2D<f32>(f32(at), f32(y + 3 + (h - 8)), f32(compositionWidth), 1.0f),
                           cArgbColor(255, 0, 0, u8(alpha)));
    }
    renderer->PrintText(cPointI(at, y + kEditTextInset), kCompositionBlue, ime->GetCompositionString());
    renderer->PrintText(cPointI(at, y + kCandidateTop), kCandidateNavy, ime->GetCandidateText());
    renderer->FillRect(Rect2D<f32>(f32(at + compositionWidth), f32(y + kEditTextInset), 1.0f, f32(h - 8)),
                       cArgbColor(0, 0, 0, u8(s32(phase * 255.0f))));
    renderer->ResetRenderTarget();

    const cPointI candidates = TextExtent(ime->GetCandidateText());
    m_OutsideArea = Union(Rect2D<s32>(at, y + kEditTextInset, compositionWidth, kLineHeight),
                          Rect2D<s32>(at, y + kCandidateTop, candidates.x, candidates.y));
}

// Runs with the text layer as the target; returns the area cleared.
Rect2D<s32> cDlgEdit::ClearOutside(Engine::IRenderer* renderer) {
    const Rect2D<s32> area = m_OutsideArea;
    m_OutsideArea = Rect2D<s32>(0, 0, 0, 0);
    if (area.w <= 0 || area.h <= 0) return area;
    renderer->SetClipRect(&area);
    renderer->Clear(cArgbColor(0u));
    renderer->SetClipRect(nullptr);
    return area;
}

// Every other widget of the window that the area touches paints itself again.
void cDlgEdit::RepaintWidgetsUnder(const Rect2D<s32>& area) {
    if (cDialogBase* window = GetWindow()) RepaintUnder(window, area);
}

void cDlgEdit::RepaintUnder(cDialogBase* widget, const Rect2D<s32>& area) {
    for (cDialogBase* c = widget->GetChild(); c; c = c->GetNext()) {
        const Rect2D<s32> rect(s32(c->GetPos().x), s32(c->GetPos().y), s32(c->GetSize().x), s32(c->GetSize().y));
        if (c != this && Intersects(rect, area)) c->RequestRedraw();
        RepaintUnder(c, area);
    }
}
