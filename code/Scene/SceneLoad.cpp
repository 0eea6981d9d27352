/*
 * Waits for the resource loader behind a black clear: the constructor starts the shared fade
 * states, each update steps them, and the step that reports the fade-out over puts a new top menu
 * in place.
 */
#include "Scene/SceneLoad.h"

#include <cstdio>

#include "Scene/SceneLoadStates.h"

namespace {

// A new top menu; the parent's next-scene id is not read.
CSceneBase* MakeTopMenu(CApplication* app, CSceneBase* /*parent*/) { return CSceneBase::CreateTopMenu(app); }

void PrintLoadSceneLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

CSceneLoad::CSceneLoad(CApplication* app) : CSceneBase(app) {
    PrintLoadSceneLine("SCENE BOOT : CSceneLoad\n");
    cSceneLoadStates::Begin(this);
}

CSceneLoad::~CSceneLoad() { PrintLoadSceneLine("SCENE EXIT : CSceneLoad\n"); }

s32 CSceneLoad::Update() {
    // The base update still runs in the frame of the hand-over, after Exit has been called.
    if (cSceneLoadStates::Step(this)) cSceneLoadStates::ReplaceScene(this, &MakeTopMenu);
    return CSceneBase::Update();
}

void CSceneLoad::Draw() {
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    CSceneBase::Draw();
}
