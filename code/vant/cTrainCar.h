#pragma once
// One car of a formation in one view: the engine actors that show it (body, collision shape,
// bogies, wheel sparks, the drift and derail markers, an extra roof part with its pantograph
// arc, option parts) and the links to its two records in the train state (cCarRailPos,
// cCarState), which the car objects of every view share. View 0's car walks the rails,
// drifts, derails and writes the shared records while it is posed; the other view's car only
// copies the pose onto its own actors.
#include "Engine/Engine.h"
#include "vant/CarState.h"

class cVant_Mgr;
class cVant_Game;
class cVant_Train;
class cMapData;
class cCarKindInfo;
class cFormationInfo;
class cScene3D;

class cTrainCar {
public:
    cTrainCar();
    ~cTrainCar() { Release(); }
    cTrainCar(const cTrainCar&) = delete;
    cTrainCar& operator=(const cTrainCar&) = delete;

    // ---- creation ----
    // Creates every actor of the car in the view's world scene and poses it once. A model the
    // car needs that lacks a bone it relies on is fatal, naming bone and model.
    void Create(s32 view, s32 car, cVant_Mgr* manager, cScene3D* scene, Engine::IModelData* body,
                Engine::IModelData* collision, cCarKindInfo* kind, Engine::IModelData* bogie, cCarRailPos* railPos,
                cCarState* state, Engine::IModelData* spark, Engine::IModelData* drift, Engine::IModelData* derail,
                Engine::IModelData* extra, Engine::IModelData* arc, Engine::IModelData* option0,
                Engine::IModelData* option1, Engine::IModelData* option2, cVant_Train* train);
    // Releases every actor the car has; twice does nothing.
    void Release();

    // ---- links and accessors ----
    // The car's state record; a car without one is fatal.
    cCarState* GetState();
    cCarState* RefState() { return GetState(); }
    bool TestFlag(u32 bits) { return GetState()->TestFlag(bits); }
    void SetFlag(u32 bits, bool on) { GetState()->SetFlag(bits, on); }
    bool TestFlag2(u32 bits) { return GetState()->TestFlag2(bits); }
    void SetFlag2(u32 bits, bool on) { GetState()->SetFlag2(bits, on); }
    Engine::ISceneActor* GetBodyActor() const { return m_pBodyActor; }
    Engine::ISceneActor* GetCollisionActor() const { return m_pCollisionActor; }
    // Bogie i of the car; a bogie the car does not have is fatal.
    Engine::ISceneActor* GetBogieActor(s32 i);
    Engine::ISceneActor* GetDriftActor() const { return m_pDriftActor; }
    // The drift marker put on bogie `bogie` (its bones then give the track change's probe).
    void PlaceDriftActor(s32 bogie);
    // The world matrix of a drift-marker bone beside bogie 0 or 1, as the pose pass kept it;
    // any other bogie is fatal.
    Engine::Math::Matrix GetDriftBoneNL(s32 bogie);
    Engine::Math::Matrix GetDriftBoneNR(s32 bogie);
    Engine::Math::Matrix GetDriftBoneNL2(s32 bogie);
    Engine::Math::Matrix GetDriftBoneNR2(s32 bogie);
    Engine::ISceneActor* GetDerailActor() const { return m_pDerailActor; }
    cFormationInfo* GetFormationInfo() const;
    s32 GetBogieCount() const;
    s32 GetCarCount() const;
    bool IsMainView() const { return m_ViewNo == 0; }
    cCarKindInfo* GetCarKind() const { return m_pKindInfo; }
    void SetTrain(cVant_Train* train) { m_pTrain = train; }
    void SetGame(cVant_Game* game) { m_pGame = game; }
    void SetMapData(cMapData* map) { m_pMapData = map; }

    // ---- pose ----
    // View 0: poses the car from its state and keeps the state's derived values up to date;
    // `out` (the car's rail record) gets the car's and bogies' places, none when null.
    void UpdatePose(cCarRailPos* out, f32 step);
    // Any other view: copies the pose onto this view's actors, writing nothing into the state.
    void ApplyPose();
    // Multiplies `m` by the extra turns of the view camera's second to fourth tweens.
    void ApplyCameraRotation(Engine::Math::Matrix* m);

    // ---- on the rails ----
    void PlaceAt(Engine::Math::Vector3D point, const cRailPos* railPos, f32 bank);
    void PlaceBehind(const cTrainCar* ahead);
    void PlaceOnRailPos(cRailPos railPos);
    void SetBogieRail(s32 bogie, Engine::Math::Vector3D point, const cRailPos* railPos, f32 bank);
    void PlaceRearAxle(s32 bogie);
    // One frame of the car: `distance` is its share of the train's run for the frame.
    void Move(f32 distance, f32 dt);
    void MoveBogies(f32 unused);
    void PlaceBody();
    void ApplySlope(f32 unused);
    f32 ComputeLateralForce(f32 step, f32 dt);
    void UpdateContactSwing(f32 unused);
    Engine::Math::Vector3D GetPointAhead(f32 distance);
    void StartRailTransfer(s32 bogie, Engine::Math::Vector3D point, s32 rail, s32 lanePoint, bool hop, f32 time);
    void UpdateArc(f32 step);
    void PlaceDerailProbe(s32 bogie, f32 step);

    // ---- effects ----
    void LeanBodyMinus() { GetState()->SetLeanMinus(); }
    void LeanBodyPlus() { GetState()->SetLeanPlus(); }
    void LeanBodyBack() { GetState()->SetLeanRest(); }
    void UpdateSparks(f32 dt);
    void ShowSparks(Engine::ISceneActor* emitter, s32 side);
    static void HideSparks(Engine::ISceneActor* emitter);
    // The brake and flange squeal reports of the car into its train's sounds.
    void UpdateSound(f32 dt);
    // 0..3 the axle points of the bogies, 4 and 5 their centres, anything else the car position.
    Engine::Math::Vector3D GetStatePoint(s32 k);
    void Draw();
    // Draws the car when its position lies within the drawing radius of `point`.
    void DrawIfNear(Engine::Math::Vector3D point);
    void DrawSparks();

    cVant_Mgr* m_pMgr;
    Engine::ISceneActor* m_pBodyActor;
    Engine::ISceneActor* m_pCollisionActor;
    Engine::ISceneActor* m_pBogieActor[2];
    Engine::ISceneActor* m_pDriftActor;
    Engine::ISceneActor* m_pDerailActor;
    Engine::ISceneActor* m_pSparkActor[kSparkEmitterCount];
    Engine::ISceneActor* m_pExtraActor;
    Engine::ISceneActor* m_pArcActor;
    Engine::ISceneActor* m_pOptionActor[3];
    cCarRailPos* m_pRailPos;
    cCarState* m_pState;
    s32 m_ViewNo;
    s32 m_CarNo;
    cCarKindInfo* m_pKindInfo;
    cVant_Game* m_pGame;
    cMapData* m_pMapData;
    cVant_Train* m_pTrain;

private:
    // The cached index of a bone of `actor`, looked up on first use (-1: the model lacks it).
    s32 Bone(Engine::ISceneActor* actor, s32 slot);
    // The cached index, or a fatal error naming the bone and the model's part when absent.
    s32 RequireBone(Engine::ISceneActor* actor, s32 slot, const char* part);
    void CheckModelBones(Engine::IModelData* extra);
    // The names the messages of a missing bone give for the body and the bogie model.
    const char* BodyModelName() const;
    const char* BogieModelName() const;
    // A bone found by name, or a fatal error naming the bone and the model when absent.
    static s32 FindRequiredBone(Engine::ISceneActor* actor, const char* name, const char* model);
    void MultiplyBone(Engine::ISceneActor* actor, s32 bone, const Engine::Math::Matrix& m);
    Engine::Math::Matrix GetDriftBone(s32 slot, s32 bogie);
    void WalkRails(const Engine::Math::Vector3D& from, cRailPos at, f32 distance, cRailPos* outPos,
                   Engine::Math::Vector3D* outPoint, f32* outBank, const char* error);
    void MoveTrace(s32 bogie);
    void MoveBogie(s32 bogie, f32 distance);
    void PoseCameraBones();
    void PoseBodyBones(f32 step);
    void StoreMarkers();
    void DeriveRailFlags();
    void PoseBogies(f32 step);
    void PoseExtraParts(f32 step);
    void PoseOptionParts();
    void StepLift();
    void RerollSpark(s32 emitter, f32 r);
    cVant_Game* RequireGame() const;
    cMapData* GetMap() const;
};
