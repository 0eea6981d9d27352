#pragma once
// The picture widgets of the dialogs. The image shows a texture at a zoom of 1, 2, 4 or 8 screen
// pixels a texel, scrolled by an offset: the wheel zooms, a right drag pans, a left drag marks a
// region of the texture (or moves the marked one), a drag beyond an edge scrolls, and the region
// is shown again at 1:1 to the right of the widget. The region lives in four ints the owner binds
// (BindRegion), so the owner always reads it there.
//
// The image chip is an image of a sheet of 32 × 32 cells, 16 to a row: the cell under the cursor
// is highlighted, a press picks it and reports its index, and the picked cell is shown at 1:1
// above the widget's top right corner.
//
// Frames around the region and the cells are drawn only with a window that hands out a line
// drawer; the window of this toolkit hands out none.
#include "Dlg/cDialogBase.h"

class cDlgImage : public cDialogBase {
public:
    static constexpr f32 kMinScale = 1.0f;
    static constexpr f32 kMaxScale = 8.0f;

    cDlgImage(CSceneBase* owner, s32 id);
    // Releases the sprite batch; the texture is the owner's.
    ~cDlgImage() override;

    s32 Update() override;
    void Draw() override;
    // A new texture or size makes a new sprite batch; the same again changes nothing.
    void SetImage(s32 id, Engine::ITexture* texture, f32 width, f32 height) override;
    // Kept within 1 .. 8.
    void SetScale(s32 id, f32 scale) override;
    // Null leaves a part unbound: it reads 0 and takes no writes.
    void BindRegion(s32 id, s32* x, s32* y, s32* w, s32* h) override;

    // The region in texels, kept inside the image.
    s32 GetRegionX();
    s32 GetRegionY();
    s32 GetRegionW();
    s32 GetRegionH();
    void SetRegionX(s32 v);
    void SetRegionY(s32 v);
    void SetRegionW(s32 v);
    void SetRegionH(s32 v);

    f32 GetScale() const { return m_fScale; }
    cPointF& GetScrollOffset() { return m_ScrollOffset; }
    Engine::ISpriteBatch* GetBatch() const { return m_pBatch; }
    const Rect2D<f32>& GetDestRect() const { return m_DstRect; }
    const Rect2D<f32>& GetSourceRect() const { return m_SrcRect; }
    bool IsSelecting() const { return m_bSelecting != 0; }
    bool IsMoving() const { return m_bMoving != 0; }

protected:
    // The widget's screen position: its own plus its window's.
    cPointF GetAbsolutePos();
    // The visible part: steps shared by the image and the chip (size, offset limits, rectangles).
    void BuildVisibleRects(f32 ax, f32 ay);
    // Four lines around (x0, y0, fw, fh) in screen pixels.
    static void AddFrame(Engine::ILineDrawer* drawer, f32 x0, f32 y0, f32 fw, f32 fh, cArgbColor color);
    cPointF TexelOrigin(f32 ax, f32 ay) const;

    Engine::ITexture* m_pTexture;
    Engine::ISpriteBatch* m_pBatch;
    cPointF m_ImageSize;
    f32 m_fScale;
    cPointF m_ScrollOffset;
    Rect2D<f32> m_DstRect;
    Rect2D<f32> m_SrcRect;

private:
    void RebuildBatch();
    void Zoom(Engine::IMouseInput* mouse);
    void Pan(Engine::IMouseInput* mouse);
    void Press(Engine::IMouseInput* mouse, f32 ax, f32 ay);
    void Resize(Engine::IMouseInput* mouse, f32 ax, f32 ay);
    void Move(Engine::IMouseInput* mouse, f32 ax, f32 ay);
    void ScrollAtEdges(Engine::IMouseInput* mouse, f32 ax, f32 ay);
    void BuildQuads(f32 ax, f32 ay);
    void NotifyRegion(s32 code, s32 p1, s32 p2);

    u8 m_bSelecting;
    u8 m_bMoving;
    cPointI m_GrabPoint;
    s32* m_pRegionX;
    s32* m_pRegionY;
    s32* m_pRegionW;
    s32* m_pRegionH;
};

class cDlgChip : public cDlgImage {
public:
    enum : s32 {
        kCellSize = 32,
        kCellsPerRow = 16,
        kSheetSize = 512,
    };

    cDlgChip(CSceneBase* owner, s32 id);
    ~cDlgChip() override;

    s32 Update() override;
    void Draw() override;

    s32 GetPicked() const { return m_nPicked; }
    cPointI GetHoverCell() const { return cPointI(m_nHoverX, m_nHoverY); }

private:
    void FollowCursor(Engine::IMouseInput* mouse, f32 ax, f32 ay);
    void BuildChipQuads(f32 ax, f32 ay);
    void BuildFrames(f32 ax, f32 ay);

    s32 m_nPicked;
    s32 m_nHoverX;
    s32 m_nHoverY;
    s32 m_nHoverW;
    s32 m_nHoverH;
    s32 m_nCellSize;
};
