#pragma once
// The sky layers of a race. Only what the game manager calls of it so far.

class cSkyDoom {
public:
    void Release() {}
};
