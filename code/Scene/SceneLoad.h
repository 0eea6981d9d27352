#pragma once
// A plain loading scene that prepares nothing: it fades in, waits until the loader is idle,
// fades out and puts a new top menu in its own place. The game's scenes use the game loading
// scene instead; this one is kept for a scene that only needs the loader drained.
#include "Scene/SceneBase.h"

class CSceneLoad : public CSceneBase {
public:
    explicit CSceneLoad(CApplication* app);
    ~CSceneLoad() override;

    s32 Update() override;
    void Draw() override;
    s32 GetSceneId() override { return kSceneLoad; }
    void OnLoaderIdle() {}
};
