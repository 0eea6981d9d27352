#pragma once
// One train (a formation of cars) on one view. The race session of each view holds one per
// race train: it creates the cars with their head-light and tail-lamp flares and trails, places
// the train at its start, and every frame drives it through the status pass, the move along the
// rails, the pose pass with its couplers, the contact rule and the sound step, places the view
// camera from it and draws it. All formations of one train share the game manager's records of
// that train (formation, train state, car arrays); view 0's formations compute them, the other
// view's only re-pose their actors.
#include "Engine/Collision.h"
#include "Engine/Engine.h"
#include "vant/MapData.h"
#include "vant/cFlareData.h"
#include "vant/cTrainCar.h"

class CResourceManager;
class cCameraState;
class cFormationInfo;
class cLensFlear;
class cScene3D;
class cTrainSpecLight;
class cTrainState;
class cVant_Game;
class cVant_Mgr;

class cVant_Train {
public:
    cVant_Train();
    ~cVant_Train() { Release(); }
    cVant_Train(const cVant_Train&) = delete;
    cVant_Train& operator=(const cVant_Train&) = delete;

    // ---- creation (the race session, once per train when its view's race is built) ----
    // Train `train` of the race shown in `view`: its cars with their actors and models.
    void Create(u8 view, cScene3D* scene, cVant_Mgr* mgr, s32 train, CResourceManager* res);
    // The formation's records and its car array without actors: Create's first half, which the
    // tests also use on their own.
    void Bind(cVant_Mgr* mgr, s32 train, cFormationInfo* info, cTrainState* state);
    // Create's second half: the cars' actors in the view's scene from the manager's models, the
    // head car first, then the tail car, then the middle cars.
    void CreateCars(u8 view, cScene3D* scene);
    // The race session the train and its cars stand on.
    void SetGame(cVant_Game* game);
    void SetSparkMode(cVant_Game* game) { SetGame(game); }
    void SetMapData(cMapData* map);
    void CreateHeadLights(Engine::ITexture* const first[], Engine::ITexture* const second[]);
    void CreateTailLamps(Engine::ITexture* const first[], Engine::ITexture* const second[]);
    void CreateTailLampTrails(cScene3D* scene);
    void Release();

    // ---- placement ----
    // The head car at the point on the rail position, every further car behind the one before.
    void PlaceAt(Engine::Math::Vector3D position, const cRailPos* railPos);
    void PlaceOnRail(s32 rail, s32 lanePoint);
    // The train's speed from km/h.
    void SetSpeedKmh(f32 kmh);

    // ---- accessors ----
    // Car i; outside the formation is fatal.
    cTrainCar* GetCar(s32 i);
    s32 GetCarCount() const { return m_nCarCount; }
    void SetStateFlag(u32 bits, bool on);
    bool TestStateFlag(u32 bits) const;
    // The rail of the head car's front axle.
    s32 GetHeadRail();
    // Where the head car's point light hangs ("POINT_LIGHT").
    Engine::Math::Vector3D GetHeadPosition();
    // Head light i's bone position; a light the formation lacks is fatal.
    Engine::Math::Vector3D GetHeadLightPosition(s32 i);
    // Tail lamp i's bone matrix on the tail car; a lamp the formation lacks is fatal.
    Engine::Math::Matrix GetTailLampMatrix(s32 i);
    // Point i of a car: 0..3 the axle points of its bogies, 4 and 5 the bogie centres, any other
    // index the car's position. A car outside the formation is fatal.
    Engine::Math::Vector3D GetCarPoint(s32 car, s32 i);
    s32 GetTrainIndex() const { return m_TrainNo; }
    cFormationInfo* GetFormationInfo() const { return m_pInfo; }
    cTrainState* GetState() const { return m_pState; }
    cVant_Game* GetGame() const { return m_pGame; }
    cVant_Mgr* GetManager() const { return m_pMgr; }
    // Where the head car's front axle stands and its rail position, and the speed in km/h.
    Engine::Math::Vector3D GetPosition();
    cRailPos GetRailPos();
    f32 GetSpeedKmh() const;
    // The catch-up distance of car k (the tests set it to drive the catch-up rule).
    f32 GetCatchUp(s32 car) const;
    void SetCatchUp(s32 car, f32 distance);
    const cFlareData* GetHeadLight(s32 i) const { return m_pHeadLights ? &m_pHeadLights[i] : nullptr; }
    const cFlareData* GetTailLamp(s32 i) const { return m_pTailLamps ? &m_pTailLamps[i] : nullptr; }
    cLensFlear* GetTrails() const { return m_pTrails; }
    f32 GetCamTargetY() const { return m_CamTargetY; }

    // ---- anime objects ----
    // The box against each car's collision actor in car order; at the first car hit: speed =
    // 1.05 x the distance the car ran in the last frame, yaw = its heading, car = its index.
    bool HitTestObject(Engine::Collision::CBox box, f32* speed, f32* yaw, s32* car);

    // ---- track change ----
    // One step of a change to the right or the left for a car; true when a step was started.
    bool ChangeTrackRight(s32 car, s32 option);
    bool ChangeTrackLeft(s32 car, s32 option);
    // Turn and hop of car 0 only (story): above 0 right, below 0 left, 0 back to straight.
    bool ChangeTrackCommand(s32 direction);
    // The body-lean steps that stand in for a track change on trains that never change.
    bool ToggleLeanRight();
    bool ToggleLeanLeft();

    // ---- the frame (view 0: UpdateFlags, Move, UpdatePose, contacts, UpdateSound) ----
    void UpdateFlags(f32 dt, f32 unused = 0.0f);
    void StartCrash(s32 car);
    void Move(f32 dt);
    void UpdatePose(f32 dt);
    // The other view: its cars copy the pose from the shared records.
    void UpdatePose2(f32 dt);
    // The other train's head-car collision actor against every car of this train; the first car
    // touched is marked and reported.
    bool TestContact(Engine::ISceneActor* other, s32* car, s32* otherPart, Engine::Math::Vector3D* point,
                     s32* ownPart);
    void OnContact(s32 car, s32 otherPart, Engine::Math::Vector3D otherPoint, s32 ownPart,
                   Engine::Math::Vector3D ownPoint);
    // The contact rule of the ordered pair: `other`'s head car against this train's cars.
    // True when they touched.
    bool ApplyContact(cVant_Train* other);
    // Every ordered pair of trains in the race, neither out of it, in index order.
    static void ContactPass(cVant_Train* trains, s32 count);
    void UpdateSound(f32 dt);
    // The catch-up rule of car k for its distance e (part of Move).
    void UpdateCatchUp(s32 car);

    // ---- camera ----
    // Eye and target of the camera's mode, stored in the camera state.
    void UpdateCamera(cCameraState* camera, cVant_Train* unused = nullptr, cCameraState* unused2 = nullptr,
                      f32 blend = 0.9f);

    // The roll of a view's camera from the head car's lean, drift and shaking rails.
    void CameraSway(s32 view);

    // ---- drawing ----
    void Draw(u8 view, Engine::Math::Vector3D cameraPosition, f32 unused = 0.0f);
    void DrawTailLampTrails(u8 view, Engine::Math::Vector3D, Engine::Math::Vector3D);
    void DrawHeadLightFlares(cScene3D* scene, Engine::Math::Vector3D cameraPosition,
                             Engine::Math::Vector3D cameraAngles, Engine::IRenderer* renderer);
    void DrawTailLampFlares(cScene3D* scene, Engine::Math::Vector3D cameraPosition,
                            Engine::Math::Vector3D cameraAngles, Engine::IRenderer* renderer);

private:
    // A change step toward one side; `right` picks the flags, angles and probe points.
    bool ChangeTrack(s32 car, bool right);
    void Turn(cCarState* state, f32 angle);
    void Hop(cCarState* state);
    f32 TurnAngle(bool right) const;
    bool IsNamed(const char* name) const;
    // The cab views hide the view's own train until a car slows in a crash.
    bool IsHiddenInCab(u8 view, const cCarState* car);
    // Keeps the coupler bones of car k posed this frame.
    void KeepJoints(s32 car);
    void MeasureCouplers();
    void CreateCar(u8 view, cScene3D* scene, s32 car, s32 kind);
    cFlareData* CreateFlares(u8 count, cTrainSpecLight* lights, Engine::ITexture* const first[],
                             Engine::ITexture* const second[]);
    u32 RailFlags(s32 rail);

    cVant_Mgr* m_pMgr;
    s32 m_TrainNo;
    cTrainCar* m_pCars;
    cFormationInfo* m_pInfo;
    cVant_Game* m_pGame;
    cTrainState* m_pState;
    s32 m_OutsideCamPoint;
    cFlareData* m_pHeadLights;
    cFlareData* m_pTailLamps;
    cLensFlear* m_pTrails;
    f32 m_CamTargetY;
    f32* m_pExtraSpeed;
    s32 m_nCarCount;
    cMapData* m_pMap;
    // The coupler bones kept by the pose pass for the coupler pass.
    Engine::Math::Matrix* m_pJoints;  // per car: "B_JOINT", then "F_JOINT"
    s32* m_pJointBone;                // their bone indices; -10 until looked up
};
