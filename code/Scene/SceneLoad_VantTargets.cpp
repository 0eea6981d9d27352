// The scenes the game loading scene hands over to, and the race build it runs for the race
// and the title's demo race.
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "Scene/SceneVant.h"
#include "vant/cCPUTrain.h"
#include "vant/cReplay.h"
#include "vant/cVant_Mgr.h"
#include "Scene/Option_Scene.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_Select.h"
#include "Scene/SceneVant_Title.h"
#include "Scene/Scene_RpgBtl.h"

CSceneBase* CSceneLoad_Vant::CreateTitleScene(CApplication* app) { return new CSceneVant_Title(app); }

CSceneBase* CSceneLoad_Vant::CreateSelectScene(CApplication* app) { return new CSceneVant_Select(app); }

CSceneBase* CSceneLoad_Vant::CreateOptionScene(CApplication* app) { return new cOption_Scene(app); }

CSceneBase* CSceneLoad_Vant::CreateBattleScene(CApplication* app) { return ::CreateBattleScene(app); }

CSceneBase* CSceneLoad_Vant::CreateRaceScene(CApplication* app) { return new CSceneVant(app); }

// The race build: the race-wide objects, the course, the CPU routes of the trains after the
// human players', the stream tables, the course's comic scripts (on the loader), the formations
// of the story's saved replay, the train states, then every resource and sound of the race.
void CSceneLoad_Vant::PrepareRace(cVant_Mgr* mgr, CApplication* app) {
    mgr->BuildRace();
    mgr->LoadCourse();
    mgr->GetCpuRouteMgr()->Init();
    for (s32 train = mgr->GetPlayerCount(); train < mgr->GetTrainCount(); ++train) {
        mgr->LoadCpuRoute(train);
    }
    mgr->LoadTrainStreams();
    app->GetResourceManager()->Push(new cResRequest(cResRequest::kKindCourseComics));
    if (!mgr->TestFlag(kStateReplayLocked)) {
        cReplay* replay = new (std::nothrow) cReplay(mgr);
        VANT_ASSERT(replay != nullptr, "リプレイクラスが構築できませんでした");
        replay->ReadFile(true);
        replay->Release();
        delete replay;
    }
    mgr->CreateTrainStates();
    mgr->RequestRaceResources();
    mgr->RequestRaceSounds(app->GetResourceManager());
}
