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

class cTrainCar {
public:
    cTrainCar();
    cTrainCar(const cTrainCar&) = delete;
    cTrainCar& operator=(const cTrainCar&) = delete;

    // The car's state record; a car without one is fatal.
    cCarState* GetState();
    cCarState* RefState() { return GetState(); }
    // Sets (on) or clears the bits in the car state's first or second flag word.
    void SetFlag(u32 bits, bool on) { GetState()->SetFlag(bits, on); }
    void SetFlag2(u32 bits, bool on) { GetState()->SetFlag2(bits, on); }
    Engine::ISceneActor* GetCollisionActor() const { return m_pCollisionActor; }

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
