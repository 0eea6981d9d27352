// The list box: layout of its parts, scrolling by arrows, track, thumb and wheel, row clicks
// and selection, and the row captions from an item array or a string table.
#include <cstdio>
#include <cstring>

#include "DialogFixture.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"

namespace {

// A window at (100, 100) holds the list in entry 1 (id 2) at (10, 30, 224, 208): 40 items in 8
// rows of 26 pixels; the track is 160 pixels long, 4 a item, so the thumb is 32 long.
constexpr s32 kItems = 40;
constexpr s32 kRows = 8;
// The list's right edge is at screen x 334 and the column is 24 wide, so 322 is its middle.
constexpr s32 kColumnX = 100 + 10 + 224 - 12;  // the middle of the scroll column on the screen
constexpr s32 kUpY = 100 + 30 + 12;
constexpr s32 kDownY = 100 + 30 + 208 - 12;
// Screen y 154, just below the 24-pixel up arrow; the tests add offsets along the track to it.
constexpr s32 kTrackTop = 100 + 30 + 24;
constexpr s32 kRowX = 100 + 10 + 50;

// The middle of a row on the screen: row 2 gives 130 + 52 + 13 = 195.
s32 RowY(s32 row) { return 100 + 30 + 26 * row + 13; }

// The tests reach the list either through the window by its entry number 1 or directly through
// m_pList; the notices in the owner's log carry its id, 2.
class DialogListTest : public DialogTest {
protected:
    DialogListTest() {
        for (s32 i = 0; i < kItems; ++i) std::snprintf(m_Items[i], sizeof m_Items[i], "Item %02d", i);
    }

    cDlgList* WindowWithList(s32 items = kItems, s32 rows = kRows, f32 height = 208) {
        MakeWindow(0, 300, 300);
        m_pList = new cDlgList(m_pOwner, 2, items, rows);
        m_pList->SetRect(10, 30, 224, height);
        m_pWindow->AddControl(1, m_pList);
        // This has to follow AddControl: the window forwards by entry number, and a call to an
        // entry without a control does nothing.
        m_pWindow->SetItemArray(1, m_Items);
        return m_pList;
    }

    // A click far enough from the last one not to make a double click.
    void SlowClick(s32 x, s32 y) { Run(Stay(700, 500, false, 32) + Click(x, y)); }

    // Reads the visible rows only, so the length of the result follows SetItemCount and
    // SetRowCount.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (s32 i = 0; i < m_pList->GetVisibleRows(); ++i) out.push_back(m_pList->GetRowButton(0, i)->GetText(0));
        return out;
    }

    char m_Items[kItems][48];
    cDlgList* m_pList = nullptr;
};

TEST_F(DialogListTest, ThePartsAreLaidOutInTheScrollColumnAndTheRowsBesideIt) {
    WindowWithList();
    EXPECT_EQ(m_pList->GetType(), kDlgTypeList);
    // Positions are relative to the window, so the 100 of the screen constants is absent. The
    // column starts at 10 + 224 - 24 = 210, the down arrow at 30 + 208 - 24 = 214, and row 7 at 30
    // + 7 * 26 = 212. Row ids start at 4, after the thumb's 0, the arrows' 1 and 2 and the track's
    // 3.
    const struct {
        cDialogBase* part;
        s32 id, type, order;
        Rect2D<f32> rect;
    } parts[] = {
        {m_pList->GetUpArrow(), 1, kDlgTypeListArrow, 4, {210, 30, 24, 24}},
        {m_pList->GetDownArrow(), 2, kDlgTypeListArrow, 5, {210, 214, 24, 24}},
        {m_pList->GetTrack(), 3, kDlgTypeListTrack, 3, {210, 54, 23, 160}},
        {m_pList->GetThumb(), 0, kDlgTypeListThumb, 2, {210, 54, 23, 32}},
        {m_pList->GetRowButton(0, 0), 4, kDlgTypeListRow, 0, {10, 30, 200, 26}},
        {m_pList->GetRowButton(0, 7), 11, kDlgTypeListRow, 0, {10, 212, 200, 26}},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(p.part->GetId(), p.id);
        EXPECT_EQ(p.part->GetType(), p.type) << p.id;
        EXPECT_EQ(p.part->GetOrder(), p.order) << p.id;
        EXPECT_EQ(Rect2D<f32>(p.part->GetPos().x, p.part->GetPos().y, p.part->GetSize().x, p.part->GetSize().y),
                  p.rect)
            << p.id;
    }
    // The child list is sorted neither by id nor by the order value: the track (id 3, order 3)
    // stands before the thumb (id 0, order 2).
    EXPECT_EQ(m_pList->GetChild(), m_pList->GetTrack()) << "track, thumb, arrows, then the rows";
    EXPECT_EQ(m_pList->GetTrack()->GetColor(kDlgColorNormal), cArgbColor(232, 232, 232, 255));
    EXPECT_EQ(m_pList->GetColor(kDlgColorSelected), cArgbColor(255, 192, 32, 255));
    EXPECT_EQ(m_pList->GetRowButton(0, 8), nullptr);
    EXPECT_EQ(m_pList->GetRowButton(0, -1), nullptr);
    EXPECT_EQ(Captions().front(), "Item 00");
    EXPECT_EQ(Captions().back(), "Item 07");
}

TEST_F(DialogListTest, ArrowsScrollOneItemAndStopAtBothEnds) {
    WindowWithList();
    Run(Click(kColumnX, kUpY));
    EXPECT_EQ(m_pList->GetTop(), 0);
    // The largest top is 40 - 8 = 32, so the last three of the 35 clicks must change nothing.
    for (int i = 0; i < 35; ++i) Run(Click(kColumnX, kDownY));
    EXPECT_EQ(m_pList->GetTop(), kItems - kRows) << "the last item stops in the last row";
    EXPECT_EQ(Captions().back(), "Item 39");
    Run(Click(kColumnX, kUpY));
    EXPECT_EQ(m_pList->GetTop(), 31);
    EXPECT_TRUE(m_pOwner->log.empty()) << "the parts report to the list only";
    // Each item is 4 pixels of track. At the largest top, 32, the thumb would start at 54 + 128 =
    // 182 and end at 214, exactly where the down arrow begins.
    EXPECT_EQ(m_pList->GetThumb()->GetPos().y, 54 + 31 * 4);
}

TEST_F(DialogListTest, TheTrackPagesByTheVisibleRowsClampedAtBothEnds) {
    WindowWithList();
    // A page is the 8 visible rows, and a fifth page from 32 would pass the last possible top.
    const s32 expected[] = {8, 16, 24, 32, 32};
    for (s32 top : expected) {
        SlowClick(kColumnX, kTrackTop + 155);
        EXPECT_EQ(m_pList->GetTop(), top);
    }
    SlowClick(kColumnX, kTrackTop + 5);
    EXPECT_EQ(m_pList->GetTop(), 24);
    // From 24 three clicks reach 0; the fourth checks that the top stays there.
    for (int i = 0; i < 4; ++i) SlowClick(kColumnX, kTrackTop + 5);
    EXPECT_EQ(m_pList->GetTop(), 0);
}

TEST_F(DialogListTest, ADraggedThumbScrollsByWholeItemsOfTrackFromWhereTheDragBegan) {
    WindowWithList();
    // Pressed and held on the thumb, then moved, also off it.
    Frame({kColumnX, kTrackTop + 6, true});
    Frame({kColumnX, kTrackTop + 6, true});
    // The top is the top at the press plus dy / 4 with the fraction dropped, then clamped to 0 ..
    // 32: 10 gives 2, 7 gives 1, and 400 gives 100, cut to 32. Each dy counts from the press, not
    // from the row before, which is why 3 after 10 goes back to 0.
    const struct {
        s32 dy, top;
    } rows[] = {{10, 2}, {3, 0}, {-3, 0}, {100, 25}, {400, 32}, {-50, 0}, {7, 1}};
    for (const auto& row : rows) {
        // 40 pixels to the right puts the cursor at x 362, past the column's edge at 334; only the
        // vertical movement may count.
        Frame({kColumnX + 40, kTrackTop + 6 + row.dy, true});
        EXPECT_EQ(m_pList->GetTop(), row.top) << "moved " << row.dy << " (off the thumb too)";
    }
    // Offset 106 is 100 pixels below the press and would give a top of 25 if the drag were still
    // on.
    Frame({kColumnX, kTrackTop + 106, false});
    Frame({kColumnX, kTrackTop + 106, false});
    EXPECT_EQ(m_pList->GetTop(), 1) << "the release ends the drag";
}

TEST_F(DialogListTest, TheWheelScrollsTwoItemsANotchTowardTheFirstForPositiveValues) {
    WindowWithList();
    // Starting from 10 leaves room on both sides, so the clamp at the ends can't hide a wrong step
    // below.
    for (int i = 0; i < 5; ++i) Frame({kRowX, RowY(2), false, -120});
    EXPECT_EQ(m_pList->GetTop(), 10);
    // One item takes 60 units of wheel, and a smaller rest is dropped: 59 moves nothing, 60 moves
    // one, -240 moves four. Each row starts from the top the row before it left.
    const struct {
        s32 wheel, top;
    } rows[] = {{120, 8}, {59, 8}, {-59, 8}, {60, 7}, {-120, 9}, {-240, 13}};
    for (const auto& row : rows) {
        Frame({kRowX, RowY(2), false, row.wheel});
        EXPECT_EQ(m_pList->GetTop(), row.top) << row.wheel;
    }
    Frame({700, 500, false, 120});
    EXPECT_EQ(m_pList->GetTop(), 13) << "only over the list";
    EXPECT_EQ(Captions().front(), "Item 13");
}

TEST_F(DialogListTest, ARowClickReportsFocusClickAndTheChangedSelection) {
    WindowWithList();
    SlowClick(kRowX, RowY(3));
    // The last two numbers of a selection notice are the new and the old item; the old one is 0
    // here because a new list has item 0 selected.
    const std::vector<Notice> first = {{77, 2, kDlgCodeFocus, s32(kDlgFocused), 0},
                                       {77, 2, kDlgCodeRowClick, 3, 0},
                                       {77, 2, kDlgCodeSelection, 3, 0}};
    EXPECT_EQ(m_pOwner->log, first);
    EXPECT_EQ(m_pList->GetSelection(0), 3);
    m_pOwner->log.clear();
    SlowClick(kRowX, RowY(3));
    // Focus and row click are reported again although the list already has the focus and the row
    // is already selected.
    EXPECT_EQ(m_pOwner->log, std::vector<Notice>(first.begin(), first.begin() + 2)) << "the same row: no 8";
    m_pOwner->log.clear();
    Frame({kRowX, RowY(5), true});
    Frame({kRowX, RowY(5), false});
    EXPECT_EQ(m_pOwner->log.back(), (Notice{77, 2, kDlgCodeSelection, 5, 3}));
}

TEST_F(DialogListTest, ADoubleClickOnARowReports7AndNo6InThatFrame) {
    WindowWithList();
    SlowClick(kRowX, RowY(1));
    m_pOwner->log.clear();
    // This press comes right after the first click, without the pause of SlowClick, and so counts
    // as its double click. The notice is sent on the press, before the release.
    Frame({kRowX, RowY(1), true});
    EXPECT_EQ(m_pOwner->log, std::vector<Notice>({{77, 2, kDlgCodeRowDoubleClick, 1, 0}}));
    Frame({kRowX, RowY(1), false});
    EXPECT_EQ(m_pOwner->log.size(), 3u) << "the release still clicks: 13 and 6";
}

TEST_F(DialogListTest, TheSelectionMarkFollowsTheSelectedItemThroughScrolling) {
    WindowWithList();
    m_pWindow->SetSelection(1, 3);
    // Collects all flagged rows, so a mark left behind on an old row fails the comparison as well
    // as a missing one.
    auto marked = [&] {
        std::vector<s32> rows;
        for (s32 i = 0; i < kRows; ++i) {
            if (m_pList->GetRowButton(0, i)->GetFlags() & kDlgSelected) rows.push_back(i);
        }
        return rows;
    };
    EXPECT_EQ(marked(), std::vector<s32>({3}));
    // The marked row is the selected item minus the top: 3 - 1 = 2.
    Run(Click(kColumnX, kDownY));
    EXPECT_EQ(marked(), std::vector<s32>({2}));
    // Moves the cursor off the list, so that the row fades to the selected color and not to a
    // hover color.
    Frame({700, 500});
    EXPECT_EQ(m_pList->GetRowButton(0, 2)->GetFade().PackTarget(), cArgbColor(255, 192, 32, 255));
    Frame({250, 380, true});
    EXPECT_TRUE(marked().empty()) << "a press on the background clears the marks";
    Frame({250, 380, false});
    EXPECT_EQ(marked(), std::vector<s32>({2})) << "and the list marks its row again";
    // Item 100 is stored as given, but with the top at 1 it would be row 99, so no row is marked.
    m_pWindow->SetSelection(1, 100);
    EXPECT_EQ(m_pWindow->GetSelection(1), 100) << "not range-checked";
    EXPECT_TRUE(marked().empty());
}

TEST_F(DialogListTest, RowCaptionsComeFromAStringTableAndOutOfRangeRowsKeepTheirs) {
    WindowWithList(10, 4);
    // The table holds one 4-byte offset per item from kTableOffsets on, each counted from the
    // start of the table, and then the texts with their terminating zeros. The ten texts take 69
    // of the 200 bytes.
    std::vector<u8> table(cDlgList::kTableOffsets + 4 * 10 + 200, 0);
    size_t at = cDlgList::kTableOffsets + 4 * 10;
    for (u32 i = 0; i < 10; ++i) {
        const std::string text = "Row " + std::to_string(i * 11);
        std::memcpy(&table[cDlgList::kTableOffsets + 4 * i], &at, 4);
        std::memcpy(&table[at], text.c_str(), text.size() + 1);
        at += text.size() + 1;
    }
    m_pWindow->SetItemTable(1, table.data());
    EXPECT_EQ(Captions(), std::vector<std::string>({"Row 0", "Row 11", "Row 22", "Row 33"}));
    m_pWindow->SetItemCount(1, 2);
    EXPECT_EQ(m_pList->GetVisibleRows(), 2) << "fewer items than rows shrinks the rows";
    // The row count may exceed the item count again. Rows 2 and 3 now have no item, so
    // RefreshItems rewrites only the first two and leaves "Row 22" and "kept" standing.
    m_pWindow->SetRowCount(1, 4);
    m_pList->GetRowButton(0, 3)->SetText(0, "kept");
    m_pWindow->RefreshItems(1);
    EXPECT_EQ(Captions(), std::vector<std::string>({"Row 0", "Row 11", "Row 22", "kept"}));
}

TEST_F(DialogListTest, AHoveredListRepaintsAllItsPartsAndSetUseFontTurnsTheRowsOn) {
    WindowWithList();
    // Lets the repaints due from the setup run out, so that the prints counted below come from the
    // hover.
    Settle();
    Frame({kRowX, RowY(0)});
    const std::vector<Engine::DrawCall> prints = CallsOf(DrawFrame(), Engine::DrawOp::PrintText);
    EXPECT_EQ(prints.size(), size_t(kRows + 4)) << "rows, track, thumb and both arrows";
    // The rows change to the main font even though false is passed; the track, thumb and arrows
    // add no such text, hence exactly 8.
    m_pWindow->SetUseFont(1, false);
    Frame({kRowX, RowY(0)});
    const std::vector<Engine::DrawCall> texts = CallsOf(DrawFrame(), Engine::DrawOp::Text);
    ASSERT_EQ(texts.size(), size_t(kRows));
    EXPECT_EQ(texts[0].text, "Item 00");
}

}  // namespace
