#pragma once
// The race session of one view: its trains, its rail-section pool, the calculation rail of the
// course build, its focus lines and path camera. Once loading has ended it builds the course
// from the rail models (each rail placed at the end of its predecessor, its lanes filled with
// rail points) and makes the rail-section pool that streams the course around its camera; from
// then on it runs one race frame per update. Everything race-wide (course, train states, camera
// states, anime objects) lives in the game manager.
// It also holds the rail geometry the trains stand on: rail positions stepped by points across
// rail ends and lane links, turned into world points, bone matrices and banks, moved along a
// lane by a distance, the orientation of a car between two points, and the rail under a probe.
// The geometry reads the course records of the game manager; the walks allocate nothing.
#include <vector>

#include "Engine/Engine.h"
#include "Tween.h"
#include "vant/MapData.h"

class cBoneObj;
class cBoneObjMgr;
class cCameraState;
class cChkStation;
class cCourseEventTrigger;
class cFocusLines;
class cGlobalAccess;
class cScene3D;
class cSnowFlake;
class cTrainState;
class cStationNameDisp;
class cVant_Mgr;
class cVant_Train;

// The speed zoom blur of a view picture: the blur amount, the step by which each layer's source
// shrinks, the layer count and alpha, and the focus lines' strength.
struct cZoomBlur {
    f32 amount = 0.0f;
    f32 step = 0.0f;
    s32 layers = 0;
    s32 alpha = 0;
    f32 focus = 0.0f;
    // `speed` in internal units per frame; without trains nothing blurs.
    static cZoomBlur Of(f32 speed, bool hasTrains, s32 cameraMode, bool blur);
};

class cVant_Game {
public:
    enum : s32 {
        kModeNone = 0,
        kModeBuild = 1,
        kModeRun = 2,
        kModeEditor = 3,
        kRailSections = 128,
        kEditItemCount = 12,
    };

    cVant_Game();
    // Test sessions around trains made elsewhere (borrowed).
    cVant_Game(cVant_Train* trains, s32 count);
    // A session of the race or (title 1) of the title's demo race; takes the game manager from
    // the global access, none is fatal.
    cVant_Game(cGlobalAccess* access, cScene3D* scene, u8 title);
    // Empties the view's engine scene first, then releases what the session owns.
    ~cVant_Game();
    cVant_Game(const cVant_Game&) = delete;
    cVant_Game& operator=(const cVant_Game&) = delete;

    // Once after construction: the view, the light factor, the calculation rail, the focus lines,
    // the course's fog, the path camera on path 1, then the build mode.
    void Init(u8 view);
    // Once per frame: in the build mode the course is built on the first frame the loader is
    // idle (that frame runs no race frame); a session already running runs its race frame.
    void Update(f32 dt);
    void SetMode(s32 mode);
    s32 GetMode() const { return m_nMode; }
    // Frees the trains, the snow, the focus lines, the calculation rail and the pool, in that order.
    void Release();

    // Train i of the view; outside the race's trains is fatal.
    cVant_Train* GetTrain(s32 i);
    s32 GetTrainCount() const { return m_nTrainCount; }
    // Eases the view's light factor from its current value to target over time frames.
    void StartLightTween(f32 target, f32 time, s32 easing) { m_LightTween.Start(easing, target, time); }
    const cTween& GetLightTween() const { return m_LightTween; }
    cVant_Mgr* GetManager() const { return m_pMgr; }
    cGlobalAccess* GetGlobalAccess() const { return m_pGlobalAccess; }
    cScene3D* GetScene3D() const { return m_pScene3D; }
    cCameraState* GetCameraState() const { return m_pCameraState; }
    u8 GetView() const { return m_nView; }
    u8 IsTitle() const { return m_bTitle; }
    cBoneObjMgr* GetRailPool() const { return m_pRailPool; }
    cBoneObj* GetCalcRail() const { return m_pCalcRail; }
    bool IsSkipDraw() const { return m_bSkipDraw != 0; }

    // The race scene's station captions, event triggers and check-station object (borrowed).
    void SetStationDisp(cStationNameDisp* disp) { m_pStationDisp = disp; }
    void SetEventTriggers(cCourseEventTrigger* triggers) { m_pEventTriggers = triggers; }
    void SetChkStation(cChkStation* chkStation) { m_pChkStation = chkStation; }
    cStationNameDisp* GetStationDisp() const { return m_pStationDisp; }

    // ---- the course build ----
    // Places every rail and fills every rail's point store.
    void BuildRails();
    // Places rail `cur` at the end of rail `prev`; origin is the rail whose turn it is.
    void AttachRail(s32 cur, s32 prev, s32 origin);
    void BuildRailPoints();
    // A new rail-section pool; in view 0 the anime objects are made anew with the sky layers.
    void BuildRoute();
    // The course's sky-layer objects, their indexes in the sky dome, their bones lifted.
    void CreateSkyLayers();
    void CreateTrains();
    void PlaceTrainsAtStart();

    // ---- the race frame ----
    void UpdateRace(f32 dt);
    // Streams the rail sections within range of the view's camera.
    void UpdateDrawList();

    // ---- the view on screen ----
    // The engine scene into the view's render target (pass 2).
    void Draw3D();
    // What the view shows, registered with its engine scene (last step of the race frame).
    void RegisterDraw();
    // The trains' lens flares into the view's render target.
    void DrawFlares();
    // The view's picture with its zoom blur and focus lines, onto the screen (null) or the target.
    void DrawView(Engine::ITexture* target);
    // A picture drawn with the zoom blur and focus lines of that view's camera mode.
    void ComposeView(u8 view, Rect2D<f32> dst, Rect2D<f32> src, Engine::ITexture* picture, f32 speed, u8 blur,
                     u8 mode2);
    // Train 0's station caption, in the session that holds the captions.
    void DrawStationCaption();
    // Where the view goes on screen, by the view kind of the view.
    void GetViewRect(Rect2D<f32>* out) const;
    void SetSkipDraw(u8 skip) { m_bSkipDraw = skip; }

    // ---- the view camera ----
    // Places the engine camera of the view from its camera state (once per race frame).
    void UpdateViewCamera(f32 dt);
    void StepCameraPath(f32 dt);
    void UpdateScriptCamera(f32 dt);
    void UpdateEventCamera(f32 dt);
    // The path camera's eye for `target`, and its distance (-1.0 when there is no next path);
    // moving on to the next path leaves `eye` as it was.
    f32 GetPathCameraPos(const Engine::Math::Vector3D& target, Engine::Math::Vector3D* eye);

    // ---- the path camera ----
    // Path 1, point 0: the path tween from path 1's anchor toward its first point.
    void InitCameraPath();
    u8 GetCameraPathIndex() const { return m_nCamPath; }
    u8 GetCameraPointIndex() const { return m_nCamPoint; }
    const cTween3& GetPathTween() const { return m_PathTween; }

    // ---- snow (nothing in the game makes it) ----
    void CreateSnow();
    void PlaceSnow(const Engine::Math::Vector3D& position);
    void RegisterSnow();
    void ReleaseSnow();
    s32 GetSnowCount() const { return m_nSnowCount; }

    // ---- the course editor (nothing enters it) ----
    s32 GetEditItem() const { return m_nEditItem; }
    s32 GetEditIndex() const { return m_nEditIndex; }
    void DrawEditorText();
    void ExportCourse() {}
    void ReloadCourse();
    void TestRailBox();

    // ---- rail geometry ----
    // Steps a position by whole rails (through the lane links) and then by points; a position
    // that crosses a rail end lands on the lane point its link names (the rest of the step is
    // dropped); leaving the course makes it (-1, -1).
    void StepRailPos(cRailPos* pos, s32 railSteps, s32 pointSteps);
    // The rail point of the stepped position; past the end of the course, the last point of the
    // position's lane on its own rail.
    Engine::Math::Vector3D GetRailPoint(cRailPos pos, s32 railSteps, s32 pointSteps);
    // The world matrix of the stepped position's "R" bone: on the section that shows the rail,
    // else on the calculation rail set up for it.
    void GetRailMatrix(Engine::Math::Matrix* out, s32 rail, s32 lanePoint, s32 railSteps, s32 pointSteps);
    // Degrees: the rail's start bank grown evenly along it; t is the way from point p to p + 1.
    f32 GetRailBank(s32 rail, s32 lanePoint, f32 t);
    // Moves from the world point `from` (standing at the rail position) `distance` along the
    // lane, forward or, for a negative distance, backward: the position of the segment where
    // it stops, the point and the bank there. True unless the walk hook refuses.
    bool MoveRailPos(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                     Engine::Math::Vector3D* outPoint, f32* outBank);
    // Tools and tests may refuse lane walks, to see what the walks' callers do with a refusal (the
    // walks themselves always arrive somewhere): the hook is asked before every MoveRailPos, and
    // false makes that walk answer false without moving. Null removes it.
    using RailWalkHook = bool (*)(void* context);
    void SetRailWalkHook(RailWalkHook hook, void* context) {
        m_pfnRailWalkHook = hook;
        m_pRailWalkContext = context;
    }
    bool MoveRailPosForward(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                            Engine::Math::Vector3D* outPoint, f32* outBank);
    bool MoveRailPosBackward(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                             Engine::Math::Vector3D* outPoint, f32* outBank);
    // The middle of a and b and the angles (radians: x pitch, y heading, z the mean bank of
    // `banks`) of the line from a to b; nothing but the middle when a equals b.
    void GetRailOrientation(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b,
                            Engine::Math::Vector3D* outMiddle, Engine::Math::Vector3D* outAngles, const f32* banks,
                            f32* outBank);
    // How far sideways the rail passes under the probe (the difference of the hit point's
    // distances to the probe's bones 1 and 2, eased by the bank); 0.0 without a hit.
    f32 PickRail(f32 k, s32 rail, Engine::ISceneActor* probe, Engine::cHitRecord* hit, s32* outRail,
                 s32* outLanePoint);
    // A rail segment the probe touches no farther from a than b is: in mode 0 on rails with flag
    // 0x4000 first the other sections on display, then the rail itself (unless it has flag 0x1).
    bool PickRailNear(s32 mode, s32 rail, Engine::ISceneActor* probe, const Engine::Math::Vector3D& a,
                      const Engine::Math::Vector3D& b, Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint);
    // The actor against the line points of every section on display.
    bool TestRailSection(Engine::ISceneActor* actor, Engine::cHitRecord* hit);

private:
    cMapData* RequireMap() const;
    void PoseTrains(f32 dt);
    void TestContacts();
    void UpdateTrainSounds(f32 dt);
    f32 ViewScaledFactor() const;
    f32 ViewFactorA() const;
    f32 ViewFactorB() const;
    f32 ViewSpeed() const;
    cVant_Train* RaceTrain(s32 i) const;
    // The engine camera looks from eye to target and takes the frame's view.
    void LookAt(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& target, s32 roll);
    void UpdateGoalCamera();
    void UpdateTrainCamera(f32 dt);
    // Path camera (mode 5) with its fallback to train 0's camera (mode 6) when its eye is 512.0
    // or more away from the train.
    void PlacePathCamera(cCameraState* state, Engine::Math::Vector3D* eye, Engine::Math::Vector3D* target);
    void SetPathTween(s32 path);
    // The rails whose segments the picks test: the rail and the one-lane neighbours it names.
    s32 PickCandidates(cMapData* map, s32 rail, s32 (&out)[3]) const;
    // The sections on display other than the rail itself.
    bool PickShownRails(s32 rail, Engine::ISceneActor* probe, const Engine::Math::Vector3D& a, f32 reach,
                        Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint);
    // The calculation rail posed as rail `rail` (set free again by the caller).
    void SetupCalcRail(s32 rail);
    void PlaceFreeRail(cMapData* map, cRailData* rail);
    void AttachAtEnd(cMapData* map, s32 cur, s32 prev);
    void BuildStep();
    void EnterMode(s32 mode);
    void LeaveMode(s32 mode);
    void UpdateEditor();
    s32 CountEditRecords(s32 item);
    void EditRecord(u32 pushed, u32 held);

    u8 m_bTitle;
    cGlobalAccess* m_pGlobalAccess;
    cScene3D* m_pScene3D;
    cVant_Mgr* m_pMgr;
    cCameraState* m_pCameraState;
    u8 m_nView;
    cTween m_LightTween;
    cBoneObjMgr* m_pRailPool;
    cVant_Train* m_pTrains;
    s32 m_nMode;
    cBoneObj* m_pCalcRail;
    cFocusLines* m_pFocusLines;
    cSnowFlake* m_pSnow;
    u8 m_nCamPath;
    u8 m_nCamPoint;
    cTween3 m_PathTween;
    cStationNameDisp* m_pStationDisp;
    cCourseEventTrigger* m_pEventTriggers;
    cChkStation* m_pChkStation;
    u8 m_bSkipDraw;
    s32 m_nEditItem;
    s32 m_nEditIndex;
    s32 m_nTrainCount;
    bool m_bOwnTrains;
    s32 m_nSnowCount;
    // The course build's marks of the rails on the predecessor chain being followed.
    std::vector<u8> m_AttachMarks;
    RailWalkHook m_pfnRailWalkHook = nullptr;
    void* m_pRailWalkContext = nullptr;
};
