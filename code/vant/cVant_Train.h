#pragma once
// The formation object of one train in one view, as far as the anime objects use it: its cars
// with their collision actors, the box test that knocks objects away from passing trains and
// the track change a hit may start.
#include "Engine/Collision.h"
#include "Engine/Engine.h"

class cTrainCar {
public:
    Engine::ISceneActor* m_pCollision = nullptr;
    u32 m_nFlags = 0;
    f32 m_fScaledFactor = 1.0f;
    f32 m_fYaw = 0.0f;  // radians

    Engine::ISceneActor* GetCollisionActor() const { return m_pCollision; }
    void SetFlag(u32 bits, u8 on) { m_nFlags = on ? (m_nFlags | bits) : (m_nFlags & ~bits); }
};

class cVant_Train {
public:
    cVant_Train() = default;
    ~cVant_Train() { delete[] m_pCars; }
    cVant_Train(const cVant_Train&) = delete;
    cVant_Train& operator=(const cVant_Train&) = delete;

    void CreateCars(s32 count);
    s32 GetCarCount() const { return m_nCarCount; }
    // Car i; outside the formation is fatal.
    cTrainCar* GetCar(s32 i);
    // The box against each car's collision actor in car order; at the first car hit: speed =
    // 1.05 x the car's scaled factor, angle = the car's yaw, car = its index.
    bool HitTestObject(Engine::Collision::CBox box, f32* speed, f32* angle, s32* car);
    void ChangeTrackRight(s32 car, u32 mask);
    s32 GetTrackChangeRequests() const { return m_nTrackChangeRight; }

private:
    s32 m_nCarCount = 0;
    cTrainCar* m_pCars = nullptr;
    s32 m_nTrackChangeRight = 0;
};
