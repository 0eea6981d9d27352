/*
 * Drives a scene's state number through fade-in, loader wait and fade-out with one poll per frame
 * and then swaps the scene for its successor, keeping all progress in the scene and the global
 * fade.
 */
#include "Scene/SceneLoadStates.h"

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "GlobalAccess.h"

namespace {

const cArgbColor kLoadStatesBlack(0, 0, 0, 255);

}  // namespace

void cSceneLoadStates::Begin(CSceneBase* scene) {
    scene->SetState(kStateFadeIn);
    cGlobalAccess::FadeIn(kFadeFrames, kLoadStatesBlack);
}

cSceneLoadStates::eStep cSceneLoadStates::Poll(CSceneBase* scene) {
    switch (scene->GetState()) {
        case kStateFadeIn:
            // The frame that sees the fade end still reports waiting, so the loader is asked from
            // the next frame on.
            if (!cGlobalAccess::IsFading()) scene->SetState(kStateWaitLoader);
            return kStepWaiting;
        case kStateWaitLoader:
            return scene->GetResourceManager()->IsBusy() ? kStepWaiting : kStepLoaderIdle;
        case kStateFadeOut:
            return cGlobalAccess::IsFading() ? kStepWaiting : kStepFadedOut;
        default:
            return kStepWaiting;
    }
}

void cSceneLoadStates::StartFadeOut(CSceneBase* scene) {
    cGlobalAccess::FadeOut(kFadeFrames, kLoadStatesBlack);
    scene->SetState(kStateFadeOut);
}

void cSceneLoadStates::ReplaceScene(CSceneBase* scene, SuccessorFactory makeSuccessor) {
    scene->Exit();
    CSceneBase* parent = scene->GetParent();
    VANT_ASSERT(parent != nullptr, "ポインタがNULLです");
    parent->AddChild(makeSuccessor(scene->GetApp(), parent));
}
