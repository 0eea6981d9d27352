#pragma once
// The scene of the turn-based battle (scene id 8). It builds the battle manager, the 1280 x 720
// render target, the screens' engine scenes, the 3D view and the battle field; waits until the
// resource loader is idle; starts the battle with a 30-frame fade-in; steps the battle every
// frame with the game's time scale and draws it in the three passes; and when the battle has
// ended and the fade-out is over it puts a new top menu in its own place.
#include "Scene/SceneBase.h"

class cRpgMgr;
class cSceneView;

class cSceneRpgBtl : public CSceneBase {
public:
    enum : s32 { kStateWaitLoader = 0, kStateRunning = 2, kStateEnding = 3 };

    explicit cSceneRpgBtl(CApplication* app);
    ~cSceneRpgBtl() override;

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return kSceneBattle; }

    void Step();
    void StartBattle();
    // The turn processor has started the fade-out: leave once it is over.
    void RequestEnd() { SetState(kStateEnding); }
    cRpgMgr* GetBattleManager() { return m_pBtlMgr; }
    cSceneView* GetView() { return m_pView; }

private:
    cVant_Mgr* m_pGameMgr;
    cRpgMgr* m_pBtlMgr;
    cSceneView* m_pView;
};

// What the game loading scene calls for the next-scene id 8.
CSceneBase* CreateBattleScene(CApplication* app);
