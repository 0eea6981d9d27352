#pragma once
// DirectInput key codes (the codes of the game's key maps) as SDL scancodes.
#include <SDL_scancode.h>

#include "Engine/Types.h"

namespace Engine::Sdl {

// SDL_SCANCODE_UNKNOWN for a code without a key here.
SDL_Scancode ScancodeOfKeyCode(s32 keyCode);
// The DirectInput code of a key; 0 for a key without one.
s32 KeyCodeOfScancode(SDL_Scancode scancode);

}  // namespace Engine::Sdl
