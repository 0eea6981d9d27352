// The scenes the game loading scene hands over to, and the race build it runs for the race
// and the title's demo race. Each scene is built here once its class is part of the game; a
// target whose scene is not yet in the game stops with a message naming it.
#include "Core/Assert.h"
#include "Scene/Option_Scene.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_Select.h"
#include "Scene/Scene_RpgBtl.h"

CSceneBase* CSceneLoad_Vant::CreateTitleScene(CApplication*) {
    VANT_FATAL("タイトルシーン CSceneVant_Title はまだありません");
}

CSceneBase* CSceneLoad_Vant::CreateSelectScene(CApplication* app) { return new CSceneVant_Select(app); }

CSceneBase* CSceneLoad_Vant::CreateOptionScene(CApplication* app) { return new cOption_Scene(app); }

CSceneBase* CSceneLoad_Vant::CreateBattleScene(CApplication* app) { return ::CreateBattleScene(app); }

CSceneBase* CSceneLoad_Vant::CreateRaceScene(CApplication*) {
    VANT_FATAL("レースシーン CSceneVant はまだありません");
}

// The race build (course, CPU routes, stream tables, comic scripts, replay header, train
// states, race resources and sounds) comes with the race scene.
void CSceneLoad_Vant::PrepareRace(cVant_Mgr*, CApplication*) {
    VANT_FATAL("レースシーン CSceneVant とレースの構築はまだありません");
}
