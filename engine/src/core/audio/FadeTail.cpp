/*
 * Keeps one buffer of fading samples and a read position. Add and Take fold new fades into what is
 * still unplayed, and MixInto plays the sum forward.
 */
#include "audio/FadeTail.h"

#include <algorithm>

namespace Engine::Audio {

// The new frames and those still to play, added up from the next frame on.
void FadeTail::Add(const std::vector<float>& stereo) {
    std::vector<float> sum(stereo);
    if (!IsEmpty()) {
        const float* rest = m_Samples.data() + m_nNext * 2;
        const size_t restSize = (FrameCount() - m_nNext) * 2;
        // Only ever grows, padding with silence when the old rest is longer: 120 frames left and
        // 50 new ones give 120, the first 50 summed.
        sum.resize(std::max(sum.size(), restSize), 0.0f);
        for (size_t i = 0; i < restSize; ++i) {
            sum[i] += rest[i];
        }
    }
    m_Samples = std::move(sum);
    m_nNext = 0;
}

void FadeTail::Take(FadeTail& other) {
    if (!other.IsEmpty()) {
        Add(std::vector<float>(other.m_Samples.begin() + std::ptrdiff_t(other.m_nNext * 2), other.m_Samples.end()));
    }
    other.m_Samples.clear();
    other.m_nNext = 0;
}

void FadeTail::MixInto(float* acc, s32 frames) {
    if (IsEmpty() || frames <= 0) {
        return;
    }
    // The early return keeps both unsigned values here from wrapping.
    const size_t count = std::min(FrameCount() - m_nNext, size_t(frames));
    const float* from = m_Samples.data() + m_nNext * 2;
    for (size_t i = 0; i < count * 2; ++i) {
        acc[i] += from[i];
    }
    m_nNext += count;
}

}  // namespace Engine::Audio
