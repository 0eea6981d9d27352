#pragma once
// The last few milliseconds of voices stopped or released while heard: each voice's own sound
// carried on and faded linearly to silence, so that stopping a voice leaves no step in the
// output (a click). A fade is rendered when its voice stops and added to the output frames that
// follow; fades that overlap add up.
#include <vector>

#include "Engine/Types.h"

namespace Engine::Audio {

class FadeTail {
public:
    // How long a fade lasts: 5 ms at the mixer's rate. Its first frame is the voice's next frame
    // at its full loudness, each later one a step softer, the frame after its last silence.
    static constexpr s32 kFrames = 220;

    // Adds the fade of a voice: `render(acc, frames)` adds the voice's next `frames` stereo
    // output frames to `acc` (zeroed) as mixing it would, at its own gains.
    template <typename Render>
    void Capture(Render&& render) {
        std::vector<float> voice(size_t(kFrames) * 2, 0.0f);
        render(voice.data(), kFrames);
        for (s32 i = 0; i < kFrames; ++i) {
            const float level = float(kFrames - i) / float(kFrames);
            voice[size_t(i) * 2] *= level;
            voice[size_t(i) * 2 + 1] *= level;
        }
        Add(voice);
    }
    // Takes over what `other` has still to play (as a voice is let go), leaving it empty.
    void Take(FadeTail& other);
    // Adds the next `frames` frames still to play to the stereo accumulator.
    void MixInto(float* acc, s32 frames);
    bool IsEmpty() const { return m_nNext >= FrameCount(); }

private:
    size_t FrameCount() const { return m_Samples.size() / 2; }
    void Add(const std::vector<float>& stereo);

    std::vector<float> m_Samples;  // interleaved stereo frames
    size_t m_nNext = 0;            // the next frame to play
};

}  // namespace Engine::Audio
