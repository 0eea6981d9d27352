#pragma once
// The platform layer's message boxes shown as real SDL boxes while the window exists.
#include <SDL.h>

namespace Engine::Sdl {

// Installs the hook with the window the boxes belong to; null removes it.
void InstallMessageBoxHook(SDL_Window* window);

}  // namespace Engine::Sdl
