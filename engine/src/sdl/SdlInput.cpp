/*
 * Answers key, button and axis queries from the input script first, and from the SDL devices only
 * when the script reports nothing. The player number indexes the list of open joysticks, which
 * grows and shrinks as devices are added and removed. That list owns one SDL reference per entry,
 * given back on removal or in the destructor.
 */
#include "sdl/SdlInput.h"

#include <algorithm>

#include "sdl/KeyMap.h"

namespace Engine::Sdl {

namespace {

// Real buttons from 16 up read as released, even on a pad that has more; scripted buttons are
// checked before this limit.
constexpr s32 kJoyButtons = 16;

}  // namespace

SdlInputSource::SdlInputSource(std::vector<Headless::InputEvent> script) : m_Script(std::move(script)) {}

// Must run before SDL shuts its joystick subsystem down, because the handles end with it.
SdlInputSource::~SdlInputSource() {
    for (SDL_Joystick* joystick : m_Joysticks) {
        SDL_JoystickClose(joystick);
    }
}

MouseState SdlInputSource::MixMouse(const MouseState& real) {
    const MouseState scripted = m_Script.TakeMouse();
    MouseState mixed = real;
    if (m_Script.IsMousePlaced()) {
        mixed.x = scripted.x;
        mixed.y = scripted.y;
    }
    mixed.left = real.left || scripted.left;
    mixed.right = real.right || scripted.right;
    mixed.wheel = real.wheel + scripted.wheel;
    return mixed;
}

bool SdlInputSource::IsKeyDown(s32 player, s32 keyCode) const {
    if (m_Script.IsKeyDown(player, keyCode)) {
        return true;
    }
    const SDL_Scancode scancode = ScancodeOfKeyCode(keyCode);
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return false;
    }
    int count = 0;
    // SDL owns this array and refreshes it as events are pumped; without pumping, keys keep their
    // last state.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return keys && scancode < count && keys[scancode] != 0;
}

SDL_Joystick* SdlInputSource::JoystickOf(s32 player) const {
    return player >= 0 && size_t(player) < m_Joysticks.size() ? m_Joysticks[size_t(player)] : nullptr;
}

bool SdlInputSource::IsJoyButtonDown(s32 player, s32 button) const {
    if (m_Script.IsJoyButtonDown(player, button)) {
        return true;
    }
    SDL_Joystick* joystick = JoystickOf(player);
    if (!joystick || button < 0 || button >= kJoyButtons || button >= SDL_JoystickNumButtons(joystick)) {
        return false;
    }
    return SDL_JoystickGetButton(joystick, button) != 0;
}

f32 SdlInputSource::GetJoyAxis(s32 player, s32 axis) const {
    const f32 scripted = m_Script.GetJoyAxis(player, axis);
    // A scripted 0 counts as no input, so the real pad decides then.
    if (scripted != 0) {
        return scripted;
    }
    SDL_Joystick* joystick = JoystickOf(player);
    if (!joystick || axis < 0) {
        return 0;
    }
    f32 value = 0;
    if (axis < SDL_JoystickNumAxes(joystick)) {
        // SDL's range is lopsided: -32768 / 32767 falls just below -1, which the clamp brings back
        // to -1.
        value = std::clamp(f32(SDL_JoystickGetAxis(joystick, axis)) / 32767.0f, -1.0f, 1.0f);
    }
    // A pad whose directions are a hat moves axes 0 (left/right) and 1 (up/down).
    if (value == 0 && axis < 2 && SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (axis == 0) {
            // The hat value is a bit mask, so up and left together give -1 on both axes.
            value = (hat & SDL_HAT_LEFT) ? -1.0f : (hat & SDL_HAT_RIGHT) ? 1.0f : 0.0f;
        } else {
            value = (hat & SDL_HAT_UP) ? -1.0f : (hat & SDL_HAT_DOWN) ? 1.0f : 0.0f;
        }
    }
    return value;
}

void SdlInputSource::OnDeviceAdded(s32 deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) {
        return;
    }
    if (std::find(m_Joysticks.begin(), m_Joysticks.end(), joystick) != m_Joysticks.end()) {
        SDL_JoystickClose(joystick);  // already open: SDL counted a second reference
        return;
    }
    m_Joysticks.push_back(joystick);
}

void SdlInputSource::OnDeviceRemoved(SDL_JoystickID id) {
    for (auto it = m_Joysticks.begin(); it != m_Joysticks.end(); ++it) {
        // Removal is matched by instance id, not by the device index used for opening.
        if (SDL_JoystickInstanceID(*it) == id) {
            SDL_JoystickClose(*it);
            // Later pads move down one player: with A, B and C open, pulling A makes B player 0.
            m_Joysticks.erase(it);
            return;
        }
    }
}

}  // namespace Engine::Sdl
