#pragma once
// The real application inside the test process on the headless engine and the generated packs:
// a start folder of its own, the scene tree to look into and frames stepped one by one.
#include <filesystem>
#include <string>

#include "Application.h"
#include "support/RoadFolder.h"
#include "Scene/SceneBase.h"

class cRpgMgr;

// The first scene with `id` in the tree below and beside `scene`, or null.
CSceneBase* FindSceneIn(CSceneBase* scene, s32 id);

class RoadApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneBase* Root() { return m_pSceneRoot; }
    CSceneBase* Find(s32 id) { return FindSceneIn(m_pSceneRoot, id); }
    // The battle manager of the running battle scene, or null.
    cRpgMgr* Battle();
};
