#pragma once
// One car of a formation in one view: the engine actors that show it and the links to its two
// records in the train state (cCarRailPos, cCarState), which the car objects of every view
// share. So far the car holds its links and the collision actor the anime objects test
// against; the cars' creation, pose and effects fill in the rest.
#include "Engine/Engine.h"
#include "vant/CarState.h"

class cVant_Mgr;
class cVant_Game;
class cVant_Train;
class cMapData;
class cCarKindInfo;
class cScene3D;

class cTrainCar {
public:
    cTrainCar();
    cTrainCar(const cTrainCar&) = delete;
    cTrainCar& operator=(const cTrainCar&) = delete;

    // The car's state record; a car without one is fatal.
    cCarState* GetState();
    cCarState* RefState() { return GetState(); }
    // Sets (on) or clears the bits in the car state's first or second flag word.
    bool TestFlag(u32 bits) { return GetState()->TestFlag(bits); }
    void SetFlag(u32 bits, bool on) { GetState()->SetFlag(bits, on); }
    void SetFlag2(u32 bits, bool on) { GetState()->SetFlag2(bits, on); }
    Engine::ISceneActor* GetCollisionActor() const { return m_pCollisionActor; }

    // ---- what the formation calls; least bodies until the car's own work lands ----
    void Create(s32 view, s32 car, cVant_Mgr* manager, cScene3D* scene, Engine::IModelData* body,
                Engine::IModelData* collision, cCarKindInfo* kind, Engine::IModelData* bogie, cCarRailPos* railPos,
                cCarState* state, Engine::IModelData* spark, Engine::IModelData* drift, Engine::IModelData* derail,
                Engine::IModelData* extra, Engine::IModelData* arc, Engine::IModelData* option0,
                Engine::IModelData* option1, Engine::IModelData* option2, cVant_Train* train);
    void Release() {}
    Engine::ISceneActor* GetBodyActor() const { return m_pBodyActor; }
    Engine::ISceneActor* GetBogieActor(s32 i) { return m_pBogieActor[i]; }
    Engine::ISceneActor* GetDriftActor() const { return m_pDriftActor; }
    void SetTrain(cVant_Train* train) { m_pTrain = train; }
    void SetGame(cVant_Game* game) { m_pGame = game; }
    void SetMapData(cMapData* map) { m_pMapData = map; }
    void UpdatePose(cCarRailPos*, f32) {}
    void ApplyPose() {}
    void PlaceAt(Engine::Math::Vector3D point, const cRailPos* railPos, f32 bank);
    void PlaceBehind(const cTrainCar* ahead);
    void PlaceOnRailPos(cRailPos railPos);
    void Move(f32 distance, f32 dt);
    Engine::Math::Vector3D GetPointAhead(f32 distance);
    void StartRailTransfer(s32 bogie, Engine::Math::Vector3D point, s32 rail, s32 lanePoint, bool hop, f32 time);
    void LeanBodyMinus() {}
    void LeanBodyPlus() {}
    void LeanBodyBack() {}
    void UpdateSound(f32) {}
    void DrawIfNear(Engine::Math::Vector3D) {}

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
};
