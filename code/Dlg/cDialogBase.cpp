#include "Dlg/cDialogBase.h"

#include <cstring>

#include "Application.h"
#include "Core/Assert.h"
#include "Dlg/ImeProc.h"
#include "Scene/SceneBase.h"

namespace {

const char kNotInListMessage[] = "cDialogBase::DeleteChild : 削除するシーンがリストにない。\n";

// A window keeps at least this many pixels on the screen.
constexpr f32 kVisibleMargin = 5.0f;
// The alpha target of every widget while its window is dragged, and at rest.
constexpr s32 kDragAlpha = 128;
constexpr s32 kRestAlpha = 255;

}  // namespace

void MakeDlgColor(cArgbColor& out, u8 red, u8 green, u8 blue, u8 alpha) { out = cArgbColor(red, green, blue, alpha); }

void CopyDlgText(char* field, s32 size, const char* text) {
    std::memset(field, 0, size_t(size));
    if (!text) return;
    s32 n = 0;
    while (text[n] != '\0') {
        const bool lead = ImeProc::IsLeadByte(u8(text[n])) && text[n + 1] != '\0';
        const s32 length = lead ? 2 : 1;
        if (n + length > size - 1) break;
        n += length;
    }
    std::memcpy(field, text, size_t(n));
}

// ---- construction ----

cDialogBase::cDialogBase() { Init(0, nullptr); }

cDialogBase::cDialogBase(CSceneBase* owner) { Init(0, owner); }

cDialogBase::cDialogBase(s32 id, CSceneBase* owner) { Init(id, owner); }

void cDialogBase::Init(s32 id, CSceneBase* owner) {
    m_Flags = 0;
    m_Type = kDlgTypeWindow;
    m_Order = 0;
    m_Style = 0;
    m_bOn = 0;
    m_bRedraw = 0;
    m_bUseFont = 0;
    m_DragOffset = cPointF(0.0f, 0.0f);
    m_Fade.SetAll(255, 255, 255, 255);
    m_bOpen = 1;
    m_bSuspend = 0;
    m_Id = id;
    m_RefCount = 1;
    m_pParent = nullptr;
    m_pChild = nullptr;
    m_pNext = nullptr;
    m_pOwner = owner;
    cDialogBase::Reset();
}

cDialogBase::~cDialogBase() {
    cDialogBase::DetachFromParent();
    ReleaseChildren();
}

// A widget that goes with children still listed lets go of them, as scenes do: each is unlinked
// first, so that its own destructor finds no parent to detach from.
void cDialogBase::ReleaseChildren() {
    while (cDialogBase* child = m_pChild) {
        m_pChild = child->m_pNext;
        child->m_pNext = nullptr;
        child->m_pParent = nullptr;
        child->Release();
    }
}

void cDialogBase::Reset() {
    cDialogBase::SetRect(0.0f, 0.0f, 10.0f, 10.0f);
    for (cArgbColor& color : m_Color) {
        MakeDlgColor(color, 255, 255, 255, 255);
    }
    if (m_pOwner) {
        const cArgbColor& c = m_Color[kDlgColorNormal];
        m_Fade.SetAll(c.r, c.g, c.b, c.a);
    }
}

// ---- tree ----

s32 cDialogBase::GetReserved() { return 0; }

void cDialogBase::OnNotify(s32, s32, s32, s32, f32, f32) {}

void cDialogBase::UnregisterControl(cDialogBase*) {}

void cDialogBase::DetachFromParent() {
    if (m_pParent) {
        m_pParent->DeleteChild(this);
    }
}

void cDialogBase::AddRef() { ++m_RefCount; }

void cDialogBase::Release() {
    if (--m_RefCount == 0) {
        delete this;
    }
}

// Unordered, the child goes to the end. Ordered, it goes to the end when its id is above the
// last child's; otherwise it is put in id order (before the first child with a greater id), so
// that a child always ends up in the list its parent link names.
void cDialogBase::AddChild(cDialogBase* child, bool ordered) {
    if (!child) return;
    child->m_pParent = this;
    if (!m_pChild) {
        m_pChild = child;
        return;
    }
    cDialogBase* last = m_pChild;
    while (last->m_pNext) last = last->m_pNext;
    if (!ordered || child->m_Id > last->m_Id) {
        last->m_pNext = child;
        return;
    }
    cDialogBase** link = &m_pChild;
    while (*link && (*link)->m_Id <= child->m_Id) link = &(*link)->m_pNext;
    child->m_pNext = *link;
    *link = child;
}

cDialogBase* cDialogBase::DeleteChild(cDialogBase* child) {
    if (!m_pChild) return nullptr;
    cDialogBase** link = &m_pChild;
    while (*link && *link != child) link = &(*link)->m_pNext;
    if (!*link) {
        VANT_FATAL(kNotInListMessage);
    }
    cDialogBase* next = child->m_pNext;
    *link = next;
    child->m_pNext = nullptr;
    child->m_pParent = nullptr;
    return next;
}

cDialogBase* cDialogBase::GetWindow() { return FindParentByType(kDlgTypeWindow); }

cDialogBase* cDialogBase::GetParent() { return m_pParent; }

cDialogBase* cDialogBase::GetNext() { return m_pNext; }

cDialogBase* cDialogBase::GetChild() { return m_pChild; }

// The finds answer this widget, or the first direct child whose own find succeeds (that child,
// not the deeper widget that matched).
cDialogBase* cDialogBase::FindByTypeAndFlags(s32 type, u32 mask) {
    if (m_Type == type && (m_Flags & mask) != 0) return this;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) {
        if (c->FindByTypeAndFlags(type, mask)) return c;
    }
    return nullptr;
}

cDialogBase* cDialogBase::FindById(s32 id) {
    if (m_Id == id) return this;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) {
        if (c->FindById(id)) return c;
    }
    return nullptr;
}

cDialogBase* cDialogBase::FindByType(s32 type) {
    if (m_Type == type) return this;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) {
        if (c->FindByType(type)) return c;
    }
    return nullptr;
}

// On a window with mask kDlgHover: the id of the control under the cursor, also when the cursor
// is over a part inside it.
s32 cDialogBase::FindIdByFlags(u32 mask) {
    if ((m_Flags & mask) != 0 && m_Type != kDlgTypeWindow) return m_Id;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) {
        if (c->FindIdByFlags(mask) != -1) return c->m_Id;
    }
    return -1;
}

cDialogBase* cDialogBase::FindParentByType(s32 type) {
    for (cDialogBase* w = this; w; w = w->m_pParent) {
        if (w->m_Type == type) return w;
    }
    return nullptr;
}

// ---- states ----

s32 cDialogBase::IsOpen() { return m_bOpen; }

s32 cDialogBase::IsSuspended() { return m_bSuspend; }

// Runs the base walk whatever the widget's own update does when closed (a window returns at
// once), so that every child is removed and released.
void cDialogBase::Terminate() {
    Close();
    while (m_pChild) {
        cDialogBase::Update();
    }
}

void cDialogBase::Suspend() {
    if (m_bOpen) m_bSuspend = 1;
}

void cDialogBase::Resume() {
    if (m_bOpen) m_bSuspend = 0;
}

void cDialogBase::Open() {
    m_bOpen = 1;
    m_bSuspend = 0;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) c->Open();
}

void cDialogBase::Close() {
    m_bOpen = 0;
    m_bSuspend = 0;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) c->Close();
}

// ---- update ----

s32 cDialogBase::Update() {
    UpdateMouseState();
    UpdateChildren();
    return m_bOpen;
}

// The successor is read before each child's update; a child that reports closed is unlinked,
// cleared from its window's control table (a window itself has none above it to clear) and
// released. A suspended first child stops the walk.
void cDialogBase::UpdateChildren() {
    if (!m_pChild || m_pChild->m_bSuspend) return;
    cDialogBase* child = m_pChild;
    while (child) {
        cDialogBase* next = child->m_pNext;
        if (child->Update() == 0) {
            DeleteChild(child);
            if (child->m_Type != kDlgTypeWindow) {
                if (cDialogBase* window = GetWindow()) window->UnregisterControl(child);
            }
            child->Release();
        }
        child = next;
    }
}

// One mouse snapshot for every widget of the frame. A widget without an owner scene has no
// mouse to follow; without a mouse the bits, the colour and the position keep their values.
void cDialogBase::UpdateMouseState() {
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return;
    cDialogBase* window = GetWindow();
    Rect2D<f32> rect(m_Pos.x, m_Pos.y, m_Size.x - 1.0f, m_Size.y - 1.0f);
    cPointF cursor(f32(mouse->GetX()), f32(mouse->GetY()));
    if (m_Type != kDlgTypeWindow && window) {
        rect.x += window->m_Pos.x;
        rect.y += window->m_Pos.y;
        if (!window->AcceptsMouseAt(cursor.x, cursor.y)) cursor = cPointF(-1.0f, -1.0f);
    }
    SetFlags(kDlgHover, Engine::Collision::Point_Rect(cursor, rect) != 0);
    UpdateButtonBits(mouse->GetLeftButton(), mouse->IsLeftDoubleClick(), kDlgLeftPressed, kDlgLeftHeld,
                     kDlgLeftReleased, kDlgLeftDouble);
    UpdateButtonBits(mouse->GetRightButton(), mouse->IsRightDoubleClick(), kDlgRightPressed, kDlgRightHeld,
                     kDlgRightReleased, kDlgRightDouble);
    FollowStateColor();
    if (!m_Fade.IsSettled()) m_bRedraw = 1;
    m_Fade.Step();
    if (m_Type == kDlgTypeWindow) KeepOnScreen();
}

// A release counts anywhere; a press or a hold only over the widget. The double-click bit
// follows the mouse whatever the button did.
void cDialogBase::UpdateButtonBits(s32 state, bool doubleClick, u32 pressed, u32 held, u32 released,
                                   u32 doubleBit) {
    const bool over = (m_Flags & kDlgHover) != 0;
    switch (state) {
        case Engine::kMouseFree: SetFlags(pressed | held | released | doubleBit, false); break;
        case Engine::kMouseReleased:
            SetFlags(pressed | held | doubleBit, false);
            SetFlags(released, true);
            break;
        case Engine::kMousePressed:
            if (over) {
                SetFlags(held | released | doubleBit, false);
                SetFlags(pressed, true);
            }
            break;
        case Engine::kMouseHeld:
            if (over) {
                SetFlags(pressed | released | doubleBit, false);
                SetFlags(held, true);
            }
            break;
        default: break;
    }
    SetFlags(doubleBit, doubleClick);
}

void cDialogBase::FollowStateColor() {
    s32 index = kDlgColorNormal;
    const bool marked = (m_Flags & (kDlgSelected | kDlgFocused)) != 0;
    if (m_bOn) {
        index = kDlgColorOn;
    } else if (m_Flags & kDlgHover) {
        if (m_Flags & (kDlgLeftPressed | kDlgLeftHeld | kDlgLeftReleased | kDlgLeftDouble)) {
            index = kDlgColorPressed;
        } else {
            index = marked ? kDlgColorSelected : kDlgColorHover;
        }
    } else if (marked) {
        index = kDlgColorSelected;
    }
    m_Fade.SetARGB(m_Color[index].GetARGB());
    cDialogBase* window = GetWindow();
    const bool dragged = window && (window->m_Flags & kDlgDragging) != 0;
    m_Fade.SetChannels(-1, -1, -1, dragged ? kDragAlpha : kRestAlpha);
}

// The screen windows stay on and drags may not leave, by the application's size mode: 800 × 600
// unless the mode is one of the two large ones.
cPointF cDialogBase::GetScreenSize() {
    CApplication* app = m_pOwner ? m_pOwner->GetApp() : nullptr;
    const s32 mode = app ? app->GetScreenMode() : 1;
    if (mode == 2) return cPointF(1600.0f, 900.0f);
    if (mode == 3) return cPointF(1920.0f, 1080.0f);
    return cPointF(800.0f, 600.0f);
}

void cDialogBase::KeepOnScreen() {
    const cPointF screen = GetScreenSize();
    if (m_Pos.x > screen.x - kVisibleMargin) m_Pos.x = screen.x - kVisibleMargin;
    if (m_Pos.y > screen.y - kVisibleMargin) m_Pos.y = screen.y - kVisibleMargin;
    if (m_Pos.x + m_Size.x < kVisibleMargin) m_Pos.x = kVisibleMargin - m_Size.x;
    if (m_Pos.y + m_Size.y < kVisibleMargin) m_Pos.y = kVisibleMargin - m_Size.y;
}

// ---- drawing ----

void cDialogBase::Draw() {
    if (IsFirstChildSuspended()) return;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) c->Draw();
}

void cDialogBase::Draw3D(s32 value) {
    if (IsFirstChildSuspended()) return;
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) c->Draw3D(value);
}

// ---- plain accessors ----

void cDialogBase::SetType(s32 type) { m_Type = type; }
s32 cDialogBase::GetType() { return m_Type; }
void cDialogBase::SetStyle(u32 style) { m_Style = style; }
u32 cDialogBase::GetStyle() { return m_Style; }
s32 cDialogBase::GetId() { return m_Id; }
CSceneBase* cDialogBase::GetOwner() { return m_pOwner; }
void cDialogBase::SetNormalColor(cArgbColor color) { m_Color[kDlgColorNormal] = color; }
void cDialogBase::SetHoverColor(cArgbColor color) { m_Color[kDlgColorHover] = color; }
void cDialogBase::SetPressedColor(cArgbColor color) { m_Color[kDlgColorPressed] = color; }
cPointF* cDialogBase::GetClientOffset() { return nullptr; }

void cDialogBase::SetFlags(u32 mask, bool on) {
    if (on) {
        m_Flags |= mask;
    } else {
        m_Flags &= ~mask;
    }
}

// ---- the control API's neutral answers ----

void cDialogBase::SetText(s32, const char*) {}
const char* cDialogBase::GetText(s32) { return nullptr; }
void cDialogBase::SetItemTable(s32, const void*) {}
void cDialogBase::SetItemArray(s32, const char (*)[48]) {}
void cDialogBase::RefreshItems(s32) {}
void cDialogBase::UpdateSelectionMarks(s32) {}
void cDialogBase::SetItemCount(s32, s32) {}
void cDialogBase::SetRowCount(s32, s32) {}
void cDialogBase::SetSelection(s32, s32) {}
s32 cDialogBase::GetSelection(s32) { return -1; }
cDialogBase* cDialogBase::GetRowButton(s32, s32) { return nullptr; }

void cDialogBase::SetFlagsDeep(u32 mask, bool on) {
    SetFlags(mask, on);
    for (cDialogBase* c = m_pChild; c; c = c->m_pNext) c->SetFlagsDeep(mask, on);
}

ImeProc* cDialogBase::GetImeProc() { return nullptr; }
void cDialogBase::SetRangeF(s32, f32, f32) {}
void cDialogBase::SetRange(s32, s32, s32) {}
void cDialogBase::SetValueF(s32, f32) {}
void cDialogBase::SetValue(s32, s32) {}
s32 cDialogBase::GetValue(s32) { return -1; }
f32 cDialogBase::GetValueF(s32) { return -1.0f; }
cIntValue* cDialogBase::GetIntValueRef(s32) { return nullptr; }
cFloatValue* cDialogBase::GetFloatValueRef(s32) { return nullptr; }
void cDialogBase::SetBarMax(s32, s32) {}
s32 cDialogBase::GetBarMax(s32) { return 0; }
void cDialogBase::SetBarValue(s32, s32) {}
s32 cDialogBase::GetBarValue(s32) { return 0; }
void cDialogBase::SetImage(s32, Engine::ITexture*, f32, f32) {}
void cDialogBase::SetScale(s32, f32) {}
void cDialogBase::BindRegion(s32, s32*, s32*, s32*, s32*) {}
Engine::ILineDrawer* cDialogBase::GetLineDrawer() { return nullptr; }
s32 cDialogBase::GetReservedA() { return 0; }
s32 cDialogBase::GetReservedB() { return 0; }
Engine::ITexture* cDialogBase::GetLayerTexture() { return nullptr; }
void cDialogBase::SetScene(s32, CSceneBase*) {}
void cDialogBase::SetUseFont(s32, bool on) { m_bUseFont = on ? 1 : 0; }
void cDialogBase::SetCheck(s32, bool) {}
bool cDialogBase::GetCheck(s32) { return false; }

void cDialogBase::SetRect(f32 x, f32 y, f32 w, f32 h) {
    m_Pos = cPointF(x, y);
    m_Size = cPointF(w < kMinSize ? kMinSize : w, h < kMinSize ? kMinSize : h);
}

bool cDialogBase::AcceptsMouseAt(f32, f32) { return true; }

// ---- helpers of the widgets ----

Engine::IMouseInput* cDialogBase::GetMouse() {
    if (!m_pOwner) return nullptr;
    Engine::ICore* core = m_pOwner->GetCore();
    return core ? core->GetMouse() : nullptr;
}

Engine::IRenderer* cDialogBase::GetOwnerRenderer() { return m_pOwner ? m_pOwner->GetRenderer() : nullptr; }

Engine::IRenderer* cDialogBase::BeginLayerPaint() {
    Engine::IRenderer* renderer = GetOwnerRenderer();
    cDialogBase* window = GetWindow();
    Engine::ITexture* layer = window ? window->GetLayerTexture() : nullptr;
    if (!renderer || !layer) return nullptr;
    renderer->SetRenderTarget(layer);
    return renderer;
}

void cDialogBase::NotifyMouseEvent(cDialogBase* receiver, s32 code, s32 p1, s32 p2) {
    if (!receiver) return;
    receiver->SetFlags(kDlgMouseTaken, true);
    receiver->OnNotify(m_Id, code, p1, p2, 0.0f, 0.0f);
}
