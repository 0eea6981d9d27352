// The widget base: the child list, finds, states, the update walk and the mouse state of a frame
// with its colours.
#include "DialogFixture.h"
#include "Dlg/cDlgBtn.h"
#include "Dlg/cDlgList.h"
#include "support/FatalCatcher.h"

namespace {

// Builds small widget trees under an owner scene and checks links, flags and colours after single
// calls or whole frames of mouse input. Mouse positions are screen coordinates, so a widget's
// place is the window's position plus its own. Flags carry over from one frame to the next, which
// makes the order of the steps part of each test. Widgets are made with new and handed to a
// parent, which releases them when they are closed or when it is terminated; a widget taken out of
// the list is the caller's to release.
class DialogBaseTest : public DialogTest {
protected:
    // A plain 300 × 200 window at (100, 100) with a push button at (20, 40, 80, 24): on the
    // screen from (120, 140) to (199, 163).
    cDlgBtn* WindowWithButton() {
        // MakeWindow sets m_pWindow, so it has to run before AddControl. The far corner follows
        // from size − 1: 120 + 80 − 1 = 199 and 140 + 24 − 1 = 163.
        MakeWindow(0, 300, 200);
        auto* button = new cDlgBtn(m_pOwner, 2);
        button->SetRect(20, 40, 80, 24);
        m_pWindow->AddControl(1, button);
        return button;
    }
};

TEST_F(DialogBaseTest, ChildListAppendsUnlinksAndReportsTheSuccessor) {
    cDialogBase parent(m_pOwner);
    auto* a = new cDialogBase(3, m_pOwner);
    auto* b = new cDialogBase(5, m_pOwner);
    auto* c = new cDialogBase(2, m_pOwner);
    parent.AddChild(a, false);
    EXPECT_EQ(parent.GetChild(), a);
    EXPECT_EQ(a->GetParent(), &parent);
    parent.AddChild(b, true);   // 5 after 3: appended
    parent.AddChild(c, false);  // unordered: appended whatever its id
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), c);
    // A null child is ignored, and c stays the end of the list.
    parent.AddChild(nullptr, false);
    EXPECT_EQ(c->GetNext(), nullptr);

    // The returned successor lets a caller go on walking while it deletes. Taking out the first
    // child must also move the parent's own pointer on to b.
    EXPECT_EQ(parent.DeleteChild(a), b);
    EXPECT_EQ(parent.GetChild(), b);
    EXPECT_EQ(a->GetParent(), nullptr);
    // Removing the last child has no successor to report and must cut b's link, which would
    // otherwise still lead to c.
    EXPECT_EQ(parent.DeleteChild(c), nullptr);
    EXPECT_EQ(b->GetNext(), nullptr);
    // DeleteChild only unlinks: a and c are still alive and belong to the test now, while b stays
    // with the parent.
    a->Release();
    c->Release();
}

TEST_F(DialogBaseTest, DeletingAWidgetThatIsNotListedIsFatal) {
    ScopedFatalThrow fatal;
    cDialogBase parent(m_pOwner), stranger(m_pOwner);
    // The search is fatal only when there are children to compare with, so the empty case has to
    // come before AddChild.
    EXPECT_EQ(parent.DeleteChild(&stranger), nullptr) << "an empty list: nothing happens";
    auto* child = new cDialogBase(1, m_pOwner);
    parent.AddChild(child, false);
    try {
        parent.DeleteChild(&stranger);
        // Reached only if DeleteChild returns, since the fatal error leaves the block as an
        // exception.
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "cDialogBase::DeleteChild : 削除するシーンがリストにない。\n");
    }
}

TEST_F(DialogBaseTest, FindsAnswerTheDirectChildWhoseSubtreeMatches) {
    MakeWindow(0, 300, 300);
    auto* list = new cDlgList(m_pOwner, 2, 10, 4);
    list->SetRect(10, 40, 200, 200);
    m_pWindow->AddControl(1, list);
    // The match is the row, but the answer is the list: a caller gets the child to descend into
    // and has to search again from there.
    EXPECT_EQ(m_pWindow->FindById(5), list) << "row 1 of the list has id 5";
    EXPECT_EQ(m_pWindow->FindByType(kDlgTypeListThumb), list);
    // The window's own type matches the window itself, before any child is asked.
    EXPECT_EQ(m_pWindow->FindByType(kDlgTypeWindow), m_pWindow);
    EXPECT_EQ(m_pWindow->FindById(99), nullptr);
    // Type and flags must match on the same widget. This row is selected but not focused, so the
    // search for a focused row below finds nothing.
    list->GetRowButton(0, 2)->SetFlags(kDlgSelected, true);
    EXPECT_EQ(m_pWindow->FindByTypeAndFlags(kDlgTypeListRow, kDlgSelected), list);
    EXPECT_EQ(m_pWindow->FindByTypeAndFlags(kDlgTypeListRow, kDlgFocused), nullptr);
    // These lookups climb instead: from a row to its window or its list, and to null when no
    // ancestor has the type.
    EXPECT_EQ(list->GetRowButton(0, 0)->GetWindow(), m_pWindow);
    EXPECT_EQ(list->GetRowButton(0, 0)->FindParentByType(kDlgTypeList), list);
    EXPECT_EQ(list->FindParentByType(kDlgTypeText), nullptr);

    Run(Stay(10, 10, false, 1));
    EXPECT_EQ(m_pWindow->FindIdByFlags(kDlgHover), -1) << "cursor off the window";
    // The list starts at 100 + 10 and 100 + 40 on the screen, so (115, 145) is 5 pixels inside it
    // on both axes.
    Run(Stay(100 + 15, 100 + 45, false, 1));
    EXPECT_EQ(m_pWindow->FindIdByFlags(kDlgHover), 2) << "over a row: the list's id";
}

TEST_F(DialogBaseTest, StatesActOnTheSubtreeAndSuspensionOnlyOnOpenWidgets) {
    cDialogBase parent(m_pOwner);
    auto* child = new cDialogBase(1, m_pOwner);
    parent.AddChild(child, false);
    parent.Close();
    EXPECT_EQ(parent.IsOpen(), 0);
    EXPECT_EQ(child->IsOpen(), 0);
    // The parent was closed above, so Suspend must leave it alone; reopening it then gives a
    // widget that is not suspended.
    parent.Suspend();
    EXPECT_EQ(parent.IsSuspended(), 0) << "a closed widget is not suspended";
    parent.Open();
    EXPECT_EQ(child->IsOpen(), 1);
    // Suspending goes down the tree and not up: the parent keeps running.
    child->Suspend();
    EXPECT_EQ(child->IsSuspended(), 1);
    EXPECT_EQ(parent.IsSuspended(), 0);
    child->Resume();
    EXPECT_EQ(child->IsSuspended(), 0);
}

TEST_F(DialogBaseTest, TheUpdateWalkReleasesClosedChildrenAndASuspendedFirstChildGatesAll) {
    int destroyed = 0;
    cDialogBase parent(m_pOwner);
    auto* first = new CountedWidget(m_pOwner, 1, &destroyed);
    auto* second = new CountedWidget(m_pOwner, 2, &destroyed);
    parent.AddChild(first, false);
    parent.AddChild(second, false);
    // Close only marks the widget. It is released by the parent's next update walk that gets as
    // far as this child.
    second->Close();
    first->Suspend();
    // The walk stops at the suspended first child, so the closed second one is neither updated nor
    // released, yet the parent still returns 1.
    EXPECT_EQ(parent.Update(), 1);
    EXPECT_EQ(destroyed, 0) << "the suspended first child stops its siblings' updates";
    first->Resume();
    // Now the walk reaches the second child, releases it and unlinks it, so first has no successor
    // left.
    parent.Update();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(first->GetNext(), nullptr);
    // Terminate releases the children that are still listed, open or not closed alike, and empties
    // the list.
    parent.Terminate();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(parent.GetChild(), nullptr);
}

TEST_F(DialogBaseTest, SizesBelowTwoBecomeTwo) {
    cDialogBase widget(m_pOwner);
    EXPECT_EQ(widget.GetSize(), cPointF(10, 10)) << "Reset gives 10 × 10";
    // Each side is raised to 2 by itself, and the position is taken as given.
    widget.SetRect(3, 4, 1, 1);
    EXPECT_EQ(widget.GetPos(), cPointF(3, 4));
    EXPECT_EQ(widget.GetSize(), cPointF(2, 2));
}

// Mouse state: a frame-by-frame script with the button's bits after each frame.
TEST_F(DialogBaseTest, MouseBitsFollowTheScript) {
    cDlgBtn* button = WindowWithButton();
    struct Row {
        const char* what;
        MouseStep step;
        u32 bits;  // hover | pressed | held | released
    };
    // Limits the comparison to the four mouse bits, because a press may set other flags on the
    // button as well.
    const u32 mask = kDlgHover | kDlgLeftPressed | kDlgLeftHeld | kDlgLeftReleased;
    const Row rows[] = {
        {"pressed outside", {50, 50, true}, 0},
        {"held outside", {60, 50, true}, 0},
        {"held, moved over: held, never pressed", {150, 150, true}, kDlgHover | kDlgLeftHeld},
        {"held, left again: held stays", {50, 50, true}, kDlgLeftHeld},
        {"released outside: released", {50, 50, false}, kDlgLeftReleased},
        {"free: released lasts one frame", {50, 50, false}, 0},
        {"pressed over", {150, 150, true}, kDlgHover | kDlgLeftPressed},
        {"held over", {150, 150, true}, kDlgHover | kDlgLeftHeld},
        {"released over", {150, 150, false}, kDlgHover | kDlgLeftReleased},
        {"the last pixel of the rectangle (size − 1)", {199, 163, false}, kDlgHover},
        {"one pixel further", {200, 163, false}, 0},
    };
    // One button goes through all rows, so each row starts from the bits the row before it left.
    // Rows cannot be reordered or run alone.
    for (const Row& row : rows) {
        Frame(row.step);
        EXPECT_EQ(button->GetFlags() & mask, row.bits) << row.what;
    }
}

TEST_F(DialogBaseTest, AReleaseAnywhereReachesEveryUpdatedWidget) {
    cDlgBtn* button = WindowWithButton();
    // (700, 500) is outside the window, yet both widgets get the released bit. It tells that the
    // mouse button went up, not where, so a click needs the hover bit too.
    Run(Stay(700, 500, true, 2) + Stay(700, 500, false, 1));
    EXPECT_TRUE(button->GetFlags() & kDlgLeftReleased);
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgLeftReleased);
}

TEST_F(DialogBaseTest, TheFadeTargetsTheStateColour) {
    cDlgBtn* button = WindowWithButton();
    // Reads the colour the fade is heading for, not the one it has reached, so a single frame is
    // enough to see a change of state.
    auto target = [&] { return button->GetFade().PackTarget(); };
    Frame({50, 50});
    EXPECT_EQ(target(), cArgbColor(255, 255, 255, 255)) << "normal";
    Frame({150, 150});
    EXPECT_EQ(target(), cArgbColor(0, 255, 192, 255)) << "hover";
    Frame({150, 150, true});
    EXPECT_EQ(target(), cArgbColor(0, 192, 255, 255)) << "pressed";
    Frame({150, 150, false});
    EXPECT_EQ(target(), cArgbColor(0, 192, 255, 255)) << "released over: pressed";
    button->SetFlags(kDlgSelected, true);
    // Selected outranks hover: the target stays the same with the cursor on the button and off it.
    Frame({150, 150});
    EXPECT_EQ(target(), cArgbColor(255, 192, 32, 255)) << "selected under the cursor";
    Frame({50, 50});
    EXPECT_EQ(target(), cArgbColor(255, 192, 32, 255)) << "selected";

    auto* check = new cDlgChkBtn(m_pOwner, 3);
    check->SetRect(20, 100, 80, 24);
    m_pWindow->AddControl(2, check);
    check->SetCheck(0, true);
    // The check button covers (120, 200) to (199, 223) on the screen, so the cursor is over it.
    Frame({150, 210});
    EXPECT_EQ(check->GetFade().PackTarget(), cArgbColor(255, 255, 16, 255)) << "on, even under the cursor";
}

TEST_F(DialogBaseTest, AMovingFadeAsksForARepaintThenStepsOnce) {
    cDlgBtn* button = WindowWithButton();
    // The fade has to be at rest first, or the button would already be waiting for a repaint.
    Settle();
    EXPECT_FALSE(button->IsRedrawPending());
    Frame({150, 150});
    EXPECT_TRUE(button->IsRedrawPending()) << "off target: repaint";
    // One step: a sixth of the way (at least 0.08) toward the hover colour's red of 0.
    EXPECT_EQ(button->GetFade().GetRed(), u8(s32((1.0f - 1.0f / 6.0f) * 255.0f)));
    DrawFrame();
    EXPECT_FALSE(button->IsRedrawPending());
    // The minimum step makes the fade arrive: after 5 steps about 0.40 is left, and 0.08 a frame
    // covers that in 6 more. Thirty frames are plenty.
    for (int i = 0; i < 30; ++i) Frame({150, 150});
    DrawFrame();
    // Drawing has cleared the request, so one more update is needed to see whether the fade asks
    // again.
    Frame({150, 150});
    EXPECT_FALSE(button->IsRedrawPending()) << "settled: no repaint";
    EXPECT_EQ(button->GetFade().Pack(), cArgbColor(0, 255, 192, 255));
}

TEST_F(DialogBaseTest, WithoutAMouseBitsColoursAndPositionKeepTheirValues) {
    struct NoMouseScene : OwnerScene {
        using OwnerScene::OwnerScene;
        // Without a core there is no mouse to read, which is the case this scene stands for.
        Engine::ICore* GetCore() override { return nullptr; }
    };
    auto* scene = new NoMouseScene(&m_App);
    {
        // The inner block destroys the window before the scene it was built on is released.
        cDlgWnd window(scene, 1, 0, 100, 100, "");
        window.GetPos() = cPointF(3000, 3000);
        // Flags and position are set by hand to values no mouse input produced, so any refresh
        // during the update would show as a change.
        window.SetFlags(kDlgHover | kDlgLeftHeld, true);
        EXPECT_EQ(window.Update(), 1);
        EXPECT_EQ(window.GetFlags(), kDlgHover | kDlgLeftHeld);
        EXPECT_EQ(window.GetPos(), cPointF(3000, 3000));
    }
    scene->Release();
}

}  // namespace
