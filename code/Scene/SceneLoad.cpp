#include "Scene/SceneLoad.h"

#include <cstdio>

#include "Core/Assert.h"
#include "Scene/SceneLoadStates.h"

namespace {

void PrintSceneLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

CSceneLoad::CSceneLoad(CApplication* app) : CSceneBase(app) {
    PrintSceneLine("SCENE BOOT : CSceneLoad\n");
    cSceneLoadStates::Begin(this);
}

CSceneLoad::~CSceneLoad() { PrintSceneLine("SCENE EXIT : CSceneLoad\n"); }

s32 CSceneLoad::Update() {
    if (cSceneLoadStates::Step(this)) ReplaceWithTopMenu();
    return CSceneBase::Update();
}

void CSceneLoad::ReplaceWithTopMenu() {
    Exit();
    CSceneBase* parent = GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->AddChild(CreateTopMenu(GetApp()));
}

void CSceneLoad::Draw() {
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    CSceneBase::Draw();
}
