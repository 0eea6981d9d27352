#pragma once
// The devices behind the player inputs: the keyboard (every player's key map reads it), one
// joypad per player in the order they were plugged in, and the keys of an input script
// (VANT_INPUT) on top, so a test can press keys and move the mouse in a real window.
#include <SDL.h>

#include <vector>

#include "headless/HeadlessInput.h"
#include "input/InputSource.h"

namespace Engine::Sdl {

class SdlInputSource final : public IInputSource {
public:
    explicit SdlInputSource(std::vector<Headless::InputEvent> script);
    ~SdlInputSource() override;

    bool IsKeyDown(s32 player, s32 keyCode) const override;
    // Buttons 0..15 of the player's joypad.
    bool IsJoyButtonDown(s32 player, s32 button) const override;
    // Axis position in -1..1; the first hat also drives axes 0 and 1 while the stick rests.
    f32 GetJoyAxis(s32 player, s32 axis) const override;

    // Opens a joypad that was plugged in, closes one that was pulled out.
    void OnDeviceAdded(s32 deviceIndex);
    void OnDeviceRemoved(SDL_JoystickID id);
    // Applies the script's changes of frames up to `frame`.
    void AdvanceTo(u32 frame) { m_Script.AdvanceTo(frame); }
    // The real mouse with the script's on top: its position once a line placed the mouse, its
    // buttons held as well as the real ones, its wheel added to the real one.
    MouseState MixMouse(const MouseState& real);
    // The script's keys that went down or up, as key messages.
    void PostScriptKeys(KeyMessageQueue& queue) { m_Script.PostKeyChanges(queue); }

private:
    SDL_Joystick* JoystickOf(s32 player) const;

    Headless::ScriptedInputSource m_Script;
    std::vector<SDL_Joystick*> m_Joysticks;
};

}  // namespace Engine::Sdl
