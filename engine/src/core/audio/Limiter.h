#pragma once
// The mixer's output stage: a stereo-linked peak limiter that keeps any sum of voices below
// full scale without the crackle of hard clipping. Below the threshold with no loud passage
// just before, samples pass unchanged; above it the gain falls within a quarter millisecond and
// comes back over about a tenth of a second, and what gets past the gain while it falls is
// bent smoothly toward a ceiling just under full scale.
#include "Engine/Types.h"

namespace Engine::Audio {

class Limiter {
public:
    // s16 scale: 80 % of full scale, and a ceiling under full scale that no output passes.
    static constexpr float kThreshold = 26214.0f;
    static constexpr float kCeiling = 32000.0f;

    explicit Limiter(s32 sampleRate);

    // Limits one interleaved stereo frame in place.
    void Process(float& left, float& right);

    double GetGain() const { return m_dGain; }

private:
    // Kept in double: in float the slow release would stall just short of 1.
    double m_dAttack;
    double m_dRelease;
    double m_dGain = 1.0;
};

// The smooth bend above the threshold: unchanged up to it, then toward the ceiling, never past it.
float SoftCeiling(float value);

}  // namespace Engine::Audio
