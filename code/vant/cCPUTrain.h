#pragma once
// The CPU driver of a race: a route and a driving state per CPU train.
// Only what the game manager calls of it so far; the CPU driver builds the rest.
#include "Engine/Types.h"

class cCPUTrain {
public:
    // Frees every route; nothing is held yet.
    void ReleaseRoutes() {}

    // One driving decision of CPU train `train`.
    void Drive(s32 train, f32 dt);
};
