#pragma once
// The race session of one view, as far as the anime objects use it: its trains.
#include "Engine/Types.h"

class cVant_Train;

class cVant_Game {
public:
    cVant_Game() = default;
    cVant_Game(cVant_Train* trains, s32 count) : m_pTrains(trains), m_nTrainCount(count) {}

    // Train i of the view; outside the race's trains is fatal.
    cVant_Train* GetTrain(s32 i);

private:
    cVant_Train* m_pTrains = nullptr;
    s32 m_nTrainCount = 0;
};
