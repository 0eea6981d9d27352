#pragma once
// One player's keyboard and joypad mapped to logical buttons, with per-frame states and cursor repeat.
#include <array>
#include <vector>

#include "RefCounted.h"
#include "input/InputSource.h"
#include "Engine/IInput.h"

namespace Engine {

class PlayerInput final : public RefCounted<IPlayerInput> {
public:
    PlayerInput(s32 player, const IInputSource* source, s32 repeatDelay, s32 repeatInterval);

    bool MapKey(s32 button, s32 keyCode) override;
    bool MapJoystickButton(s32 button, s32 joyButton) override;
    bool MapAxisA(s32 a, s32 b, s32 axis) override;
    bool MapAxisB(s32 a, s32 b, s32 axis) override;
    void Update() override;
    s32 GetButtonState(s32 kind, s32 button) override;
    s32 RepeatCursorV(s32 mode, s32* cursor, s32 count) override;
    s32 RepeatCursorH(s32 mode, s32* cursor, s32 count) override;
    s32 RepeatCursorH2(s32 mode, s32* cursor, s32 count) override;
    s32 RepeatCursorV2(s32 mode, s32* cursor, s32 count) override;

private:
    bool IsButtonDown(s32 button) const;
    // True in the frame a direction is pushed and then every interval after the delay.
    bool IsRepeating(s32 button) const;
    s32 RepeatCursor(s32 backButton, s32 forwardButton, s32* cursor, s32 count) const;

    static constexpr f32 kAxisThreshold = 0.5f;

    s32 m_nPlayer;
    const IInputSource* m_pSource;
    s32 m_nRepeatDelay;
    s32 m_nRepeatInterval;
    std::array<std::vector<s32>, kLogicalButtonCount> m_Keys;
    std::array<std::vector<s32>, kLogicalButtonCount> m_JoyButtons;
    s32 m_nAxisH = -1;
    s32 m_nAxisV = -1;
    u32 m_nHeld = 0;
    u32 m_nPrevHeld = 0;
    std::array<s32, kLogicalButtonCount> m_HoldFrames{};
};

}  // namespace Engine
