#pragma once
// The shared mixer played through an SDL audio device (44.1 kHz stereo, 16-bit). Without a
// device (a machine without sound) the game runs silent: the mixer then runs on the frame clock
// and its sound is thrown away, so sounds still last their length and nothing waits for a voice
// that never ends.
#include <SDL.h>

#include <memory>

#include "audio/FrameClockMix.h"
#include "audio/Mixer.h"

namespace Engine::Sdl {

class SdlAudioOutput {
public:
    explicit SdlAudioOutput(std::shared_ptr<Audio::Mixer> mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool IsPlaying() const { return m_nDevice != 0; }
    // Called once a frame with the frame's number (from 1): without a device, mixes the frame's
    // share of sound unheard; with one, the device's thread pulls the mixer and this does nothing.
    void KeepTime(u32 frame);

private:
    static void Fill(void* self, Uint8* stream, int bytes);

    std::shared_ptr<Audio::Mixer> m_pMixer;
    SDL_AudioDeviceID m_nDevice = 0;
    Audio::FrameClockMix m_Silent{m_pMixer};
};

}  // namespace Engine::Sdl
