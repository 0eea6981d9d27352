// Where the toolkit does the sound thing instead of what would crash, leak or read past a
// buffer: ordered inserts, widgets released with children, the list's parts freed once,
// widgets without an owner or a window, forwarding to missing controls, cut texts, and lists
// with nothing to divide by.
#include <cstring>
#include <string>

#include "DialogFixture.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"
#include "Dlg/cDlgText.h"

namespace {

class DialogMendTest : public DialogTest {};

TEST_F(DialogMendTest, AnOrderedInsertOfALowerIdGoesInIdOrderAndCanBeDeleted) {
    cDialogBase parent(m_pOwner);
    // The ids cover an append (7), an insert in the middle (5), a new head (1) and a duplicate
    // (the second 7), which is kept beside the first.
    const s32 ids[] = {3, 7, 5, 1, 7, 9};
    cDialogBase* children[6];
    for (int i = 0; i < 6; ++i) {
        children[i] = new cDialogBase(ids[i], m_pOwner);
        parent.AddChild(children[i], true);
    }
    std::vector<s32> order;
    for (cDialogBase* c = parent.GetChild(); c; c = c->GetNext()) order.push_back(c->GetId());
    EXPECT_EQ(order, std::vector<s32>({1, 3, 5, 7, 7, 9}));
    // Id 1 arrived fourth and had to replace the parent's first-child link, not just a link
    // between siblings.
    EXPECT_EQ(parent.GetChild(), children[3]);
    children[2]->Release();  // its destructor detaches it: it is in the list its parent link names
    order.clear();
    for (cDialogBase* c = parent.GetChild(); c; c = c->GetNext()) order.push_back(c->GetId());
    EXPECT_EQ(order, std::vector<s32>({1, 3, 7, 7, 9}));
}

TEST_F(DialogMendTest, AWidgetDestroyedWithChildrenReleasesThem) {
    int destroyed = 0;
    auto* parent = new cDialogBase(1, m_pOwner);
    auto* child = new CountedWidget(m_pOwner, 2, &destroyed);
    parent->AddChild(child, false);
    // A grandchild, reached only if the release goes down through its parent. The plain top widget
    // isn't counted, so ids 2, 3 and 4 make the 3 expected.
    child->AddChild(new CountedWidget(m_pOwner, 3, &destroyed), false);
    parent->AddChild(new CountedWidget(m_pOwner, 4, &destroyed), false);
    parent->Release();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(DialogMendTest, TheListsPartsAreFreedOnceWhetherTerminatedOrNot) {
    MakeWindow(0, 300, 300);
    auto* list = new cDlgList(m_pOwner, 2, 10, 4);
    list->SetRect(10, 30, 200, 148);
    m_pWindow->AddControl(1, list);
    EXPECT_EQ(list->GetRowButton(0, 0)->GetRefCount(), 2) << "the child list's and the list's own";
    // A row closed on its own leaves the child list; the list still holds it safely.
    list->GetRowButton(0, 1)->Close();
    // Close takes effect during the updates that follow: the child list then drops its reference,
    // and the count falls from 2 to the list's own 1.
    Run(Stay(150, 150, false, 2));
    EXPECT_EQ(list->GetRowButton(0, 1)->GetRefCount(), 1);
    // The list is updated with the cursor over it and away from it, then drawn, while it still
    // holds a row that is no longer its child.
    Run(Stay(150, 150, false, 1) + Stay(700, 500, false, 1));
    DrawFrame();
    // Nothing is asserted from here on: a part freed twice would show as a crash or in a memory
    // checker.
    m_pWindow->Terminate();
    m_pWindow->Release();
    m_pWindow = nullptr;

    // Released without Terminate: the base lets go of the listed parts.
    auto* loose = new cDlgList(m_pOwner, 2, 10, 4);
    loose->Release();
}

TEST_F(DialogMendTest, WithoutAnOwnerAWidgetSkipsItsMouseAndDrawing) {
    auto* button = new cDlgBtn(nullptr, 2);
    button->SetText(0, "x");
    EXPECT_EQ(button->Update(), 1);
    button->Draw();
    EXPECT_EQ(button->GetFlags(), 0u);
    button->Release();
    auto* list = new cDlgList(nullptr, 2, 10, 4);
    list->SetRect(0, 0, 100, 100);
    // An id of -1 marks a wheel message, with the wheel distance in the place of the code.
    list->OnNotify(-1, 120, 0, 0, 0, 0);
    list->Update();
    list->Draw();
    list->Release();
    // The window lives on the stack, so it is terminated but never released.
    cDlgWnd window(nullptr, 1, cDlgWnd::kStyleCloseButton | cDlgWnd::kStyleCaption, 100, 100, "");
    EXPECT_EQ(window.Update(), 1);
    window.Draw();
    window.OnNotify(0, 1, 0, 0, 0, 0);
    window.Terminate();
}

TEST_F(DialogMendTest, WithNoWindowAboveAButtonSendsAndPaintsNothing) {
    // The holder is a plain widget of the text type, so a search upward from its children finds no
    // window to notify or paint on.
    cDialogBase holder(m_pOwner);
    holder.SetType(kDlgTypeText);
    auto* button = new cDlgBtn(m_pOwner, 2);
    button->SetRect(20, 40, 80, 24);
    button->SetText(0, "x");
    holder.AddChild(button, false);
    auto* check = new cDlgChkBtn(m_pOwner, 3);
    // The check button has the same rectangle as the button, so one click has to reach both.
    check->SetRect(20, 40, 80, 24);
    holder.AddChild(check, false);
    // No window updates the holder, so the loop does it by hand: set the mouse, run one frame of
    // the core, then update the holder. The point (50, 50) lies in (20, 40, 80, 24) only if no
    // window offset is added.
    for (const MouseStep& step : Click(50, 50)) {
        Engine::Headless::SetMouse(m_App.Core(), step.x, step.y, step.left, false, 0);
        m_App.Core()->RunFrame(1);
        holder.Update();
    }
    EXPECT_TRUE(button->GetFlags() & kDlgHover) << "hit-tested on its own position";
    // The box changes its state even though there is nobody to tell.
    EXPECT_TRUE(check->GetCheck(0));
    EXPECT_TRUE(m_pOwner->log.empty());
    Renderer()->BeginFrame();
    holder.Draw();
    Renderer()->EndFrame();
    EXPECT_TRUE(CallsOf(Engine::Headless::GetLastFrame(Renderer()), Engine::DrawOp::PrintText).empty());
}

TEST_F(DialogMendTest, ForwardingToAMissingControlDoesNothingAndAnswersNeutrally) {
    MakeWindow(0, 100, 100);
    // No control was added to this window, so all these indexes are missing ones, negative and
    // very large values included.
    for (s32 index : {-1, 0, 5, 128, 129, 100000}) {
        m_pWindow->SetText(index, "x");
        m_pWindow->SetItemTable(index, nullptr);
        m_pWindow->SetItemArray(index, nullptr);
        m_pWindow->RefreshItems(index);
        m_pWindow->UpdateSelectionMarks(index);
        m_pWindow->SetItemCount(index, 3);
        m_pWindow->SetRowCount(index, 3);
        m_pWindow->SetSelection(index, 3);
        m_pWindow->SetRangeF(index, 1, 0);
        m_pWindow->SetRange(index, 1, 0);
        m_pWindow->SetValueF(index, 1);
        m_pWindow->SetValue(index, 1);
        m_pWindow->SetBarMax(index, 1);
        m_pWindow->SetBarValue(index, 1);
        m_pWindow->SetImage(index, nullptr, 1, 1);
        m_pWindow->SetScale(index, 2);
        m_pWindow->BindRegion(index, nullptr, nullptr, nullptr, nullptr);
        m_pWindow->SetScene(index, nullptr);
        m_pWindow->SetUseFont(index, true);
        m_pWindow->SetCheck(index, true);
        // The neutral answer depends on the getter: null for pointers, -1 for selections and
        // values, 0 for the bar, false for a check. A -1 alone therefore doesn't prove that the
        // control is missing.
        EXPECT_EQ(m_pWindow->GetText(index), nullptr) << index;
        EXPECT_EQ(m_pWindow->GetSelection(index), -1);
        EXPECT_EQ(m_pWindow->GetRowButton(index, 0), nullptr);
        EXPECT_EQ(m_pWindow->GetValue(index), -1);
        EXPECT_EQ(m_pWindow->GetValueF(index), -1.0f);
        EXPECT_EQ(m_pWindow->GetIntValueRef(index), nullptr);
        EXPECT_EQ(m_pWindow->GetFloatValueRef(index), nullptr);
        EXPECT_EQ(m_pWindow->GetBarMax(index), 0);
        EXPECT_EQ(m_pWindow->GetBarValue(index), 0);
        EXPECT_FALSE(m_pWindow->GetCheck(index));
    }
    EXPECT_EQ(m_pWindow->GetLineDrawer(), nullptr);
    EXPECT_EQ(m_pWindow->GetReserved() + m_pWindow->GetReservedA() + m_pWindow->GetReservedB(), 0);
}

TEST_F(DialogMendTest, CaptionsAndTextsAreCutAtAWholeCharacter) {
    MakeWindow(0, 100, 100);
    auto* button = new cDlgBtn(m_pOwner, 2);
    auto* text = new cDlgText(m_pOwner, 3);
    m_pWindow->AddControl(1, button);
    m_pWindow->AddControl(2, text);
    const std::string kanji = "漢";  // two bytes
    // The test needs string literals in a double-byte encoding. In UTF-8 the character would take
    // three bytes, and the test stops here instead of failing on the lengths below.
    ASSERT_EQ(kanji.size(), 2u);
    // A button keeps at most 47 bytes and a text 255. If the limit falls inside a double-byte
    // character, the whole character goes: 46 letters and the kanji are 48 bytes, and the button
    // keeps 46. With 44 letters, the kanji and "b" make 47 and fit. A lone lead byte at the end of
    // a short text stays, since nothing has to be cut.
    const struct {
        const char* what;
        std::string given;
        size_t buttonKeeps, textKeeps;
    } rows[] = {
        {"47 single bytes", std::string(47, 'a'), 47, 47},
        {"48 single bytes", std::string(48, 'a'), 47, 48},
        {"a double-byte character across byte 47", std::string(46, 'a') + kanji, 46, 48},
        {"double-byte characters up to byte 46", std::string(44, 'a') + kanji + "b", 47, 47},
        {"300 bytes", std::string(300, 'b'), 47, 255},
        {"a double-byte character across byte 255", std::string(254, 'c') + kanji, 47, 254},
        {"a lead byte at the very end", std::string(10, 'd') + "\x88", 11, 11},
    };
    for (const auto& row : rows) {
        m_pWindow->SetText(1, row.given.c_str());
        m_pWindow->SetText(2, row.given.c_str());
        EXPECT_EQ(std::string(m_pWindow->GetText(1)), row.given.substr(0, row.buttonKeeps)) << row.what;
        EXPECT_EQ(std::string(m_pWindow->GetText(2)), row.given.substr(0, row.textKeeps)) << row.what;
    }
    // The window caption has the button's limit, so the kanji across byte 47 is dropped here too.
    m_pWindow->SetCaption((std::string(46, 'e') + kanji).c_str());
    EXPECT_EQ(std::string(m_pWindow->GetCaption()), std::string(46, 'e'));
}

TEST_F(DialogMendTest, ListsWithNothingToDivideByKeepStill) {
    MakeWindow(0, 400, 400);
    struct Row {
        const char* what;
        s32 items, rows;
        f32 height;
    };
    // Each row takes away one divisor: the items, the rows, or the track, since a height of 40 is
    // less than the two 24-pixel arrows. A negative item count has to behave like none.
    const Row rows[] = {{"no items", 0, 4, 200}, {"no rows", 10, 0, 200}, {"no track", 10, 4, 40},
                        {"negative items", -5, 4, 200}};
    for (const Row& row : rows) {
        auto* list = new cDlgList(m_pOwner, 2, row.items, row.rows);
        list->SetRect(10, 30, 200, row.height);
        m_pWindow->AddControl(1, list);
        // The reference for the drag below, which pulls 120 pixels down from y 160 to 280.
        const cPointF thumb = list->GetThumb()->GetPos();
        // A thumb drag moves nothing; the wheel and the arrows divide by nothing.
        Run(Stay(100 + 10 + 190, 100 + 30 + 30, true, 3) + Stay(100 + 200, 100 + 30 + 150, true, 2) +
            Stay(100 + 200, 100 + 30 + 150, false, 1));
        EXPECT_EQ(list->GetTop(), 0) << row.what;
        EXPECT_EQ(list->GetThumb()->GetPos(), thumb) << row.what;
        // Even with nothing to measure, the thumb keeps a height of at least 2 pixels.
        EXPECT_GE(list->GetThumb()->GetSize().y, 2.0f);
        list->OnNotify(-1, -240, 0, 0, 0, 0);
        list->OnNotify(cDlgList::kDownArrowId, kDlgCodeClick, 0, 0, 0, 0);
        EXPECT_GE(list->GetTop(), 0) << row.what;
        // The list with 10 items and no rows is left out: it has items to scroll through, so its
        // thumb may move.
        if (row.items <= 0 || row.height <= 48) {
            EXPECT_EQ(list->GetThumb()->GetPos(), thumb) << row.what << ": the thumb fills the track";
        }
        DrawFrame();
        list->Close();
        // The closed list leaves entry 1 during this frame, which frees the entry for the next
        // round.
        Frame({700, 500});
        EXPECT_EQ(m_pWindow->GetControl(1), nullptr);
    }
}

TEST_F(DialogMendTest, RowsAreCappedAtTheRowsBuiltAndTheTopNeverGoesNegative) {
    MakeWindow(0, 400, 500);
    auto* list = new cDlgList(m_pOwner, 2, 40, 20);
    list->SetRect(10, 30, 200, 400);
    m_pWindow->AddControl(1, list);
    // 20 rows were asked for but 16 exist, and a later SetRowCount can't go beyond them.
    EXPECT_EQ(list->GetVisibleRows(), 16);
    EXPECT_NE(list->GetRowButton(0, 15), nullptr);
    list->SetRowCount(0, 30);
    EXPECT_EQ(list->GetVisibleRows(), 16);
    // The item count goes first because it also shrinks the visible rows to 3; SetRowCount then
    // brings them back to 8. The largest top would now be 3 - 8 = -5, which has to be clamped to
    // 0.
    list->SetItemCount(0, 3);
    list->SetRowCount(0, 8);
    list->OnNotify(-1, -120, 0, 0, 0, 0);
    EXPECT_EQ(list->GetTop(), 0) << "3 items in 8 rows: the clamp stops at the first item";
    list->OnNotify(cDlgList::kTrackId, kDlgCodeTrack, 0, 0, 0, 0);
    EXPECT_EQ(list->GetTop(), 0);
}

TEST_F(DialogMendTest, AClickOnARowWithoutAnItemDoesNothing) {
    MakeWindow(0, 400, 400);
    auto* list = new cDlgList(m_pOwner, 2, 3, 8);
    list->SetRect(10, 30, 200, 208);
    m_pWindow->AddControl(1, list);
    // Set from code, the selection sends no notice, so the log is still empty before the click.
    list->SetSelection(0, 1);
    Run(Click(100 + 60, 100 + 30 + 26 * 5 + 10));
    // Not even the focus notice of an ordinary row click is sent.
    EXPECT_TRUE(m_pOwner->log.empty());
    EXPECT_EQ(list->GetSelection(0), 1);
    // Row 2 holds the last of the three items, so this click counts and reports the new item 2 and
    // the old item 1.
    Run(Stay(700, 500, false, 40) + Click(100 + 60, 100 + 30 + 26 * 2 + 10));
    EXPECT_EQ(m_pOwner->log.back(), (Notice{77, 2, kDlgCodeSelection, 2, 1}));
}

}  // namespace
