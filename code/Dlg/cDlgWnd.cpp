#include "Dlg/cDlgWnd.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Dlg/DlgLayoutFile.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDlgBar.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgEdit.h"
#include "Dlg/cDlgImage.h"
#include "Dlg/cDlgList.h"
#include "Dlg/cDlgScene.h"
#include "Dlg/cDlgText.h"
#include "Platform/Library.h"
#include "Scene/SceneBase.h"

namespace {

constexpr f32 kMinWindowSize = 32.0f;
const cPointF kPlainClientOffset(20.0f, 0.0f);
constexpr s32 kLayerFormat = 4;
constexpr s32 kRowButtons = 16;

// The close button: 24 × 24, 32 pixels in from the right edge, 8 down.
constexpr f32 kCloseButtonInset = 32.0f;
constexpr f32 kCloseButtonTop = 8.0f;
constexpr f32 kCloseButtonSize = 24.0f;

// Layout files live in this folder of the packs.
const char kLayoutFolder[] = "Dlg";

// What a refused layout file stops with.
const char* LayoutErrorText(s32 code) {
    switch (code) {
        case kDlgLayoutTooLarge: return "ダイアログのレイアウトが大きすぎます";
        case kDlgLayoutCaptionTooLong: return "ダイアログのレイアウトの見出しが長すぎます";
        case kDlgLayoutBadNumber: return "ダイアログのレイアウトの数値が範囲外です";
        default: return "ダイアログのレイアウトの項目が長すぎます";
    }
}

// The fatal assertion with the line when it is known; the reading scope names the file.
[[noreturn]] void StopOnLayout(const char* what, s32 line) {
    if (line <= 0) VANT_FATAL(what);
    char message[400];
    std::snprintf(message, sizeof message, "%s (%d行目)", what, line);
    VANT_FATAL(message);
}

// The caption: white at (9, 9) over a dark blue outline one pixel around it.
const cPointI kCaptionOutline[4] = {cPointI(9, 8), cPointI(9, 10), cPointI(8, 9), cPointI(10, 9)};
const cPointI kCaptionPoint(9, 9);

}  // namespace

cDlgWnd::cDlgWnd(CSceneBase* owner, s32 windowId, u32 style, f32 width, f32 height, const char* layoutFile)
    : cDialogBase(owner),
      m_Caption{},
      m_WindowId(windowId),
      m_pControl{},
      m_WndStyle(style),
      m_pBackLayer(nullptr),
      m_pTextLayer(nullptr),
      m_ClientOffset(0.0f, 0.0f),
      m_HoverId(-1),
      m_BlockedPoint{0, 0} {
    m_Type = kDlgTypeWindow;
    SetUpInputMethod();
    if (layoutFile && layoutFile[0] != '\0') {
        LoadLayout(layoutFile, 0);
    } else {
        m_ClientOffset = kPlainClientOffset;
        SetRect(0.0f, 0.0f, width <= kMinWindowSize ? kMinWindowSize : width,
                height <= kMinWindowSize ? kMinWindowSize : height);
    }
    BuildLayers();
    m_DragOffset = cPointF(0.0f, 0.0f);
}

cDlgWnd::~cDlgWnd() {
    ImeProc::ForgetTarget(this);
    if (m_pTextLayer) {
        m_pTextLayer->Release();
        m_pTextLayer = nullptr;
    }
    if (m_pBackLayer) {
        m_pBackLayer->Release();
        m_pBackLayer = nullptr;
    }
}

// The main window's handle and input-method context, the program and the keyboard layout; the
// processor is attached to the main window with this window as its target.
void cDlgWnd::SetUpInputMethod() {
    Engine::ICore* core = m_pOwner ? m_pOwner->GetCore() : nullptr;
    g_hMainWnd = core ? core->GetWindowHandle() : nullptr;
    g_hImeContext = ImmGetContext(g_hMainWnd);
    g_hInstance = GetModuleHandleA(nullptr);
    g_hKeyboardLayout = GetKeyboardLayout(0);
    g_ImeProc.Attach(g_hMainWnd, this);
}

// Both layers have the window's size. The background holds the caption; the close button is
// made while it is the target, as the last child, so it is updated and drawn last.
void cDlgWnd::BuildLayers() {
    Engine::IRenderer* renderer = GetOwnerRenderer();
    const s32 width = s32(m_Size.x), height = s32(m_Size.y);
    m_pBackLayer = renderer ? renderer->CreateRenderTarget(width, height, kLayerFormat) : nullptr;
    if (m_pBackLayer) {
        renderer->SetRenderTarget(m_pBackLayer);
        renderer->Clear(cArgbColor(0u));
        if (m_WndStyle & kStyleCaption) DrawCaption(renderer);
    }
    if (m_WndStyle & kStyleCloseButton) CreateCloseButton();
    if (renderer) renderer->ResetRenderTarget();
    m_pTextLayer = renderer ? renderer->CreateRenderTarget(width, height, kLayerFormat) : nullptr;
    if (m_pTextLayer) {
        renderer->SetRenderTarget(m_pTextLayer);
        renderer->Clear(cArgbColor(0u));
        renderer->ResetRenderTarget();
    }
}

// Printed as it stands: a caption is never a format.
void cDlgWnd::DrawCaption(Engine::IRenderer* renderer) {
    const cPointI origin(s32(m_Pos.x), s32(m_Pos.y));
    for (const cPointI& offset : kCaptionOutline) {
        renderer->PrintText(cPointI(origin.x + offset.x, origin.y + offset.y), cArgbColor(0, 0, 32, 255), m_Caption);
    }
    renderer->PrintText(cPointI(origin.x + kCaptionPoint.x, origin.y + kCaptionPoint.y), cArgbColor(255, 255, 255, 255),
                        m_Caption);
}

void cDlgWnd::CreateCloseButton() {
    cDlgBtn* button = new cDlgBtn(m_pOwner, 1);
    m_pControl[0] = button;
    button->SetOrder(1);
    button->SetRect(m_Size.x - kCloseButtonInset, kCloseButtonTop, kCloseButtonSize, kCloseButtonSize);
    AddChild(button, false);
}

// ---- layout ----

void cDlgWnd::LoadLayout(const char* fileName, s32) {
    const Assert::cReadingFile reading(kLayoutFolder, fileName);
    CApplication* app = m_pOwner ? m_pOwner->GetApp() : nullptr;
    if (Engine::IFileAccess* access = app ? app->GetFileAccess() : nullptr) access->SetCurrentFolder(kLayoutFolder);
    Engine::IFileAccess* files = m_pOwner ? m_pOwner->GetFileAccess() : nullptr;
    Engine::IFileReader* file = files ? files->OpenFile(fileName) : nullptr;
    if (!file) {
        std::fprintf(stderr, "dialog: no layout file %s/%s\n", kLayoutFolder, fileName);
        return;
    }
    const u32 size = file->GetSize();
    if (size > u32(kDlgLayoutMaxBytes)) {
        file->Release();
        StopOnLayout("ダイアログのレイアウトが大きすぎます", 0);
    }
    u8 bytes[kDlgLayoutMaxBytes];
    const u32 read = file->Read(bytes, size);
    file->Release();
    cDlgLayoutDesc* layout = new (std::nothrow) cDlgLayoutDesc;
    VANT_ASSERT(layout != nullptr, "構築失敗");
    cDlgLayoutError error{kDlgLayoutOk, 0};
    if (!ParseDlgLayout(bytes, read < size ? read : size, layout, &error)) {
        delete layout;
        StopOnLayout(LayoutErrorText(error.code), error.line);
    }
    ApplyLayout(*layout);
    delete layout;
}

// The window takes the size as written (no minimum): the layers of a size the renderer refuses are
// not made.
void cDlgWnd::ApplyLayout(const cDlgLayoutDesc& layout) {
    SetCaption(layout.caption);
    m_Size = cPointF(layout.width, layout.height);
    m_ClientOffset = cPointF(layout.clientX, layout.clientY);
    for (s32 i = 0; i < layout.controlCount; ++i) {
        const s32 index = i + 1;
        AddControl(index, CreateControl(layout.controls[i], index + 1));
    }
}

cDialogBase* cDlgWnd::CreateControl(const cDlgControlDesc& c, s32 id) {
    switch (c.kind) {
        case kDlgPushButton:
        case kDlgCheckButton: {
            cDlgBtn* button = c.kind == kDlgPushButton ? new cDlgBtn(m_pOwner, id) : new cDlgChkBtn(m_pOwner, id);
            button->SetRect(c.x, c.y, c.w, c.h);
            button->SetText(id, c.text);
            return button;
        }
        case kDlgList: {
            cDlgList* list = new cDlgList(m_pOwner, id, c.items, c.rows);
            list->SetRect(c.x, c.y, c.w, c.h);
            return list;
        }
        case kDlgEditBox: {
            cDlgEdit* edit = new cDlgEdit(m_pOwner, id, c.length, c.style);
            edit->SetRect(c.x, c.y, c.w, c.h);
            if (c.style & cDlgEdit::kStyleFloat) {
                edit->SetRangeF(id, f32(c.max), f32(c.min));
            } else {
                edit->SetRange(id, c.max, c.min);
            }
            return edit;
        }
        case kDlgTextLabel: {
            cDlgText* text = new cDlgText(m_pOwner, id);
            text->SetRect(c.x, c.y, 10.0f, 10.0f);
            text->SetText(id, c.text);
            return text;
        }
        case kDlgValueBar: {
            cDlgBar* bar = new cDlgBar(m_pOwner, id, c.x, c.y, c.w, c.h);
            bar->SetRect(c.x, c.y, c.w, c.h);
            return bar;
        }
        default: break;
    }
    cDialogBase* widget = nullptr;
    switch (c.kind) {
        case kDlgImageView: widget = new cDlgImage(m_pOwner, id); break;
        case kDlgChipImage: widget = new cDlgChip(m_pOwner, id); break;
        case kDlgSceneView: widget = new cDlgScene(m_pOwner, id); break;
        default: widget = new cDlgGameScene(m_pOwner, id); break;
    }
    widget->SetRect(c.x, c.y, c.w, c.h);
    return widget;
}

void cDlgWnd::SetCaption(const char* caption) { CopyDlgText(m_Caption, kCaptionSize, caption); }

void cDlgWnd::AddControl(s32 index, cDialogBase* control) {
    VANT_ASSERT(index >= 1 && index < kControlSlots && control, "パラメーターが異常です");
    m_pControl[index] = control;
    AddChild(control, false);
}

cDialogBase* cDlgWnd::GetControl(s32 index) const {
    return index >= 0 && index < kControlSlots ? m_pControl[index] : nullptr;
}

// ---- update and draw ----

s32 cDlgWnd::Update() {
    if (!m_bOpen) return 0;
    if (m_bSuspend) return m_bOpen;
    SetFlags(kDlgMouseTaken, false);
    if (cDialogBase::Update() == 0) return 0;
    m_HoverId = FindIdByFlags(kDlgHover);
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return m_bOpen;
    FollowDrag(mouse);
    return m_bOpen;
}

// A left press on the background (no control under the cursor, none took the mouse) starts a
// drag: marks and focus are cleared and the owner hears that the focus went to the window.
// The drag ends when the button is free, the cursor leaves the screen, or a frame passes over
// the background without the button pressed or held over the window.
void cDlgWnd::FollowDrag(Engine::IMouseInput* mouse) {
    const cPointF cursor(f32(mouse->GetX()), f32(mouse->GetY()));
    if (m_HoverId == -1 && !(m_Flags & kDlgMouseTaken)) {
        if (m_Flags & kDlgLeftPressed) {
            m_DragOffset = cPointF(cursor.x - m_Pos.x, cursor.y - m_Pos.y);
            SetFlags(kDlgDragging, true);
            SetFlagsDeep(kDlgSelected | kDlgFocused, false);
            OnNotify(0, kDlgCodeFocus, s32(kDlgFocused), 0, 0.0f, 0.0f);
        } else if (!(m_Flags & (kDlgLeftPressed | kDlgLeftHeld))) {
            SetFlags(kDlgDragging, false);
        }
    }
    if (mouse->GetLeftButton() == Engine::kMouseFree) SetFlags(kDlgDragging, false);
    const cPointF screen = GetScreenSize();
    if (cursor.x < 0.0f || cursor.y < 0.0f || cursor.x >= screen.x || cursor.y >= screen.y) {
        SetFlags(kDlgDragging, false);
    }
    if (m_WndStyle & kStyleFixed) return;
    if (m_Flags & kDlgDragging) m_Pos = cPointF(cursor.x - m_DragOffset.x, cursor.y - m_DragOffset.y);
}

// The background, the controls' painting into the text layer, then the text layer, all tinted
// by the window's own fade (half transparent while dragged).
void cDlgWnd::Draw() {
    if (!m_bOpen || m_bSuspend) return;
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (!renderer) return;
    const cArgbColor tint = m_Fade.Pack();
    renderer->SetBlendMode(1);
    DrawLayer(renderer, m_pBackLayer, tint);
    cDialogBase::Draw();
    DrawLayer(renderer, m_pTextLayer, tint);
}

void cDlgWnd::DrawLayer(Engine::IRenderer* renderer, Engine::ITexture* layer, cArgbColor tint) {
    renderer->DrawSprite(Rect2D<f32>(m_Pos.x, m_Pos.y, m_Size.x, m_Size.y), tint,
                         Rect2D<f32>(0.0f, 0.0f, m_Size.x, m_Size.y), layer, 0, cPointF(0.0f, 0.0f));
}

// ---- notifications ----

// The control whose entry ended: the one with the focus, else the one under the cursor (−1 for
// none), whichever edit box the text was typed into.
s32 cDlgWnd::GetEntryTarget() {
    const s32 focused = FindIdByFlags(kDlgFocused);
    return focused != -1 ? focused : m_HoverId;
}

// A closed window passes nothing on: Terminate walks its controls once more with the frame's
// mouse, and a click already reported must not reach the owner a second time.
void cDlgWnd::OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) {
    if (!m_pOwner || !m_bOpen) return;
    if (id < 0) id = GetEntryTarget();
    m_pOwner->OnDialogNotify(m_WindowId, id, code, p1, p2, f1, f2);
}

void cDlgWnd::UnregisterControl(cDialogBase* widget) {
    if (!widget) return;
    for (cDialogBase*& entry : m_pControl) {
        if (entry == widget) {
            entry = nullptr;
            return;
        }
    }
}

cPointF* cDlgWnd::GetClientOffset() { return &m_ClientOffset; }

Engine::ITexture* cDlgWnd::GetLayerTexture() { return m_pTextLayer; }

ImeProc* cDlgWnd::GetImeProc() { return &g_ImeProc; }

bool cDlgWnd::AcceptsMouseAt(f32 x, f32 y) { return !(x == f32(m_BlockedPoint[0]) && y == f32(m_BlockedPoint[1])); }

// ---- the control API, handed to the control of the table index ----
// An index outside the table or an empty entry: setters do nothing, getters answer as the base.

void cDlgWnd::SetText(s32 id, const char* text) {
    if (cDialogBase* c = GetControl(id)) c->SetText(id, text);
}

const char* cDlgWnd::GetText(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetText(id) : cDialogBase::GetText(id);
}

void cDlgWnd::SetItemTable(s32 id, const void* table) {
    if (cDialogBase* c = GetControl(id)) c->SetItemTable(id, table);
}

void cDlgWnd::SetItemArray(s32 id, const char (*items)[48]) {
    if (cDialogBase* c = GetControl(id)) c->SetItemArray(id, items);
}

void cDlgWnd::RefreshItems(s32 id) {
    if (cDialogBase* c = GetControl(id)) c->RefreshItems(id);
}

void cDlgWnd::UpdateSelectionMarks(s32 id) {
    if (cDialogBase* c = GetControl(id)) c->UpdateSelectionMarks(id);
}

void cDlgWnd::SetItemCount(s32 id, s32 count) {
    if (cDialogBase* c = GetControl(id)) c->SetItemCount(id, count);
}

void cDlgWnd::SetRowCount(s32 id, s32 rows) {
    if (cDialogBase* c = GetControl(id)) c->SetRowCount(id, rows);
}

void cDlgWnd::SetSelection(s32 id, s32 index) {
    if (cDialogBase* c = GetControl(id)) c->SetSelection(id, index);
}

s32 cDlgWnd::GetSelection(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetSelection(id) : cDialogBase::GetSelection(id);
}

cDialogBase* cDlgWnd::GetRowButton(s32 id, s32 row) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetRowButton(id, row) : cDialogBase::GetRowButton(id, row);
}

void cDlgWnd::SetRangeF(s32 id, f32 max, f32 min) {
    if (cDialogBase* c = GetControl(id)) c->SetRangeF(id, max, min);
}

void cDlgWnd::SetRange(s32 id, s32 max, s32 min) {
    if (cDialogBase* c = GetControl(id)) c->SetRange(id, max, min);
}

void cDlgWnd::SetValueF(s32 id, f32 value) {
    if (cDialogBase* c = GetControl(id)) c->SetValueF(id, value);
}

void cDlgWnd::SetValue(s32 id, s32 value) {
    if (cDialogBase* c = GetControl(id)) c->SetValue(id, value);
}

s32 cDlgWnd::GetValue(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetValue(id) : cDialogBase::GetValue(id);
}

f32 cDlgWnd::GetValueF(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetValueF(id) : cDialogBase::GetValueF(id);
}

cIntValue* cDlgWnd::GetIntValueRef(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetIntValueRef(id) : cDialogBase::GetIntValueRef(id);
}

cFloatValue* cDlgWnd::GetFloatValueRef(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetFloatValueRef(id) : cDialogBase::GetFloatValueRef(id);
}

void cDlgWnd::SetBarMax(s32 id, s32 value) {
    if (cDialogBase* c = GetControl(id)) c->SetBarMax(id, value);
}

s32 cDlgWnd::GetBarMax(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetBarMax(id) : cDialogBase::GetBarMax(id);
}

void cDlgWnd::SetBarValue(s32 id, s32 value) {
    if (cDialogBase* c = GetControl(id)) c->SetBarValue(id, value);
}

s32 cDlgWnd::GetBarValue(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetBarValue(id) : cDialogBase::GetBarValue(id);
}

void cDlgWnd::SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height) {
    if (cDialogBase* c = GetControl(id)) c->SetImage(id, texture, width, height);
}

void cDlgWnd::SetScale(s32 id, f32 scale) {
    if (cDialogBase* c = GetControl(id)) c->SetScale(id, scale);
}

void cDlgWnd::BindRegion(s32 id, s32* x, s32* y, s32* w, s32* h) {
    if (cDialogBase* c = GetControl(id)) c->BindRegion(id, x, y, w, h);
}

void cDlgWnd::SetScene(s32 id, CSceneBase* scene) {
    if (cDialogBase* c = GetControl(id)) c->SetScene(id, scene);
}

// A list's rows always take the font, whatever `on` says for the list itself.
void cDlgWnd::SetUseFont(s32 id, bool on) {
    cDialogBase* c = GetControl(id);
    if (!c) return;
    c->SetUseFont(id, on);
    if (c->GetType() != kDlgTypeList) return;
    for (s32 row = 0; row < kRowButtons; ++row) {
        if (cDialogBase* button = c->GetRowButton(id, row)) button->SetUseFont(row, true);
    }
}

void cDlgWnd::SetCheck(s32 id, bool on) {
    if (cDialogBase* c = GetControl(id)) c->SetCheck(id, on);
}

bool cDlgWnd::GetCheck(s32 id) {
    cDialogBase* c = GetControl(id);
    return c ? c->GetCheck(id) : cDialogBase::GetCheck(id);
}
