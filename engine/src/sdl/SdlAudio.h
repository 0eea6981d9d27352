#pragma once
// The shared mixer played through an SDL audio device (44.1 kHz stereo, 16-bit). Without a
// device (a machine without sound) the game runs silent.
#include <SDL.h>

#include <memory>

#include "audio/Mixer.h"

namespace Engine::Sdl {

class SdlAudioOutput {
public:
    explicit SdlAudioOutput(std::shared_ptr<Audio::Mixer> mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool IsPlaying() const { return m_nDevice != 0; }

private:
    static void Fill(void* self, Uint8* stream, int bytes);

    std::shared_ptr<Audio::Mixer> m_pMixer;
    SDL_AudioDeviceID m_nDevice = 0;
};

}  // namespace Engine::Sdl
