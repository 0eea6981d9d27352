#pragma once
// The scene tree. Every screen of the game is a scene; scenes form a reference-counted tree of
// parent, first child and next sibling under one root, driven once per frame by one logic pass
// (Update) and three draw passes (Draw: pure 2D, Draw2: each screen's 3D into its render
// target, Draw3: composition and 2D layers on top). A scene leaves by clearing its alive flag;
// its parent unlinks and releases it in the same logic pass. A scene that is done hands over to
// its successor through the parent: next-scene id, AddChild, then Exit.
#include "Engine/Engine.h"

class CApplication;
class CResourceManager;
class CScreenController;
class cGlobalAccess;
class cVant_Mgr;

// Scene ids (GetSceneId) and next-scene ids.
enum : s32 {
    kSceneRoot = 0,
    kSceneLoad = 1,        // generic loading scene
    kSceneLoadVant = 2,    // game loading scene between game scenes
    kSceneTitle = 3,
    kSceneSelect = 4,
    kSceneOption = 5,
    kSceneRace = 6,
    kSceneRaceBuild = 7,   // next-scene id only: the loading scene builds a race for it
    kSceneBattle = 8,
    kSceneDebugMenu = 9,   // the top menu
};

class CSceneBase {
public:
    // Builds the top menu (the root's first child, and the scene ReturnToMenu appends).
    using TopMenuFactory = CSceneBase* (*)(CApplication* app);

    explicit CSceneBase(CApplication* app);
    // Unlinks the scene from a parent that still holds it and releases children still linked.
    virtual ~CSceneBase();
    CSceneBase(const CSceneBase&) = delete;
    CSceneBase& operator=(const CSceneBase&) = delete;

    virtual void AddRef();
    // At 0 references the scene deletes itself.
    virtual void Release();
    // Appends at the end of the child list; the list takes over the caller's reference.
    virtual void AddChild(CSceneBase* child);
    // Unlinks without releasing; a scene that is not in the list is fatal.
    virtual void DeleteChild(CSceneBase* child);
    virtual CSceneBase* GetRoot();
    virtual CSceneBase* GetParent() { return m_pParent; }
    virtual CSceneBase* GetNext() { return m_pNext; }
    virtual CSceneBase* GetChild() { return m_pChild; }
    // This scene, or the first child whose subtree holds the id (the child itself).
    virtual CSceneBase* FindScene(s32 id);
    virtual s32 IsSuspend() { return m_bSuspended; }
    // Exit, then logic passes until every child has gone.
    virtual void Terminate();
    virtual void Suspend();
    virtual void Resume();
    // Not alive any more, not suspended; the whole subtree follows.
    virtual void Exit();
    // Exit and put a new top menu after this scene in the parent's list.
    virtual void ReturnToMenu(s32 value);
    virtual void SetNextSceneId(s32 id) { m_nNextSceneId = id; }
    virtual s32 GetNextSceneId() { return m_nNextSceneId; }
    virtual void OnDialogNotify(s32 window, s32 control, s32 code, s32 a, s32 b, f32 x, f32 y);
    // The engine mouse, handed over by a dialog's game scene view while its right button is down
    // over the view; the base does nothing with it.
    virtual void OnMouse(Engine::IMouseInput* mouse);
    virtual CApplication* GetApp() { return m_pApp; }
    virtual CResourceManager* GetResourceManager();
    virtual CScreenController* GetScreenController();
    virtual Engine::ICore* GetCore();
    virtual Engine::IGraphicsDevice* GetGraphicsDevice();
    virtual Engine::IRenderer* GetRenderer();
    virtual Engine::IFileAccess* GetFileAccess();
    virtual Engine::IPlayerInput* GetController(s32 player);
    virtual Engine::IBitmapFont* GetFont();
    // The logic pass over the children; returns the alive flag. A derived Update does its own
    // work and ends with this one.
    virtual s32 Update();
    virtual void OnParam(s32 value);
    virtual void Draw();
    virtual void Draw2();
    virtual void Draw3();
    virtual void Notify(s32 value);
    virtual s32 GetSceneId() = 0;
    virtual s32 OnQuery(s32 a, s32 b, s32 c, s32 d);

    cGlobalAccess* GetGlobalAccess();
    cVant_Mgr* GetGameManager();
    void SetState(s32 state) { m_nState = state; }
    s32 GetState() const { return m_nState; }
    bool IsState(s32 state) const { return m_nState == state; }

    // The application installs the top menu's factory before it builds the root.
    static TopMenuFactory SetTopMenuFactory(TopMenuFactory factory);
    // A new top menu; fatal when no factory is installed.
    static CSceneBase* CreateTopMenu(CApplication* app);

private:
    // The gate of the logic and draw passes: only the first child's suspended flag counts.
    bool ArePassesOpen();

    s32 m_bAlive;
    s32 m_bSuspended;
    s32 m_nRefCount;
    CSceneBase* m_pParent;
    CSceneBase* m_pChild;
    CSceneBase* m_pNext;
    s32 m_nState;
    s32 m_nNextSceneId;
    CApplication* m_pApp;
};

// The root of the tree. Its constructor puts the top menu in as the first child.
class CSceneRoot : public CSceneBase {
public:
    explicit CSceneRoot(CApplication* app);
    ~CSceneRoot() override;
    s32 GetSceneId() override { return kSceneRoot; }
};
