#pragma once
// The mixer both backends share: 44.1 kHz stereo signed 16-bit output, summed from every sound
// effect and stream that is alive and limited smoothly below full scale (Limiter). The SDL audio thread (or the headless frame step) pulls
// Mix; the game's threads play, stop and create sounds at the same time.
//
// Locking: the mixer's lock guards the list of sources and is held for a whole Mix, so a source
// that removes itself (from its destructor) can never be mixed after it is gone. Each source
// guards its own playing state with its own lock, taken inside Mix and by the game's calls.
//
// A voice stopped or released while heard fades out over a few milliseconds (FadeTail) instead
// of stepping to silence: a source keeps the fades of its stopped voices, and hands them, with
// fades of the voices it still sounds, to the mixer when it is removed.
#include <memory>
#include <mutex>
#include <vector>

#include "Engine/Types.h"
#include "audio/FadeTail.h"
#include "audio/Limiter.h"

namespace Engine::Audio {

// Something that sounds: adds its voices to the stereo float accumulator (s16 scale).
class IMixSource {
public:
    virtual ~IMixSource() = default;
    virtual void MixInto(float* acc, s32 frames) = 0;
    // Called as the mixer lets the source go (under the mixer's lock): adds to `tail` what the
    // source still has to sound, its voices fading out.
    virtual void FadeOutInto(FadeTail& tail) { (void)tail; }
};

class Mixer {
public:
    static constexpr s32 kOutputRate = 44100;
    static constexpr s32 kOutputChannels = 2;

    void Add(IMixSource* source);
    void Remove(IMixSource* source);
    // Writes `frames` interleaved stereo frames; silence when nothing plays.
    void Mix(s16* out, s32 frames);

private:
    std::mutex m_Mutex;
    std::vector<IMixSource*> m_Sources;
    std::vector<float> m_Acc;
    FadeTail m_Tail;  // what removed sources still sound
    Limiter m_Limiter{kOutputRate};
};

// Volume 0..100 as a linear gain 0..1; anything outside (or not a number) is clamped.
float VolumeToGain(f32 volume);

}  // namespace Engine::Audio
