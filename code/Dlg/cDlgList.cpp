#include "Dlg/cDlgList.h"

#include <algorithm>
#include <cstring>

#include "Dlg/cDlgBtn.h"
#include "Scene/SceneBase.h"

namespace {

// The track lies between the two arrows; it and the thumb are one pixel narrower than them.
constexpr f32 kArrowSize = 24.0f;
constexpr f32 kTrackWidth = 23.0f;
constexpr f32 kArrowsHeight = 48.0f;
// One wheel notch (120) scrolls two items.
constexpr s32 kWheelPerItem = 60;

}  // namespace

cDlgList::cDlgList(CSceneBase* owner, s32 id, s32 itemCount, s32 rows)
    : cDialogBase(id, owner),
      m_nSelection(0),
      m_nTop(0),
      m_nItemCount(itemCount),
      m_nRows(std::clamp(rows, 0, s32(kMaxRows))),
      m_fDragStartY(0.0f),
      m_nDragStartTop(0),
      m_fRowHeight(0.0f),
      m_pThumb(nullptr),
      m_pTrack(nullptr),
      m_pUp(nullptr),
      m_pDown(nullptr),
      m_pRow{},
      m_pItems(nullptr),
      m_pTable(nullptr),
      m_nRowsBuilt(m_nRows) {
    m_Type = kDlgTypeList;
    m_bRedraw = 1;
    MakeDlgColor(m_Color[kDlgColorNormal], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorHover], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorPressed], 255, 255, 255, 255);
    MakeDlgColor(m_Color[kDlgColorSelected], 255, 192, 32, 255);
    m_pThumb = MakePart(kThumbId, kDlgTypeListThumb, 2);
    m_pUp = MakePart(kUpArrowId, kDlgTypeListArrow, 4);
    m_pDown = MakePart(kDownArrowId, kDlgTypeListArrow, 5);
    m_pTrack = MakePart(kTrackId, kDlgTypeListTrack, 3);
    m_pTrack->SetNormalColor(cArgbColor(232, 232, 232, 255));
    m_pTrack->SetHoverColor(cArgbColor(232, 248, 255, 255));
    m_pTrack->SetPressedColor(cArgbColor(232, 248, 255, 255));
    for (s32 i = 0; i < m_nRowsBuilt; ++i) {
        m_pRow[i] = MakePart(kFirstRowId + i, kDlgTypeListRow, 0);
    }
    // Laid out on the rectangle the base gave; the owner's SetRect places the list for real.
    LayOutParts();
    for (cDlgBtn* part : {m_pTrack, m_pThumb, m_pUp, m_pDown}) AddChild(part, false);
    for (s32 i = 0; i < m_nRowsBuilt; ++i) AddChild(m_pRow[i], false);
}

// The parts live in the child list, which releases them; the list keeps a reference of its own
// to each, so a part that closes and leaves the child list never leaves a dangling pointer here.
cDlgList::~cDlgList() {
    for (cDlgBtn*& part : m_pRow) {
        if (part) part->Release();
        part = nullptr;
    }
    for (cDlgBtn** part : {&m_pThumb, &m_pUp, &m_pDown, &m_pTrack}) {
        (*part)->Release();
        *part = nullptr;
    }
}

cDlgBtn* cDlgList::MakePart(s32 id, s32 type, s32 order) {
    cDlgBtn* part = new cDlgBtn(m_pOwner, id);
    part->SetType(type);
    part->SetOrder(order);
    part->AddRef();
    return part;
}

// ---- layout ----

void cDlgList::SetRect(f32 x, f32 y, f32 w, f32 h) {
    cDialogBase::SetRect(x, y, w, h);
    PlaceThumb();
    LayOutParts();
}

void cDlgList::LayOutParts() {
    const f32 x = m_Pos.x, y = m_Pos.y, w = m_Size.x, h = m_Size.y;
    const f32 column = x + w - kScrollWidth;
    m_pTrack->SetRect(column, y + kArrowSize, kTrackWidth, h - kArrowsHeight);
    m_pUp->SetRect(column, y, kArrowSize, kArrowSize);
    m_pDown->SetRect(column, y + h - kArrowSize, kArrowSize, kArrowSize);
    m_fRowHeight = m_nRows > 0 ? h / f32(m_nRows) : 0.0f;
    for (s32 i = 0; i < m_nRows; ++i) {
        if (m_pRow[i]) m_pRow[i]->SetRect(x, y + f32(i) * m_fRowHeight, w - kScrollWidth, m_fRowHeight);
    }
}

f32 cDlgList::TrackUnit() const {
    const f32 track = m_Size.y - kArrowsHeight;
    return m_nItemCount > 0 && track > 0.0f ? track / f32(m_nItemCount) : 0.0f;
}

// The thumb's length and place stand for the visible rows and the top within the items; with
// nothing to divide (no items, no track) it fills the track.
void cDlgList::PlaceThumb() {
    if (!m_pThumb) return;
    const f32 column = m_Pos.x + m_Size.x - kScrollWidth;
    const f32 trackTop = m_Pos.y + kArrowSize;
    const f32 unit = TrackUnit();
    if (unit <= 0.0f) {
        m_pThumb->SetRect(column, trackTop, kTrackWidth, m_Size.y - kArrowsHeight);
        return;
    }
    const s32 length = s32(f32(m_nRows) * unit);
    const s32 offset = s32(f32(m_nTop) * unit);
    m_pThumb->SetRect(column, trackTop + f32(offset), kTrackWidth, f32(length));
}

// The last item stops in the last row; the top never goes below the first item.
void cDlgList::Clamp() {
    if (m_nTop < 0) m_nTop = 0;
    if (m_nTop > m_nItemCount - m_nRows) m_nTop = m_nItemCount - m_nRows;
    if (m_nTop < 0) m_nTop = 0;
}

// ---- frame ----

s32 cDlgList::Update() {
    if (m_bSuspend) return m_bOpen;
    cDialogBase::Update();
    if (m_Flags & (kDlgHover | kDlgLeftPressed)) {
        m_bRedraw = 1;
        Engine::IMouseInput* mouse = GetMouse();
        if (mouse && mouse->GetWheel() != 0) OnNotify(-1, mouse->GetWheel(), 0, 0, 0.0f, 0.0f);
    }
    UpdateSelectionMarks(m_Id);
    return m_bOpen;
}

void cDlgList::Draw() {
    if (m_bSuspend) return;
    if (Engine::IRenderer* renderer = GetOwnerRenderer()) renderer->SetBlendMode(1);
    if (m_bRedraw) {
        m_bRedraw = 0;
        for (cDlgBtn* part : {m_pTrack, m_pThumb, m_pUp, m_pDown}) part->RequestRedraw();
        for (s32 i = 0; i < m_nRows; ++i) {
            if (m_pRow[i]) m_pRow[i]->RequestRedraw();
        }
    }
    cDialogBase::Draw();
}

// ---- notifications of the parts ----

void cDlgList::OnNotify(s32 id, s32 code, s32, s32, f32, f32) {
    const s32 oldTop = m_nTop;
    const s32 oldSelection = m_nSelection;
    if (id == kThumbId || (id == kTrackId && code == kDlgCodeTrack)) {
        if (!GetMouse()) return;
        if (id == kThumbId) {
            OnThumb(code);
        } else {
            OnTrack();
        }
    } else if (id == kUpArrowId) {
        if (code == kDlgCodeClick && m_nTop > 0) --m_nTop;
    } else if (id == kDownArrowId) {
        if (code == kDlgCodeClick && m_nTop + m_nRows < m_nItemCount) ++m_nTop;
    } else if (id >= kFirstRowId && id < kFirstRowId + m_nRows) {
        OnRow(id - kFirstRowId, code);
    } else if (id < 0) {
        m_nTop -= code / kWheelPerItem;
        Clamp();
    }
    PlaceThumb();
    if (m_nTop != oldTop) RefreshItems(m_Id);
    if (m_nSelection != oldSelection) {
        if (cDialogBase* window = GetWindow()) window->SetFlagsDeep(kDlgSelected, false);
        NotifyWindow(kDlgCodeSelection, m_nSelection, oldSelection, true);
    }
}

// A drag scrolls by whole items of track length, measured from where it began.
void cDlgList::OnThumb(s32 code) {
    const f32 y = f32(GetMouse()->GetY());
    if (code == kDlgCodeClick) {
        m_fDragStartY = y;
        m_nDragStartTop = m_nTop;
    } else if (code == kDlgCodeThumbDrag) {
        const f32 unit = TrackUnit();
        if (unit <= 0.0f) return;
        m_nTop = m_nDragStartTop + s32((y - m_fDragStartY) / unit);
        Clamp();
    }
}

// A press on the track above the thumb pages up, below it pages down.
void cDlgList::OnTrack() {
    const f32 y = f32(GetMouse()->GetY());
    cDialogBase* window = GetWindow();
    const f32 thumbTop = (window ? window->GetPos().y : 0.0f) + m_pThumb->GetPos().y;
    if (y < thumbTop) m_nTop -= m_nRows;
    if (y > thumbTop + m_pThumb->GetSize().y) m_nTop += m_nRows;
    Clamp();
}

// A row without an item takes no click.
void cDlgList::OnRow(s32 row, s32 code) {
    const s32 item = m_nTop + row;
    if (item < 0 || item >= m_nItemCount) return;
    m_nSelection = item;
    if (cDialogBase* window = GetWindow()) window->SetFlagsDeep(kDlgSelected, false);
    UpdateSelectionMarks(m_Id);
    if (code == kDlgCodeClick) {
        NotifyWindow(kDlgCodeFocus, s32(kDlgFocused), 0, false);
        NotifyWindow(kDlgCodeRowClick, m_nSelection, 0, true);
    } else if (code == kDlgCodeDoubleClick) {
        NotifyWindow(kDlgCodeRowDoubleClick, m_nSelection, 0, true);
        RefreshItems(m_Id);
    }
}

void cDlgList::NotifyWindow(s32 code, s32 p1, s32 p2, bool mouseEvent) {
    cDialogBase* window = GetWindow();
    if (!window) return;
    if (mouseEvent) window->SetFlags(kDlgMouseTaken, true);
    window->OnNotify(m_Id, code, p1, p2, 0.0f, 0.0f);
}

// ---- items ----

void cDlgList::SetItemTable(s32 id, const void* table) {
    m_pItems = nullptr;
    m_pTable = table;
    RefreshItems(id);
}

void cDlgList::SetItemArray(s32 id, const char (*items)[48]) {
    m_pTable = nullptr;
    m_pItems = items ? items[0] : nullptr;
    RefreshItems(id);
}

const char* cDlgList::GetTableString(const void* table, s32 index) {
    const u8* block = static_cast<const u8*>(table);
    u32 offset = 0;
    std::memcpy(&offset, block + kTableOffsets + 4 * size_t(index), sizeof offset);
    return reinterpret_cast<const char*>(block + offset);
}

// Rows whose item is out of range keep their caption.
void cDlgList::RefreshItems(s32) {
    if (!m_pItems && !m_pTable) return;
    for (s32 i = 0; i < m_nRows; ++i) {
        const s32 item = m_nTop + i;
        if (!m_pRow[i] || item < 0 || item >= m_nItemCount) continue;
        const char* text = m_pItems ? m_pItems + size_t(kItemSize) * size_t(item) : GetTableString(m_pTable, item);
        m_pRow[i]->SetText(i, text);
    }
}

void cDlgList::UpdateSelectionMarks(s32) {
    for (s32 i = 0; i < m_nRows; ++i) {
        if (m_pRow[i]) m_pRow[i]->SetFlags(kDlgSelected, m_nSelection == m_nTop + i);
    }
}

void cDlgList::SetItemCount(s32, s32 count) {
    m_nItemCount = count;
    if (count < m_nRows) m_nRows = std::max(count, 0);
}

void cDlgList::SetRowCount(s32, s32 rows) { m_nRows = std::clamp(rows, 0, m_nRowsBuilt); }

void cDlgList::SetSelection(s32 id, s32 index) {
    m_nSelection = index;
    UpdateSelectionMarks(id);
}

s32 cDlgList::GetSelection(s32) { return m_nSelection; }

cDialogBase* cDlgList::GetRowButton(s32, s32 row) { return row >= 0 && row < kMaxRows ? m_pRow[row] : nullptr; }
