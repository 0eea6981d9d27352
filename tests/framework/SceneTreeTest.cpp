// The scene tree: self-replacement during the logic pass, unlinking and release counts,
// suspension gating of the passes, Exit and Terminate over a subtree, the root's top menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/ScreenController.h"
#include "FrameworkFakes.h"
#include "Scene/SceneBase.h"
#include "support/FatalCatcher.h"

namespace {

// Shared by the stub scenes, so it records the order of passes across a whole tree. Destructors
// write here too, which shows exactly where in a pass a scene was released.
std::vector<std::string> g_log;

// A scene that writes every pass it receives into g_log and can run a step of its own.
class StubScene : public CSceneBase {
public:
    // The parent is null at first; a stub gets one when a test passes it to AddChild.
    StubScene(std::string name, s32 id = kSceneTitle) : CSceneBase(nullptr), m_Name(std::move(name)), m_nId(id) {}
    // Runs before the base destructor, which releases the children, so a parent's entry comes
    // ahead of those of the children that go with it.
    ~StubScene() override { g_log.push_back("~" + m_Name); }

    // Logs first, then runs the test's step, then lets the base step the children. A step that
    // calls Exit or adds a scene has therefore taken effect before the base pass runs, and the
    // base's result is handed back to the caller unchanged.
    s32 Update() override {
        g_log.push_back("U:" + m_Name);
        if (onUpdate) onUpdate(this);
        return CSceneBase::Update();
    }
    void Draw() override {
        g_log.push_back("D1:" + m_Name);
        CSceneBase::Draw();
    }
    void Draw2() override {
        g_log.push_back("D2:" + m_Name);
        CSceneBase::Draw2();
    }
    void Draw3() override {
        g_log.push_back("D3:" + m_Name);
        CSceneBase::Draw3();
    }
    void Notify(s32 value) override {
        g_log.push_back("N:" + m_Name + ":" + std::to_string(value));
        CSceneBase::Notify(value);
    }
    s32 GetSceneId() override { return m_nId; }

    // Left empty, it is skipped. It receives the scene it runs in, so a step needs no captured
    // pointer to reach itself or its parent.
    std::function<void(StubScene*)> onUpdate;

private:
    std::string m_Name;
    s32 m_nId;
};

// Numbers the menus, so the log tells a second top menu ("menu2") from the first.
int g_menusBuilt = 0;

CSceneBase* BuildStubMenu(CApplication*) {
    ++g_menusBuilt;
    return new StubScene("menu" + std::to_string(g_menusBuilt), kSceneDebugMenu);
}

// Installs the stub factory before a test can build a CSceneRoot, because the root asks for its
// top menu while it is being constructed. The factory is a process-wide setting, so the destructor
// restores the earlier one.
class SceneTreeTest : public ::testing::Test {
protected:
    SceneTreeTest() {
        g_log.clear();
        g_menusBuilt = 0;
        m_Previous = CSceneBase::SetTopMenuFactory(BuildStubMenu);
    }
    ~SceneTreeTest() override { CSceneBase::SetTopMenuFactory(m_Previous); }

    // One frame as the main loop runs it.
    static void RunFrame(CSceneBase* root) {
        // The logic pass comes before the three drawing passes, so a scene added during Update is
        // drawn in the same frame.
        root->Update();
        root->Draw();
        root->Draw2();
        root->Draw3();
    }

    // Swapping empties the shared log as it is read, so the next comparison covers only what
    // happens afterwards. Tests also call it just to discard the entries of their setup.
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(g_log);
        return log;
    }

    using Log = std::vector<std::string>;

private:
    CSceneBase::TopMenuFactory m_Previous;
};

TEST_F(SceneTreeTest, RootBootsWithTheTopMenuAndPrintsItsLines) {
    testing::internal::CaptureStdout();
    // The boot line is printed by the constructor, so the capture has to start before this.
    CSceneBase* root = new CSceneRoot(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SCENE BOOT : CSceneRoot\n");
    EXPECT_EQ(root->GetSceneId(), kSceneRoot);
    EXPECT_EQ(root->GetNextSceneId(), 1);
    ASSERT_NE(root->GetChild(), nullptr);
    EXPECT_EQ(root->GetChild()->GetSceneId(), kSceneDebugMenu);
    EXPECT_EQ(root->GetChild()->GetParent(), root);

    testing::internal::CaptureStdout();
    // Terminate clears the children away, and Release then drops the last reference, upon which
    // the root prints its exit line.
    root->Terminate();
    root->Release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SCENE EXIT : CSceneRoot\n");
}

TEST_F(SceneTreeTest, RootWithoutATopMenuFactoryIsFatal) {
    // The fixture's destructor undoes this too, as it puts back the factory saved before the test.
    CSceneBase::SetTopMenuFactory(nullptr);
    ScopedFatalThrow fatal;
    testing::internal::CaptureStdout();
    EXPECT_THROW(CSceneRoot root(nullptr), FatalError);
    testing::internal::GetCapturedStdout();
}

TEST_F(SceneTreeTest, ReplacedSceneIsGoneAndItsSuccessorDrawnThisFrameSteppedFromTheNext) {
    testing::internal::CaptureStdout();
    CSceneBase* root = new CSceneRoot(nullptr);
    auto* menu = static_cast<StubScene*>(root->GetChild());
    // Exit only marks the scene: it stays linked, so GetParent still works on the lines after it.
    // The successor joins the list behind the scene that is leaving.
    menu->onUpdate = [](StubScene* self) {
        self->Exit();
        self->GetParent()->SetNextSceneId(kSceneBattle);
        self->GetParent()->AddChild(new StubScene("next"));
    };
    TakeLog();

    RunFrame(root);
    // The log has no "U:next": the successor was added during the pass and is not stepped by it.
    // The old menu is gone before the first drawing pass.
    EXPECT_EQ(TakeLog(), (Log{"U:menu1", "~menu1", "D1:next", "D2:next", "D3:next"}));
    ASSERT_NE(root->GetChild(), nullptr);
    EXPECT_EQ(root->GetChild()->GetNext(), nullptr);
    EXPECT_EQ(root->GetNextSceneId(), kSceneBattle);

    RunFrame(root);
    EXPECT_EQ(TakeLog(), (Log{"U:next", "D1:next", "D2:next", "D3:next"}));

    root->Terminate();
    root->Release();
    testing::internal::GetCapturedStdout();
}

TEST_F(SceneTreeTest, ChildAfterADeadOneMovesUpAndIsSteppedOnceInTheSamePass) {
    auto* parent = new StubScene("parent", kSceneRoot);
    auto* first = new StubScene("first");
    auto* second = new StubScene("second");
    parent->AddChild(first);
    parent->AddChild(second);
    // Marked before the pass begins, yet the scene still gets one Update before it is removed, as
    // the log below shows.
    first->Exit();
    TakeLog();

    parent->Update();
    // Removing the first child must neither skip the one after it nor step that one twice.
    EXPECT_EQ(TakeLog(), (Log{"U:parent", "U:first", "~first", "U:second"}));
    EXPECT_EQ(parent->GetChild(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    parent->Release();
}

TEST_F(SceneTreeTest, UnlinkingTakesNoReferenceAndTheListsReferenceIsReleasedOnce) {
    auto* parent = new StubScene("parent", kSceneRoot);
    auto* held = new StubScene("held");
    parent->AddChild(held);
    // AddChild takes over the creator's reference and adds none, so the count is 2 from here. The
    // pass below drops the list's share and leaves this one.
    held->AddRef();  // a second holder besides the list

    held->Exit();
    parent->Update();
    EXPECT_EQ(parent->GetChild(), nullptr);
    // The scene outlives its place in the tree, so its parent pointer must be cleared and not left
    // pointing at a scene that may go first.
    EXPECT_EQ(held->GetParent(), nullptr);
    TakeLog();
    held->Release();  // the second holder's reference was the last
    EXPECT_EQ(TakeLog(), Log{"~held"});

    // A scene deleted while still linked takes itself out of its parent's list.
    auto* a = new StubScene("a");
    auto* b = new StubScene("b");
    parent->AddChild(a);
    parent->AddChild(b);
    // This drops the only reference, so the scene is destroyed while still in the list, and the
    // parent's first child must become b.
    a->Release();
    EXPECT_EQ(parent->GetChild(), b);

    // Children still linked to a parent that goes are released with it.
    TakeLog();
    parent->Release();
    EXPECT_EQ(TakeLog(), (Log{"~parent", "~b"}));
}

TEST_F(SceneTreeTest, DeleteChildOfAStrangerIsFatalAndOfAnEmptyListNothing) {
    auto* parent = new StubScene("parent", kSceneRoot);
    auto* stranger = new StubScene("stranger");
    parent->DeleteChild(stranger);  // empty list: nothing
    parent->AddChild(new StubScene("child"));
    {
        // The scope is kept small so that fatal errors become exceptions just for this one call.
        ScopedFatalThrow fatal;
        try {
            parent->DeleteChild(stranger);
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), "CSceneBase::DeleteChild : 削除するシーンがリストにない。\n");
        }
    }
    parent->AddChild(nullptr);  // changes nothing
    EXPECT_EQ(parent->GetChild()->GetNext(), nullptr);
    // It was never linked, so no parent releases it and the test still owns its reference.
    stranger->Release();
    parent->Release();
}

TEST_F(SceneTreeTest, SuspendedFirstChildClosesEveryPassOfItsParent) {
    auto* parent = new StubScene("parent", kSceneRoot);
    auto* a = new StubScene("a");
    auto* b = new StubScene("b");
    parent->AddChild(a);
    parent->AddChild(b);

    // The parent looks at its first child's flag before a pass. When it is set, neither a nor b is
    // reached, while the parent's own part of the pass still runs. Notify follows the same rule.
    a->Suspend();
    TakeLog();
    RunFrame(parent);
    parent->Notify(7);
    EXPECT_EQ(TakeLog(), (Log{"U:parent", "D1:parent", "D2:parent", "D3:parent", "N:parent:7"}));

    a->Resume();
    b->Suspend();  // a later child's flag is never consulted
    RunFrame(parent);
    parent->Notify(7);
    EXPECT_EQ(TakeLog(), (Log{"U:parent", "U:a", "U:b", "D1:parent", "D1:a", "D1:b", "D2:parent", "D2:a", "D2:b",
                              "D3:parent", "D3:a", "D3:b", "N:parent:7", "N:a:7", "N:b:7"}));
    parent->Release();
}

TEST_F(SceneTreeTest, ExitReachesTheWholeSubtreeAndSuspendAfterItChangesNothing) {
    auto* parent = new StubScene("parent", kSceneRoot);
    auto* child = new StubScene("child");
    auto* grandchild = new StubScene("grandchild");
    parent->AddChild(child);
    child->AddChild(grandchild);
    grandchild->Suspend();
    EXPECT_EQ(grandchild->IsSuspend(), 1);

    // Exit clears the suspension below it and makes later Suspend calls ineffective. A suspended
    // first child would close its parent's passes, and an exited scene there could then not be
    // stepped away.
    child->Exit();
    EXPECT_EQ(grandchild->IsSuspend(), 0);
    grandchild->Suspend();
    EXPECT_EQ(grandchild->IsSuspend(), 0);

    // The exited child steps its own exited child away, then goes itself.
    TakeLog();
    parent->Update();
    // Removal works from the inside out within a single pass: the grandchild goes during the
    // child's own Update, and the child after that Update returns.
    EXPECT_EQ(TakeLog(), (Log{"U:parent", "U:child", "U:grandchild", "~grandchild", "~child"}));
    EXPECT_EQ(parent->GetChild(), nullptr);
    parent->Release();
}

TEST_F(SceneTreeTest, TerminateStepsTheLastChildOnceAndEmptiesTheRoot) {
    testing::internal::CaptureStdout();
    CSceneBase* root = new CSceneRoot(nullptr);
    TakeLog();
    root->Terminate();
    // Terminate runs the logic pass itself: the menu is stepped once and released although no
    // frame was run, and nothing is drawn.
    EXPECT_EQ(TakeLog(), (Log{"U:menu1", "~menu1"}));
    EXPECT_EQ(root->GetChild(), nullptr);
    root->Release();
    testing::internal::GetCapturedStdout();
}

TEST_F(SceneTreeTest, ReturnToMenuPutsANewTopMenuAfterTheExitingScene) {
    testing::internal::CaptureStdout();
    CSceneBase* root = new CSceneRoot(nullptr);
    auto* menu = static_cast<StubScene*>(root->GetChild());
    menu->onUpdate = [](StubScene* self) { self->ReturnToMenu(12345); };
    TakeLog();

    RunFrame(root);
    // The new menu comes from the factory and joins the list behind the exiting scene. Like any
    // successor added during a pass, it is drawn in this frame but not stepped.
    EXPECT_EQ(TakeLog(), (Log{"U:menu1", "~menu1", "D1:menu2", "D2:menu2", "D3:menu2"}));
    EXPECT_EQ(root->GetChild()->GetSceneId(), kSceneDebugMenu);
    EXPECT_EQ(g_menusBuilt, 2);

    root->Terminate();
    root->Release();
    testing::internal::GetCapturedStdout();
}

TEST_F(SceneTreeTest, RootAndFindSceneLookUpAndDown) {
    auto* root = new StubScene("root", kSceneRoot);
    auto* a = new StubScene("a", kSceneTitle);
    auto* b = new StubScene("b", kSceneSelect);
    auto* deep = new StubScene("deep", kSceneBattle);
    root->AddChild(a);
    root->AddChild(b);
    b->AddChild(deep);

    // The lookup climbs from parent to parent until it reaches the scene with the root's id.
    EXPECT_EQ(deep->GetRoot(), root);
    EXPECT_EQ(root->FindScene(kSceneRoot), root);
    EXPECT_EQ(root->FindScene(kSceneSelect), b);
    EXPECT_EQ(root->FindScene(kSceneBattle), b);  // the child whose subtree holds it
    EXPECT_EQ(root->FindScene(kSceneOption), nullptr);

    // DeleteChild only unlinks: b and its subtree stay alive, and the test takes over the
    // reference. The climb from deep now ends at b, which is not a root, so the result is null.
    root->DeleteChild(b);
    EXPECT_EQ(deep->GetRoot(), nullptr);
    b->Release();
    root->Release();
}

TEST_F(SceneTreeTest, GettersAskTheApplicationAndTheStateIsTheScenesOwn) {
    TestApp app;
    // Uses the base constructors so that it can be given an application, which the stub scenes do
    // without.
    struct AppScene : CSceneBase {
        using CSceneBase::CSceneBase;
        s32 GetSceneId() override { return kSceneOption; }
    };
    auto* scene = new AppScene(&app);
    EXPECT_EQ(scene->GetApp(), &app);
    EXPECT_EQ(scene->GetCore(), app.GetCore());
    EXPECT_EQ(scene->GetRenderer(), app.GetRenderer());
    EXPECT_EQ(scene->GetController(1), app.GetInput(1));
    EXPECT_EQ(scene->GetScreenController(), app.GetScreenController());
    EXPECT_EQ(scene->GetGameManager(), app.GetGameManager());
    EXPECT_EQ(scene->GetGlobalAccess(), app.GetGlobalAccess());
    EXPECT_EQ(scene->GetState(), 0);
    scene->SetState(3);
    EXPECT_TRUE(scene->IsState(3));
    // The base version answers 0, so a scene that does not override it has a defined reply.
    EXPECT_EQ(scene->OnQuery(1, 2, 3, 4), 0);
    scene->Release();
}

}  // namespace
