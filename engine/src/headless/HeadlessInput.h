#pragma once
// Device state of the headless backend: keys, joypad buttons, axes and the mouse set by a script
// or a test.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "input/InputSource.h"
#include "input/KeyMessages.h"
#include "Engine/Headless.h"

namespace Engine::Headless {

class ScriptedInputSource final : public IInputSource {
public:
    explicit ScriptedInputSource(std::vector<InputEvent> events);

    bool IsKeyDown(s32 player, s32 keyCode) const override;
    bool IsJoyButtonDown(s32 player, s32 button) const override;
    f32 GetJoyAxis(s32 player, s32 axis) const override;

    // Applies every scripted change of frames up to `frame`.
    void AdvanceTo(u32 frame);
    void SetKey(s32 player, s32 keyCode, bool down);
    void SetJoyButton(s32 player, s32 button, bool down);
    void SetJoyAxis(s32 player, s32 axis, f32 value);
    // Position and buttons stay until changed; the wheel goes into the next snapshot only.
    void SetMouse(const MouseState& state);
    // The mouse for this frame's snapshot; the wheel starts again from 0 after it.
    MouseState TakeMouse();
    // Whether a script line or a test has placed the mouse (the window then follows it).
    bool IsMousePlaced() const { return m_bMousePlaced; }
    // The keys that went down or up since the last call, in order, as key messages to post.
    void PostKeyChanges(KeyMessageQueue& queue);

private:
    void Apply(const InputEvent& e);

    std::vector<InputEvent> m_Events;  // sorted by frame
    size_t m_nNext = 0;
    std::set<std::pair<s32, s32>> m_Keys;
    std::set<std::pair<s32, s32>> m_JoyButtons;
    std::map<std::pair<s32, s32>, f32> m_Axes;
    MouseState m_Mouse;
    bool m_bMousePlaced = false;
    std::vector<std::pair<s32, bool>> m_KeyChanges;  // DirectInput code, down
};

}  // namespace Engine::Headless
