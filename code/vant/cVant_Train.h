#pragma once
// The formation object of one train in one view, as far as the anime objects use it: its cars
// with their collision actors, the box test that knocks objects away from passing trains and
// the track change a hit may start.
#include "Engine/Collision.h"
#include "Engine/Engine.h"
#include "vant/cTrainCar.h"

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
    // 1.05 x the distance the car ran in the last frame, angle = its yaw, car = its index.
    bool HitTestObject(Engine::Collision::CBox box, f32* speed, f32* angle, s32* car);
    void ChangeTrackRight(s32 car, u32 mask);
    s32 GetTrackChangeRequests() const { return m_nTrackChangeRight; }

private:
    s32 m_nCarCount = 0;
    cTrainCar* m_pCars = nullptr;
    s32 m_nTrackChangeRight = 0;
};
