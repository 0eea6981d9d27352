#pragma once
// The options scene (scene id 5). It has no options yet: once the resource loader is idle it
// shows a white panel on black, fades it out over 30 frames and goes back to the title through
// the game loading scene. It reads no input.
#include "Scene/SceneBase.h"

class cOption_Scene : public CSceneBase {
public:
    enum : s32 { kStateWaitLoader = 0, kStateFadeIn = 1, kStateShown = 2, kStateLeaving = 3 };
    enum : s32 { kSubStateLeaving = 3 };
    enum : s32 { kFadeFrames = 30, kReturnFlag = 1 };

    explicit cOption_Scene(CApplication* app);
    ~cOption_Scene() override;

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return kSceneOption; }

    // Starts the leave (sub-state 3, state 3, the fade-out) unless it has started already.
    void Step();
    void StartFadeIn();
    void SetSubState(s32 subState) { m_nSubState = subState; }
    s32 GetSubState() const { return m_nSubState; }

    // The panel drawn while the scene shows.
    static Rect2D<f32> PanelRect() { return Rect2D<f32>(0.0f, 52.0f, 800.0f, 376.0f); }

private:
    void LeaveForTitle();

    s32 m_nSubState;
    cVant_Mgr* m_pGameMgr;
};
