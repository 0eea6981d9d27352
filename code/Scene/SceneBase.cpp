/*
 * Keeps the scenes in a tree and passes the logic and draw calls down it. Each scene links to its
 * parent, first child and next sibling, and the reference made at construction passes to the list
 * in AddChild. Exit only clears flags; the parent's next Update sees the child return 0, unlinks
 * it and releases it. A suspended first child stops these passes for its siblings too, so the
 * alive and suspended flags have to be changed together.
 */
#include "Scene/SceneBase.h"

#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"

namespace {

CSceneBase::TopMenuFactory g_pTopMenuFactory = nullptr;

void PrintSceneLine(const char* line) {
    std::fputs(line, stdout);
    // Flushed at once so the line is not held back in the buffer if the program stops soon after.
    std::fflush(stdout);
}

}  // namespace

CSceneBase::CSceneBase(CApplication* app)
    : m_bAlive(1),
      m_bSuspended(0),
      m_nRefCount(1),
      m_pParent(nullptr),
      m_pChild(nullptr),
      m_pNext(nullptr),
      m_nState(0),
      m_nNextSceneId(0),
      m_pApp(app) {}

CSceneBase::~CSceneBase() {
    // After DeleteChild the parent pointer is null and this is skipped; it matters for a scene
    // destroyed while still linked.
    if (m_pParent) {
        m_pParent->DeleteChild(this);
    }
    // Children still in the list would otherwise keep a parent that no longer exists.
    while (CSceneBase* child = m_pChild) {
        // The child is cut loose before its release; otherwise its destructor would call
        // DeleteChild on this scene while it is being destroyed.
        m_pChild = child->m_pNext;
        child->m_pNext = nullptr;
        child->m_pParent = nullptr;
        child->Release();
    }
}

void CSceneBase::AddRef() { ++m_nRefCount; }

void CSceneBase::Release() {
    if (--m_nRefCount == 0) {
        delete this;
    }
}

// Walks to the tail, so siblings are stepped and drawn in the order they were added. The child
// must not be in another list: its next pointer is kept as it is.
void CSceneBase::AddChild(CSceneBase* child) {
    if (!child) {
        return;
    }
    if (!m_pChild) {
        m_pChild = child;
    } else {
        CSceneBase* last = m_pChild;
        while (last->GetNext()) {
            last = last->GetNext();
        }
        last->m_pNext = child;
    }
    child->m_pParent = this;
}

void CSceneBase::DeleteChild(CSceneBase* child) {
    // An empty list returns quietly; the fatal check further down covers a list that has children
    // but not this one.
    if (!m_pChild) {
        return;
    }
    if (m_pChild == child) {
        m_pChild = child->GetNext();
    } else {
        CSceneBase* prev = m_pChild;
        while (prev && prev->GetNext() != child) {
            prev = prev->GetNext();
        }
        if (!prev) {
            VANT_FATAL("CSceneBase::DeleteChild : 削除するシーンがリストにない。\n");
        }
        prev->m_pNext = child->GetNext();
    }
    // Cleared links tell the child's destructor that there is no parent left to unlink from.
    child->m_pNext = nullptr;
    child->m_pParent = nullptr;
}

CSceneBase* CSceneBase::GetRoot() {
    for (CSceneBase* scene = this; scene; scene = scene->GetParent()) {
        if (scene->GetSceneId() == kSceneRoot) {
            return scene;
        }
    }
    return nullptr;
}

// For a root with child A whose child is B, asking the root for B's id returns A, while asking A
// returns B.
CSceneBase* CSceneBase::FindScene(s32 id) {
    if (GetSceneId() == id) {
        return this;
    }
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        if (child->FindScene(id)) {
            return child;
        }
    }
    return nullptr;
}

void CSceneBase::Terminate() {
    Exit();
    // Exit has also cleared the suspended flags, so the gate in Update is open. With a suspended
    // first child no pass would remove anything and this loop would not end.
    while (GetChild()) {
        Update();
    }
}

void CSceneBase::Suspend() {
    // A scene that has exited must not be suspended again: as first child it would close its
    // parent's gate and so block its own removal.
    if (m_bAlive) {
        m_bSuspended = 1;
    }
}

void CSceneBase::Resume() {
    if (m_bAlive) {
        m_bSuspended = 0;
    }
}

void CSceneBase::Exit() {
    m_bAlive = 0;
    m_bSuspended = 0;
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        child->Exit();
    }
}

void CSceneBase::ReturnToMenu(s32 /*value*/) {
    Exit();
    // The parent link is still valid after Exit, because unlinking waits for the parent's logic
    // pass. The new menu is a sibling, so Exit does not reach it.
    CSceneBase* parent = GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->AddChild(CreateTopMenu(GetApp()));
}

void CSceneBase::OnDialogNotify(s32, s32, s32, s32, s32, f32, f32) {}

void CSceneBase::OnMouse(Engine::IMouseInput*) {}

CResourceManager* CSceneBase::GetResourceManager() { return m_pApp->GetResourceManager(); }

CScreenController* CSceneBase::GetScreenController() { return m_pApp->GetScreenController(); }

Engine::ICore* CSceneBase::GetCore() { return m_pApp->GetCore(); }

Engine::IGraphicsDevice* CSceneBase::GetGraphicsDevice() { return m_pApp->GetDevice(); }

Engine::IRenderer* CSceneBase::GetRenderer() { return m_pApp->GetRenderer(); }

Engine::IFileAccess* CSceneBase::GetFileAccess() { return m_pApp->GetFileAccess(); }

Engine::IPlayerInput* CSceneBase::GetController(s32 player) { return m_pApp->GetInput(player); }

Engine::IBitmapFont* CSceneBase::GetFont() { return m_pApp->GetFont(); }

cGlobalAccess* CSceneBase::GetGlobalAccess() { return m_pApp->GetGlobalAccess(); }

cVant_Mgr* CSceneBase::GetGameManager() { return m_pApp->GetGameManager(); }

// No children counts as closed. A suspended later child does not close the gate and is still
// stepped.
bool CSceneBase::ArePassesOpen() {
    CSceneBase* first = GetChild();
    return first && first->IsSuspend() == 0;
}

s32 CSceneBase::Update() {
    if (ArePassesOpen()) {
        CSceneBase* child = GetChild();
        while (child) {
            // Read before the step: a successor appended by this child is first stepped next frame.
            CSceneBase* next = child->GetNext();
            if (child->Update() == 0) {
                CSceneBase* parent = child->GetParent();
                VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
                // Unlinked first, then the list's reference is dropped. A scene that someone else
                // holds through AddRef lives on outside the tree.
                parent->DeleteChild(child);
                child->Release();
            }
            child = next;
        }
    }
    return m_bAlive;
}

void CSceneBase::OnParam(s32) {}

void CSceneBase::Draw() {
    if (!ArePassesOpen()) return;
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        child->Draw();
    }
}

void CSceneBase::Draw2() {
    if (!ArePassesOpen()) return;
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        child->Draw2();
    }
}

void CSceneBase::Draw3() {
    if (!ArePassesOpen()) return;
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        child->Draw3();
    }
}

void CSceneBase::Notify(s32 value) {
    if (!ArePassesOpen()) return;
    for (CSceneBase* child = GetChild(); child; child = child->GetNext()) {
        child->Notify(value);
    }
}

s32 CSceneBase::OnQuery(s32, s32, s32, s32) { return 0; }

// Returns the factory that was installed before, so a caller can put it back.
CSceneBase::TopMenuFactory CSceneBase::SetTopMenuFactory(TopMenuFactory factory) {
    const TopMenuFactory previous = g_pTopMenuFactory;
    g_pTopMenuFactory = factory;
    return previous;
}

CSceneBase* CSceneBase::CreateTopMenu(CApplication* app) {
    VANT_ASSERT(g_pTopMenuFactory != nullptr, "ポインタがNULLです");
    return g_pTopMenuFactory(app);
}

CSceneRoot::CSceneRoot(CApplication* app) : CSceneBase(app) {
    PrintSceneLine("SCENE BOOT : CSceneRoot\n");
    SetNextSceneId(1);
    AddChild(CreateTopMenu(GetApp()));
}

CSceneRoot::~CSceneRoot() { PrintSceneLine("SCENE EXIT : CSceneRoot\n"); }
