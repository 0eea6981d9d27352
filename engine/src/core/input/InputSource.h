#pragma once
// Raw device state behind the player inputs: the backend (scripted or real devices) answers.
#include "Engine/Types.h"

namespace Engine {

class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Whether the key with this DirectInput code is down for the player's inputs.
    virtual bool IsKeyDown(s32 player, s32 keyCode) const = 0;
    virtual bool IsJoyButtonDown(s32 player, s32 button) const = 0;
    // Axis position in -1..1 (0 when the player has no joypad).
    virtual f32 GetJoyAxis(s32 player, s32 axis) const = 0;
};

struct MouseState {
    s32 x = 0, y = 0;
    bool left = false, right = false;
    s32 wheel = 0;  // movement since the last frame, 120 per notch
};

}  // namespace Engine
