#pragma once
// The race session of one view, as far as the anime objects and the game manager use it: its
// trains and the light tween of its view.
#include "Engine/Types.h"
#include "Tween.h"

class cVant_Train;

class cVant_Game {
public:
    cVant_Game() = default;
    cVant_Game(cVant_Train* trains, s32 count) : m_pTrains(trains), m_nTrainCount(count) {}

    // Train i of the view; outside the race's trains is fatal.
    cVant_Train* GetTrain(s32 i);
    // Eases the view's light factor from its current value to target over time frames.
    void StartLightTween(f32 target, f32 time, s32 easing) { m_LightTween.Start(easing, target, time); }
    const cTween& GetLightTween() const { return m_LightTween; }

private:
    cVant_Train* m_pTrains = nullptr;
    s32 m_nTrainCount = 0;
    cTween m_LightTween;
};
