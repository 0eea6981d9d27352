#include "Scene/SceneLoad.h"

#include <cstdio>

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "GlobalAccess.h"

namespace {

const cArgbColor kBlack(0, 0, 0, 255);

void PrintSceneLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

CSceneLoad::CSceneLoad(CApplication* app) : CSceneBase(app) {
    PrintSceneLine("SCENE BOOT : CSceneLoad\n");
    SetState(kStateFadeIn);
    cGlobalAccess::FadeIn(kFadeFrames, kBlack);
}

CSceneLoad::~CSceneLoad() { PrintSceneLine("SCENE EXIT : CSceneLoad\n"); }

s32 CSceneLoad::Update() {
    switch (GetState()) {
        case kStateFadeIn:
            if (!cGlobalAccess::IsFading()) SetState(kStateWaitLoader);
            break;
        case kStateWaitLoader:
            if (!GetResourceManager()->IsBusy()) {
                OnLoaderIdle();
                cGlobalAccess::FadeOut(kFadeFrames, kBlack);
                SetState(kStateFadeOut);
            }
            break;
        case kStateFadeOut:
            if (!cGlobalAccess::IsFading()) {
                Exit();
                CSceneBase* parent = GetParent();
                VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
                parent->AddChild(CreateTopMenu(GetApp()));
            }
            break;
        default:
            break;
    }
    return CSceneBase::Update();
}

void CSceneLoad::Draw() {
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    CSceneBase::Draw();
}
