/*
 * Connects the mixer to an SDL device, whose thread calls Fill whenever it needs samples. If no
 * device opens, m_nDevice stays 0 and KeepTime moves the sound on instead, so just one of the two
 * paths drives the mixer.
 */
#include "sdl/SdlAudio.h"

#include <cstdio>

namespace Engine::Sdl {

SdlAudioOutput::SdlAudioOutput(std::shared_ptr<Audio::Mixer> mixer) : m_pMixer(std::move(mixer)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound: no audio (%s); the game runs silent\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = Audio::Mixer::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = Audio::Mixer::kOutputChannels;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The last argument allows no format changes, so SDL converts if the hardware differs.
    m_nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_nDevice == 0) {
        std::fprintf(stderr, "sound: no audio device (%s); the game runs silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Devices open paused; Fill is not called before this.
    SDL_PauseAudioDevice(m_nDevice, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing ends the callbacks, which use this object. After a failed start there is nothing
    // left to undo.
    if (m_nDevice != 0) {
        SDL_CloseAudioDevice(m_nDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::KeepTime(u32 frame) {
    if (m_nDevice == 0) {
        m_Silent.AdvanceTo(frame);
    }
}

// The audio thread: the device asked for exactly the format the mixer writes.
void SdlAudioOutput::Fill(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // For 16-bit stereo, 4096 bytes are 1024 frames.
    const int frames = bytes / int(sizeof(s16) * Audio::Mixer::kOutputChannels);
    output->m_pMixer->Mix(reinterpret_cast<s16*>(stream), frames);
}

}  // namespace Engine::Sdl
