/*
 * Searches the scene tree depth first, a scene before its children and those before its next
 * sibling, and gets the battle manager that way.
 */
#include "InProcessRoad.h"

#include "Scene/Scene_RpgBtl.h"

CSceneBase* FindSceneIn(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindSceneIn(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

cRpgMgr* RoadApp::Battle() {
    auto* scene = dynamic_cast<cSceneRpgBtl*>(Find(kSceneBattle));
    return scene ? scene->GetBattleManager() : nullptr;
}
