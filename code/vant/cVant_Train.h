#pragma once
// The formation object of one train in one view: its cars with their collision actors, the
// box test that knocks objects away from passing trains, the track change a hit may start,
// and the links every car reads through its formation (train index, formation record, the
// race session and the course map).
#include "Engine/Collision.h"
#include "Engine/Engine.h"
#include "vant/MapData.h"
#include "vant/cTrainCar.h"

class CResourceManager;
class cCameraState;
class cFlareData;
class cFormationInfo;
class cLensFlear;
class cScene3D;
class cTrainState;
class cVant_Game;
class cVant_Mgr;

class cVant_Train {
public:
    cVant_Train() = default;
    ~cVant_Train();
    cVant_Train(const cVant_Train&) = delete;
    cVant_Train& operator=(const cVant_Train&) = delete;

    void CreateCars(s32 count);
    // The formation record's car count once the train has one, else the cars made by CreateCars.
    s32 GetCarCount() const;
    // Car i; outside the formation is fatal.
    cTrainCar* GetCar(s32 i);
    // The box against each car's collision actor in car order; at the first car hit: speed =
    // 1.05 x the distance the car ran in the last frame, angle = its yaw, car = its index.
    bool HitTestObject(Engine::Collision::CBox box, f32* speed, f32* angle, s32* car);
    void ChangeTrackRight(s32 car, u32 mask);
    void ChangeTrackLeft(s32 car, u32 mask);
    s32 GetTrackChangeRequests() const { return m_nTrackChangeRight; }

    s32 GetTrainIndex() const { return m_TrainNo; }
    cFormationInfo* GetFormationInfo() const { return m_pInfo; }
    // Gives the course map to every car.
    void SetMapData(cMapData* map);

    // ---- what the race session's course build calls; so far each keeps what it is given ----
    // Train `index` of the race shown in `view`.
    void Create(s32 view, cScene3D* scene, cVant_Mgr* manager, s32 index, CResourceManager* loader);
    // The session whose rails the train and its cars stand on; every car gets it too.
    void SetSparkMode(cVant_Game* game);
    void CreateHeadLights(Engine::ITexture** first, Engine::ITexture** second);
    void CreateTailLamps(Engine::ITexture** first, Engine::ITexture** second);
    void CreateTailLampTrails(cScene3D* scene);
    // Stands the train at its start: the world point and the rail position it is on.
    void PlaceAt(const Engine::Math::Vector3D& position, const cRailPos& pos);
    void SetSpeedKmh(f32 kmh) { m_fSpeedKmh = kmh; }
    s32 GetIndex() const { return m_TrainNo; }

    // ---- what the race frame calls; the least each must do until the trains run ----
    void UpdateFlags(f32) {}
    void Move(f32) {}
    void UpdatePose(f32) {}
    void UpdatePose2(f32) {}
    void UpdateSound(f32) {}
    // The head of the formation.
    Engine::Math::Vector3D* GetHeadPosition(Engine::Math::Vector3D* out) const {
        *out = m_vPosition;
        return out;
    }
    // Whether `other` touches one of the cars (hitCar, the contact parts and point written).
    bool TestContact(Engine::ISceneActor* other, s32* hitCar, s32* otherPart, Engine::Math::Vector3D* point,
                     s32* ownPart);
    // The camera state's eye and look-at point for its mode, from this train.
    void UpdateCamera(cCameraState* state, cVant_Train* second, cCameraState* secondState, f32 follow);
    void Draw(u8, Engine::Math::Vector3D) {}
    void DrawTailLampTrails(u8, Engine::Math::Vector3D, Engine::Math::Vector3D) {}
    void DrawHeadLightFlares(cScene3D*, Engine::Math::Vector3D, Engine::Math::Vector3D, Engine::IRenderer*) {}
    void DrawTailLampFlares(cScene3D*, Engine::Math::Vector3D, Engine::Math::Vector3D, Engine::IRenderer*) {}
    // Any of the bits in the train state's flag word.
    bool TestStateFlag(u32 mask) const;
    s32 GetTrackChangeLeftRequests() const { return m_nTrackChangeLeft; }
    cVant_Game* GetGame() const { return m_pGame; }
    const Engine::Math::Vector3D& GetPosition() const { return m_vPosition; }
    const cRailPos& GetRailPos() const { return m_RailPos; }
    f32 GetSpeedKmh() const { return m_fSpeedKmh; }

    // The formation's own fields, in order.
    cVant_Mgr* m_pMgr = nullptr;
    s32 m_TrainNo = 0;
    cTrainCar* m_pCars = nullptr;         // one per car, head car first; owned
    cFormationInfo* m_pInfo = nullptr;    // borrowed from the game manager
    cVant_Game* m_pGame = nullptr;
    cTrainState* m_pState = nullptr;      // borrowed from the game manager
    s32 m_OutsideCamPoint = 6;            // the car position
    cFlareData* m_pHeadLights = nullptr;  // owned
    cFlareData* m_pTailLamps = nullptr;   // owned
    cLensFlear* m_pTrails = nullptr;      // one per tail lamp; owned
    f32 m_CamTargetY = 8.0f;
    f32* m_pExtraSpeed = nullptr;         // catch-up distance of each car; owned

private:
    s32 m_nCarCount = 0;
    s32 m_nTrackChangeRight = 0;
    s32 m_nTrackChangeLeft = 0;
    s32 m_nView = 0;
    cScene3D* m_pScene = nullptr;
    CResourceManager* m_pLoader = nullptr;
    Engine::ITexture** m_pHeadLightFlares[2] = {nullptr, nullptr};
    Engine::ITexture** m_pTailLampFlares[2] = {nullptr, nullptr};
    cScene3D* m_pTrailScene = nullptr;
    Engine::Math::Vector3D m_vPosition;
    cRailPos m_RailPos;
    f32 m_fSpeedKmh = 0.0f;
};
