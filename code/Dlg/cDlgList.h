#pragma once
// The list box of the dialogs: up to 16 visible rows of item texts with a scroll column on the
// right (up arrow, track, thumb, down arrow). It scrolls with the arrows, the track, the thumb
// and the wheel, selects an item by a row click, and tells its window about clicks, double
// clicks and selection changes. Every part is a push button of a special type that reports to
// the list; the list lays them out, keeps the scroll and selection, and fills the rows' captions
// from a borrowed item array (48-byte texts) or string table.
#include "Dlg/cDialogBase.h"

class cDlgBtn;

class cDlgList : public cDialogBase {
public:
    enum : s32 {
        kMaxRows = 16,
        kItemSize = 48,
        // Part ids, local to the list: the rows follow from kFirstRowId.
        kThumbId = 0,
        kUpArrowId = 1,
        kDownArrowId = 2,
        kTrackId = 3,
        kFirstRowId = 4,
        // In a string table, the offset of string i stands at byte 2048 + 4 × i.
        kTableOffsets = 2048,
    };
    // Width of the scroll column, and height of each arrow.
    static constexpr f32 kScrollWidth = 24.0f;

    // Rows beyond 16 are not built; a negative count builds none.
    cDlgList(CSceneBase* owner, s32 id, s32 itemCount, s32 rows);
    ~cDlgList() override;

    void OnNotify(s32 id, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override;
    s32 Update() override;
    void Draw() override;
    void SetItemTable(s32 id, const void* table) override;
    void SetItemArray(s32 id, const char (*items)[48]) override;
    void RefreshItems(s32 id) override;
    void UpdateSelectionMarks(s32 id) override;
    void SetItemCount(s32 id, s32 count) override;
    // At most the rows built at construction.
    void SetRowCount(s32 id, s32 rows) override;
    void SetSelection(s32 id, s32 index) override;
    s32 GetSelection(s32 id) override;
    cDialogBase* GetRowButton(s32 id, s32 row) override;
    void SetRect(f32 x, f32 y, f32 w, f32 h) override;

    // String i of a string table.
    static const char* GetTableString(const void* table, s32 index);

    s32 GetTop() const { return m_nTop; }
    s32 GetItemCount() const { return m_nItemCount; }
    s32 GetVisibleRows() const { return m_nRows; }
    f32 GetRowHeight() const { return m_fRowHeight; }
    cDlgBtn* GetThumb() const { return m_pThumb; }
    cDlgBtn* GetTrack() const { return m_pTrack; }
    cDlgBtn* GetUpArrow() const { return m_pUp; }
    cDlgBtn* GetDownArrow() const { return m_pDown; }

private:
    cDlgBtn* MakePart(s32 id, s32 type, s32 order);
    void LayOutParts();
    void PlaceThumb();
    // Track pixels per item; 0 when the track or the item count leaves nothing to divide.
    f32 TrackUnit() const;
    void Clamp();
    void OnThumb(s32 code);
    void OnTrack();
    void OnRow(s32 row, s32 code);
    void NotifyWindow(s32 code, s32 p1, s32 p2, bool mouseEvent);

    s32 m_nSelection;
    s32 m_nTop;
    s32 m_nItemCount;
    s32 m_nRows;
    f32 m_fDragStartY;
    s32 m_nDragStartTop;
    f32 m_fRowHeight;
    cDlgBtn* m_pThumb;
    cDlgBtn* m_pTrack;
    cDlgBtn* m_pUp;
    cDlgBtn* m_pDown;
    cDlgBtn* m_pRow[kMaxRows];
    const char* m_pItems;
    const void* m_pTable;
    s32 m_nRowsBuilt;
};
