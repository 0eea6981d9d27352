#pragma once
// The mixer pulled on the game's frame clock instead of by a sound card: after frame n exactly
// n × 44100 / 60 output frames have been mixed. The headless core listens this way, and the window
// does when it has no audio device, so that sounds still last their length and whatever waits for
// one to end (a cut-in's voice, say) goes on.
#include <memory>
#include <vector>

#include "Engine/Types.h"
#include "audio/Mixer.h"

namespace Engine::Audio {

class FrameClockMix {
public:
    explicit FrameClockMix(std::shared_ptr<Mixer> mixer) : m_pMixer(std::move(mixer)) {}

    // Mixes what is due by the end of `frame` (frames count from 1; an earlier frame mixes nothing).
    void AdvanceTo(u32 frame);
    // The stereo frames the last AdvanceTo mixed (interleaved, 44.1 kHz).
    const std::vector<s16>& GetLastMix() const { return m_LastMix; }

private:
    std::shared_ptr<Mixer> m_pMixer;
    u64 m_nMixedFrames = 0;
    std::vector<s16> m_LastMix;
};

}  // namespace Engine::Audio
