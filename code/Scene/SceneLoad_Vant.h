#pragma once
// The game loading scene between two game scenes. Its constructor prepares in the game manager
// what the target scene needs (the title's demo race, a race from the selection, a cleared
// formation for the selection, nothing for the options and the battle) and hands the large
// resources to the loader; its update fades in, waits until the loader is idle, fades out and
// puts the scene of its parent's next-scene id in its own place.
#include "Scene/SceneBase.h"

class CSceneLoad_Vant : public CSceneBase {
public:
    enum : s32 { kDemoTrains = 3, kDemoCharacters = 10, kDemoMinOpen = 5, kDemoRedraws = 10 };

    // `flag` is accepted and not read.
    CSceneLoad_Vant(CApplication* app, s32 target, s32 flag);
    ~CSceneLoad_Vant() override;

    s32 Update() override;
    void Draw() override;
    s32 GetSceneId() override { return kSceneLoadVant; }
    void OnLoaderIdle() {}

    // The scene of a next-scene id, built with the application: 3 title, 4 selection,
    // 5 options, 8 battle, any other id the race.
    static CSceneBase* CreateNextScene(CApplication* app, s32 nextSceneId);
    // One builder per target scene.
    static CSceneBase* CreateTitleScene(CApplication* app);
    static CSceneBase* CreateSelectScene(CApplication* app);
    static CSceneBase* CreateOptionScene(CApplication* app);
    static CSceneBase* CreateBattleScene(CApplication* app);
    static CSceneBase* CreateRaceScene(CApplication* app);

    // The title's demo race: course 1, three CPU trains, train 0 formation 0 and trains 1 and
    // 2 two characters drawn among the open ones (at least five take part).
    static void PrepareTitleDemo(cVant_Mgr* mgr);
    // The race build of the game manager for the race scene and the title's demo race.
    static void PrepareRace(cVant_Mgr* mgr, CApplication* app);

private:
    void Prepare(s32 target);

    cVant_Mgr* m_pGameMgr;
};
