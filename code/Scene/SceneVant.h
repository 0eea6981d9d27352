#pragma once
// The race scene: one 3D view with a race session per screen (1280 x 720, or two of
// 1280 x 360 for two players), the race display of each screen, a station caption and an
// event trigger per train, the check points and the replay. It waits until the loader is
// idle, starts the race, then runs one race frame per frame and draws the views, displays,
// anime objects, comic scripts and the pause menu. When an end is requested it fades out and
// hands over to a new game loading scene for the title or the selection.
#include "Scene/SceneBase.h"

class cChkStation;
class cCourseEventTrigger;
class cRaceDisp;
class cReplay;
class cSceneView;
class cStationNameDisp;
class cVant_Mgr;

class CSceneVant : public CSceneBase {
public:
    enum : s32 {
        kStateWaiting = 0,
        kStateRunning = 2,
        kStateEnding = 3,
        kWorldSceneCapacity = 5120,
        kFadeFrames = 30,
        kReplayEventsPerTrain = 1024,
        kReplaySnapshots = 3,
        kPoolObjects = 256,
        kPoolDataSlots = 2,
    };

    explicit CSceneVant(CApplication* app);
    ~CSceneVant() override;
    CSceneVant(const CSceneVant&) = delete;
    CSceneVant& operator=(const CSceneVant&) = delete;

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return kSceneRace; }

    // The replay read-out (clock, counter, the last events of trains 0 and 1); no pass calls it.
    void DrawReplayInfo();

    // The race frames run so far (UpdateRace calls).
    s32 GetRaceFrames() const { return m_nRaceFrames; }
    s32 GetScreenCount() const { return m_nScreens; }
    cSceneView* GetView(s32 screen) const;
    cRaceDisp* GetRaceDisp(s32 screen) const;
    cReplay* GetReplay() const { return m_pReplay; }

    // The step of a race frame: a negative one is 0.0 and one that is not finite 1.0; fast
    // motion above 1.0 stays.
    static f32 SanitizeStep(f32 dt);

private:
    void CreateDisplays();
    void CreateTrainObjects();
    void CreateReplay();
    void CreateViews();
    void SetUpCameras();
    void LoadAnimeObjects();
    void StartRace();
    void UpdateRace();
    void UpdatePause(f32 dt);
    void CheckGoal();
    void StepRaceObjects(f32 dt);
    void UpdateEnd();
    void ReleaseViews();

    cVant_Mgr* m_pGameMgr;
    cSceneView* m_pViews;
    cStationNameDisp* m_pStationDisps;
    cCourseEventTrigger* m_pEventTriggers;
    cChkStation* m_pChkStation;
    cRaceDisp* m_pRaceDisps;
    cReplay* m_pReplay;
    s32 m_nScreens;
    s32 m_nTrains;
    s32 m_nRaceFrames;
};
