#pragma once
// The title (scene id 3): a demo race of three CPU trains runs on course 1 behind the opening's
// story script; after the opening the demo's camera changes every 600 frames until player 0
// pushes decide, and the scene leaves for the selection (id 4) through the game loading scene,
// which has prepared the demo race before the title is made. The title cuts in from black.
#include "Scene/SceneBase.h"

class cAnimeData;
class cGameObj;
class cOP;
class cVant_Mgr;
struct cSceneView;

class CSceneVant_Title : public CSceneBase {
public:
    // Scene states: waiting for the loader, running, leaving.
    enum : s32 { kStateLoading = 0, kStateRunning = 2, kStateLeaving = 3 };
    enum : s32 { kSubStartOpening = 1, kSubOpening = 2, kSubDemo = 3, kSubLeaving = 4 };
    enum : s32 { kFadeFrames = 30, kSceneCapacity = 4096, kPoolObjects = 256, kPoolSlots = 2 };
    static constexpr f32 kCameraFrames = 600.0f;
    // The demo camera the opening hands over to, and where the camera button's cycle starts.
    enum : s32 { kDemoCameraMode = 7 };

    explicit CSceneVant_Title(CApplication* app);
    ~CSceneVant_Title() override;

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return kSceneTitle; }

    // One frame of the running and leaving states.
    void Step();
    void SetSubState(s32 subState) { m_nSubState = subState; }
    s32 GetSubState() const { return m_nSubState; }
    // A read-out of the demo camera and the trains' rails; no code calls it.
    void PrintDebugInfo();

    cOP* GetOpening() { return m_pOpening; }
    cSceneView* GetSceneView() { return m_pSceneView; }
    f32 GetCameraTimer() const { return m_fCameraTimer; }

private:
    void CreateLogo();
    void CreateView();
    void SetUpCameras();
    void CreatePool();
    void CreateOpening();
    void QueueSystemSounds();
    void StepSubState(f32 dt);
    void LeaveForSelection();

    cVant_Mgr* m_pGameMgr;
    cSceneView* m_pSceneView;
    cAnimeData* m_pLogoData;
    cGameObj* m_pLogoA;
    cGameObj* m_pLogoB;
    s32 m_nSubState;
    cOP* m_pOpening;
    f32 m_fCameraTimer;
};
