#pragma once
// The three states that both loading scenes run: a fade-in from black, a wait until the
// resource loader is idle, a fade-out to black. The state is the scene's own
// (`CSceneBase::GetState`); each scene prepares what it needs before and decides what takes
// its place after.
#include "Scene/SceneBase.h"

class cSceneLoadStates {
public:
    enum : s32 { kStateFadeIn = 1, kStateWaitLoader = 2, kStateFadeOut = 3, kFadeFrames = 30 };

    // State 1 and a 30-frame fade-in from opaque black.
    static void Begin(CSceneBase* scene);

    // One frame of the states. The scene's `OnLoaderIdle` runs once, when the loader is found
    // idle, just before the fade-out starts. True once the fade-out has ended: the scene then
    // puts its successor in its own place.
    template <class TScene>
    static bool Step(TScene* scene) {
        const eStep step = Poll(scene);
        if (step == kStepLoaderIdle) {
            scene->OnLoaderIdle();
            StartFadeOut(scene);
        }
        return step == kStepFadedOut;
    }

    // Builds the scene that takes a loading scene's place, under `parent`.
    using SuccessorFactory = CSceneBase* (*)(CApplication* app, CSceneBase* parent);
    // The end of a loading scene: it exits and appends the successor to its parent.
    static void ReplaceScene(CSceneBase* scene, SuccessorFactory makeSuccessor);

private:
    enum eStep { kStepWaiting, kStepLoaderIdle, kStepFadedOut };

    // What this frame finds; moves from state 1 to 2 itself, leaves the move to 3 to the caller.
    static eStep Poll(CSceneBase* scene);
    // A 30-frame fade-out to opaque black and state 3.
    static void StartFadeOut(CSceneBase* scene);
};
