#pragma once
// The CPU driver of a race: a route and a driving state per CPU train.
// Only what the game manager calls of it so far; the CPU driver builds the rest.
#include "Engine/Types.h"

class cVant_Mgr;

class cCPUTrain {
public:
    explicit cCPUTrain(cVant_Mgr* manager) : m_pManager(manager) {}

    // Frees every route; nothing is held yet.
    void ReleaseRoutes() {}

    // One driving decision of CPU train `train`.
    void Drive(s32 train, f32 dt);

private:
    [[maybe_unused]] cVant_Mgr* m_pManager;  // used once the driver is written
};
