#include "Dlg/cDlgImage.h"

#include "Scene/SceneBase.h"

namespace {

const cArgbColor kWhite(255, 255, 255, 255);
const cArgbColor kDlgImageBlack(0, 0, 0, 255);
const cArgbColor kRegionFrame(255, 0, 0, 192);
const cArgbColor kBackground(0, 64, 128, 255);
const cArgbColor kUnderPicture(0, 128, 128, 255);
constexpr s32 kBatchCapacity = 12;
// The region shown again at 1:1, this far right of the widget.
constexpr f32 kPreviewGap = 20.0f;
// Beyond an edge, every 20 pixels scroll two screen pixels more a frame, eight steps at most.
constexpr f32 kEdgeZone = 20.0f;
constexpr s32 kEdgeSteps = 8;
constexpr f32 kEdgeStep = 2.0f;
// The picked cell shows above the widget's top right corner.
constexpr f32 kPickedInset = 32.0f;
constexpr f32 kPickedRise = 40.0f;

s32 Trunc(f32 v) { return s32(v); }

}  // namespace

cDlgImage::cDlgImage(CSceneBase* owner, s32 id)
    : cDialogBase(id, owner),
      m_pTexture(nullptr),
      m_pBatch(nullptr),
      m_ImageSize(0.0f, 0.0f),
      m_fScale(1.0f),
      m_ScrollOffset(0.0f, 0.0f),
      m_DstRect(0.0f, 0.0f, 0.0f, 0.0f),
      m_SrcRect(0.0f, 0.0f, 0.0f, 0.0f),
      m_bSelecting(0),
      m_bMoving(0),
      m_GrabPoint(0, 0),
      m_pRegionX(nullptr),
      m_pRegionY(nullptr),
      m_pRegionW(nullptr),
      m_pRegionH(nullptr) {
    m_Type = kDlgTypeImage;
    MakeDlgColor(m_Color[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorHover], 248, 255, 248, 255);
    MakeDlgColor(m_Color[kDlgColorPressed], 248, 248, 255, 255);
    MakeDlgColor(m_Color[kDlgColorSelected], 128, 255, 248, 255);
}

cDlgImage::~cDlgImage() {
    if (m_pBatch) {
        m_pBatch->Release();
        m_pBatch = nullptr;
    }
}

// ---- the control API ----

void cDlgImage::SetImage(s32, Engine::ITexture* texture, f32 width, f32 height) {
    const bool changed = texture != m_pTexture || width != m_ImageSize.x || height != m_ImageSize.y;
    m_pTexture = texture;
    m_ImageSize = cPointF(width, height);
    if (changed) RebuildBatch();
}

void cDlgImage::RebuildBatch() {
    if (m_pBatch) {
        m_pBatch->Release();
        m_pBatch = nullptr;
    }
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (m_pTexture && renderer) m_pBatch = renderer->CreateSpriteBatch(kBatchCapacity, m_pTexture, 0, 0, 0, 0);
}

void cDlgImage::SetScale(s32, f32 scale) {
    if (scale < kMinScale) scale = kMinScale;
    if (scale > kMaxScale) scale = kMaxScale;
    m_fScale = scale;
}

void cDlgImage::BindRegion(s32, s32* x, s32* y, s32* w, s32* h) {
    m_pRegionX = x;
    m_pRegionY = y;
    m_pRegionW = w;
    m_pRegionH = h;
}

// ---- the region ----

s32 cDlgImage::GetRegionX() { return m_pRegionX ? *m_pRegionX : 0; }

s32 cDlgImage::GetRegionY() { return m_pRegionY ? *m_pRegionY : 0; }

s32 cDlgImage::GetRegionW() {
    if (!m_pRegionW) return 0;
    if (m_ImageSize.x < f32(*m_pRegionW)) SetRegionW(Trunc(m_ImageSize.x));
    return *m_pRegionW;
}

s32 cDlgImage::GetRegionH() {
    if (!m_pRegionH) return 0;
    if (m_ImageSize.y < f32(*m_pRegionH)) SetRegionH(Trunc(m_ImageSize.y));
    return *m_pRegionH;
}

void cDlgImage::SetRegionX(s32 v) {
    if (v < 0) v = 0;
    if (m_ImageSize.x < f32(GetRegionW() + v)) v = Trunc(m_ImageSize.x - f32(GetRegionW()));
    if (v < 0) v = 0;
    if (m_pRegionX) *m_pRegionX = v;
}

void cDlgImage::SetRegionY(s32 v) {
    if (v < 0) v = 0;
    if (m_ImageSize.y < f32(GetRegionH() + v)) v = Trunc(m_ImageSize.y - f32(GetRegionH()));
    if (v < 0) v = 0;
    if (m_pRegionY) *m_pRegionY = v;
}

void cDlgImage::SetRegionW(s32 v) {
    if (v < 0) v = 0;
    if (m_ImageSize.x < f32(GetRegionX() + v)) v = Trunc(m_ImageSize.x - f32(GetRegionX()));
    if (v < 0) v = 0;
    if (m_pRegionW) *m_pRegionW = v;
}

void cDlgImage::SetRegionH(s32 v) {
    if (v < 0) v = 0;
    if (m_ImageSize.y < f32(GetRegionY() + v)) v = Trunc(m_ImageSize.y - f32(GetRegionY()));
    if (v < 0) v = 0;
    if (m_pRegionH) *m_pRegionH = v;
}

// ---- update ----

cPointF cDlgImage::GetAbsolutePos() {
    cDialogBase* window = GetWindow();
    if (m_Type == kDlgTypeWindow || !window) return m_Pos;
    return cPointF(m_Pos.x + window->GetPos().x, m_Pos.y + window->GetPos().y);
}

s32 cDlgImage::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    // The chip runs this update for its state word and children only.
    if (m_Type == kDlgTypeChip) return m_bOpen;
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return m_bOpen;
    Zoom(mouse);
    Pan(mouse);
    const cPointF at = GetAbsolutePos();
    if (mouse->GetLeftButton() == Engine::kMouseFree) {
        m_bSelecting = 0;
        m_bMoving = 0;
    }
    if ((m_Flags & kDlgHover) && (m_Flags & kDlgLeftPressed)) {
        Press(mouse, at.x, at.y);
    } else if (m_bSelecting && (m_Flags & kDlgLeftHeld)) {
        Resize(mouse, at.x, at.y);
    } else if (m_bMoving && (m_Flags & kDlgLeftHeld)) {
        Move(mouse, at.x, at.y);
    }
    BuildQuads(at.x, at.y);
    return m_bOpen;
}

// The wheel steps through 1, 2, 4 and 8 and snaps a scale between them onto a step; the texel at
// the top left corner stays where it is.
void cDlgImage::Zoom(Engine::IMouseInput* mouse) {
    if (!(m_Flags & kDlgHover)) return;
    const s32 wheel = mouse->GetWheel();
    if (wheel < 0) {
        m_fScale = m_fScale >= 8.0f ? 4.0f : m_fScale >= 4.0f ? 2.0f : 1.0f;
    } else if (wheel > 0) {
        m_fScale = m_fScale < 2.0f ? 2.0f : m_fScale < 4.0f ? 4.0f : 8.0f;
    }
}

void cDlgImage::Pan(Engine::IMouseInput* mouse) {
    if (!(m_Flags & kDlgHover) || !(m_Flags & (kDlgRightPressed | kDlgRightHeld)) || !m_pTexture) return;
    m_ScrollOffset.x -= f32(mouse->GetMoveX()) / m_fScale;
    m_ScrollOffset.y -= f32(mouse->GetMoveY()) / m_fScale;
}

// A press inside the marked region grabs it (and says nothing yet); anywhere else it starts a new
// region there.
void cDlgImage::Press(Engine::IMouseInput* mouse, f32 ax, f32 ay) {
    const s32 mx = Trunc(f32(mouse->GetX()) - ax), my = Trunc(f32(mouse->GetY()) - ay);
    const f32 tx = f32(mx) / m_fScale + m_ScrollOffset.x, ty = f32(my) / m_fScale + m_ScrollOffset.y;
    const s32 w = GetRegionW(), h = GetRegionH();
    const Rect2D<f32> region{f32(GetRegionX()), f32(GetRegionY()), f32(w), f32(h)};
    if (w != 0 && h != 0 && Engine::Collision::Point_Rect(cPointF(tx, ty), region)) {
        m_bMoving = 1;
        m_GrabPoint = cPointI(Trunc(tx), Trunc(ty));
        return;
    }
    m_bSelecting = 1;
    SetRegionX(Trunc(tx));
    SetRegionY(Trunc(ty));
    SetRegionW(0);
    SetRegionH(0);
    NotifyRegion(kDlgCodeRegionStart, GetRegionX(), GetRegionY());
}

// The anchor stays where the press was: a drag left of or above it gives 0, never less.
void cDlgImage::Resize(Engine::IMouseInput* mouse, f32 ax, f32 ay) {
    const s32 dx = Trunc(f32(mouse->GetX()) - ax), dy = Trunc(f32(mouse->GetY()) - ay);
    SetRegionW(Trunc(f32(dx) / m_fScale - f32(GetRegionX()) + m_ScrollOffset.x));
    SetRegionH(Trunc(f32(dy) / m_fScale - f32(GetRegionY()) + m_ScrollOffset.y));
    ScrollAtEdges(mouse, ax, ay);
    NotifyRegion(kDlgCodeLeftDrag, GetRegionW(), GetRegionH());
}

// The grab point follows the cursor even while the region is held back at the image's edge.
void cDlgImage::Move(Engine::IMouseInput* mouse, f32 ax, f32 ay) {
    ScrollAtEdges(mouse, ax, ay);
    const s32 mx = Trunc(f32(mouse->GetX()) - ax), my = Trunc(f32(mouse->GetY()) - ay);
    const f32 tx = f32(mx) / m_fScale + m_ScrollOffset.x, ty = f32(my) / m_fScale + m_ScrollOffset.y;
    SetRegionX(GetRegionX() + Trunc(tx - f32(m_GrabPoint.x)));
    SetRegionY(GetRegionY() + Trunc(ty - f32(m_GrabPoint.y)));
    m_GrabPoint = cPointI(Trunc(tx), Trunc(ty));
    NotifyRegion(kDlgCodeRegionMove, GetRegionX(), GetRegionY());
}

void cDlgImage::ScrollAtEdges(Engine::IMouseInput* mouse, f32 ax, f32 ay) {
    const f32 step = kEdgeStep / m_fScale;
    const f32 mx = f32(mouse->GetX()), my = f32(mouse->GetY());
    const f32 right = ax + m_Size.x, bottom = ay + m_Size.y;
    for (s32 i = 0; i < kEdgeSteps; ++i) {
        const f32 zone = kEdgeZone * f32(i);
        if (mx < ax && ax - zone > mx) m_ScrollOffset.x -= step;
        if (my < ay && ay - zone > my) m_ScrollOffset.y -= step;
        if (right < mx && right + zone < mx) m_ScrollOffset.x += step;
        if (bottom < my && bottom + zone < my) m_ScrollOffset.y += step;
    }
}

void cDlgImage::NotifyRegion(s32 code, s32 p1, s32 p2) { NotifyMouseEvent(GetWindow(), code, p1, p2); }

// ---- quads ----

// What is visible: the widget's size in texels (no more than the image), the offset kept inside
// the image (an offset under one texel snaps to 0), and the screen rectangle (no more than the
// zoomed image).
void cDlgImage::BuildVisibleRects(f32 ax, f32 ay) {
    f32 vw = m_Size.x / m_fScale, vh = m_Size.y / m_fScale;
    if (vw > m_ImageSize.x) vw = m_ImageSize.x;
    if (vh > m_ImageSize.y) vh = m_ImageSize.y;
    if (m_ScrollOffset.x + vw > m_ImageSize.x) m_ScrollOffset.x = m_ImageSize.x - vw;
    if (m_ScrollOffset.x < 1.0f) m_ScrollOffset.x = 0.0f;
    if (m_ScrollOffset.y + vh > m_ImageSize.y) m_ScrollOffset.y = m_ImageSize.y - vh;
    if (m_ScrollOffset.y < 1.0f) m_ScrollOffset.y = 0.0f;
    f32 dw = m_Size.x, dh = m_Size.y;
    if (dw > m_ImageSize.x * m_fScale) dw = m_ImageSize.x * m_fScale;
    if (dh > m_ImageSize.y * m_fScale) dh = m_ImageSize.y * m_fScale;
    m_SrcRect = Rect2D<f32>(m_ScrollOffset.x, m_ScrollOffset.y, vw, vh);
    m_DstRect = Rect2D<f32>(ax, ay, dw, dh);
}

cPointF cDlgImage::TexelOrigin(f32 ax, f32 ay) const {
    return cPointF(ax - m_ScrollOffset.x * m_fScale, ay - m_ScrollOffset.y * m_fScale);
}

void cDlgImage::BuildQuads(f32 ax, f32 ay) {
    BuildVisibleRects(ax, ay);
    const s32 rx = GetRegionX(), ry = GetRegionY(), rw = GetRegionW(), rh = GetRegionH();
    const Rect2D<f32> previewSrc{f32(rx), f32(ry), f32(rw), f32(rh)};
    const Rect2D<f32> previewDst(ax + kPreviewGap + m_Size.x, ay, f32(rw), f32(rh));
    if (m_pBatch) {
        m_pBatch->Begin();
        m_pBatch->AddQuad(m_DstRect, m_SrcRect, kWhite);
        m_pBatch->AddQuad(previewDst, previewSrc, kWhite);
        m_pBatch->End();
    }
    cDialogBase* window = GetWindow();
    Engine::ILineDrawer* drawer = window ? window->GetLineDrawer() : nullptr;
    if (!drawer) return;
    const cPointF origin = TexelOrigin(ax, ay);
    drawer->Begin();
    AddFrame(drawer, origin.x + f32(rx) * m_fScale + 1.0f, origin.y + f32(ry) * m_fScale + 1.0f,
             f32(rw) * m_fScale - 1.0f, f32(rh) * m_fScale - 1.0f, kRegionFrame);
    drawer->End();
}

// Top, bottom, left, right.
void cDlgImage::AddFrame(Engine::ILineDrawer* drawer, f32 x0, f32 y0, f32 fw, f32 fh, cArgbColor color) {
    auto line = [&](f32 x1, f32 y1, f32 x2, f32 y2) {
        Engine::cLineSegment segment;
        segment.m_V[0] = {Engine::Math::Vector4D(x1, y1, 0.0f, 1.0f), color};
        segment.m_V[1] = {Engine::Math::Vector4D(x2, y2, 0.0f, 1.0f), color};
        drawer->AddLines(&segment, 1);
    };
    line(x0, y0, x0 + fw, y0);
    line(x0, y0 + fh, x0 + fw, y0 + fh);
    line(x0, y0, x0, y0 + fh);
    line(x0 + fw, y0, x0 + fw, y0 + fh);
}

// ---- drawing ----

// Straight onto the screen between the window's two layers: the widget's background, the area
// under the picture, the quads the last update built and, with a line drawer, its frames
// clipped to the widget.
void cDlgImage::Draw() {
    if (m_bSuspend) return;
    cDialogBase::Draw();
    Engine::IRenderer* renderer = GetOwnerRenderer();
    if (!renderer) return;
    const cPointF at = GetAbsolutePos();
    renderer->SetBlendMode(1);
    renderer->FillRect(Rect2D<f32>(at.x, at.y, m_Size.x, m_Size.y), kBackground);
    f32 w = m_Size.x, h = m_Size.y;
    if (w > m_ImageSize.x * m_fScale) w = m_ImageSize.x * m_fScale;
    if (h > m_ImageSize.y * m_fScale) h = m_ImageSize.y * m_fScale;
    renderer->FillRect(Rect2D<f32>(at.x, at.y, w, h), kUnderPicture);
    if (m_pBatch) m_pBatch->Render();
    cDialogBase* window = GetWindow();
    Engine::ILineDrawer* drawer = window ? window->GetLineDrawer() : nullptr;
    if (!drawer) return;
    const Rect2D<s32> clip(Trunc(at.x), Trunc(at.y), Trunc(m_Size.x), Trunc(m_Size.y));
    renderer->SetClipRect(&clip);
    drawer->Render();
    renderer->SetClipRect(nullptr);
}

// ---- the chip ----

cDlgChip::cDlgChip(CSceneBase* owner, s32 id)
    : cDlgImage(owner, id),
      m_nPicked(0),
      m_nHoverX(0),
      m_nHoverY(0),
      m_nHoverW(kCellSize),
      m_nHoverH(kCellSize),
      m_nCellSize(kCellSize) {
    m_Type = kDlgTypeChip;
    BindRegion(0, &m_nHoverX, &m_nHoverY, &m_nHoverW, &m_nHoverH);
}

cDlgChip::~cDlgChip() = default;

// A suspended chip does nothing at all. The cursor's cell is found by the pixel distance from the
// widget's corner (zoom and offset play no part); a press picks that highlighted cell. The state
// word used is the one the last update left: it is refreshed by the image update that follows.
s32 cDlgChip::Update() {
    if (m_bSuspend) return m_bOpen;
    m_nHoverW = m_nHoverH = m_nCellSize;
    Engine::IMouseInput* mouse = GetMouse();
    if (!mouse) return m_bOpen;
    const cPointF at = GetAbsolutePos();
    if (m_Flags & kDlgHover) FollowCursor(mouse, at.x, at.y);
    const s32 open = cDlgImage::Update();
    BuildVisibleRects(at.x, at.y);
    BuildChipQuads(at.x, at.y);
    BuildFrames(at.x, at.y);
    return open;
}

void cDlgChip::FollowCursor(Engine::IMouseInput* mouse, f32 ax, f32 ay) {
    const s32 mx = Trunc(f32(mouse->GetX()) - ax), my = Trunc(f32(mouse->GetY()) - ay);
    auto cell = [this](s32 v) {
        v = (v / m_nCellSize) * m_nCellSize;
        if (v >= kSheetSize) v = kSheetSize - m_nCellSize;
        return v < 0 ? 0 : v;
    };
    m_nHoverX = cell(mx);
    m_nHoverY = cell(my);
    if (m_Flags & kDlgLeftPressed) {
        m_nPicked = m_nHoverX / m_nCellSize + (m_nHoverY / m_nCellSize) * kCellsPerRow;
        NotifyMouseEvent(GetWindow(), kDlgCodeChipPick, m_nPicked, 0);
    }
}

void cDlgChip::BuildChipQuads(f32 ax, f32 ay) {
    if (!m_pBatch) return;
    const s32 column = m_nPicked % kCellsPerRow, row = m_nPicked / kCellsPerRow;
    const f32 cell = f32(m_nCellSize);
    const Rect2D<f32> chipSrc(f32(column) * cell, f32(row) * cell, cell, cell);
    const Rect2D<f32> chipDst(ax + m_Size.x - kPickedInset, ay - kPickedRise, cell, cell);
    m_pBatch->Begin();
    m_pBatch->AddQuad(m_DstRect, m_SrcRect, kWhite);
    m_pBatch->AddQuad(chipDst, chipSrc, kWhite);
    m_pBatch->End();
}

// Black, white and black frames one pixel apart around the picked cell and the hovered one.
void cDlgChip::BuildFrames(f32 ax, f32 ay) {
    cDialogBase* window = GetWindow();
    Engine::ILineDrawer* drawer = window ? window->GetLineDrawer() : nullptr;
    if (!drawer) return;
    const cPointF origin = TexelOrigin(ax, ay);
    const cPointI cells[2] = {cPointI((m_nPicked % kCellsPerRow) * m_nCellSize, (m_nPicked / kCellsPerRow) * m_nCellSize),
                              cPointI(m_nHoverX, m_nHoverY)};
    drawer->Begin();
    for (s32 ring = 0; ring < 3; ++ring) {
        const cArgbColor color = ring == 1 ? kWhite : kDlgImageBlack;
        for (const cPointI& cell : cells) {
            const f32 x0 = origin.x + f32(cell.x) * m_fScale + f32(ring) + 1.0f;
            const f32 y0 = origin.y + f32(cell.y) * m_fScale + f32(ring) + 1.0f;
            const f32 size = f32(m_nCellSize) * m_fScale - 2.0f * f32(ring) - 1.0f;
            AddFrame(drawer, x0, y0, size, size, color);
        }
    }
    drawer->End();
}

void cDlgChip::Draw() { cDlgImage::Draw(); }
