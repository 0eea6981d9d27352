/*
 * Sums the registered sources and the tail of removed ones into a float accumulator, then limits
 * each stereo pair and rounds it to 16 bits. Float sums may pass the 16-bit range until the
 * limiter has run. Add, Remove and Mix take one lock, so the source list never changes during a
 * mix.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

s16 ToSample(float value) {
    const float clamped = std::clamp(value, -32768.0f, 32767.0f);
    return s16(std::lround(clamped));
}

}  // namespace

void Mixer::Add(IMixSource* source) {
    std::lock_guard lock(m_Mutex);
    m_Sources.push_back(source);
}

void Mixer::Remove(IMixSource* source) {
    std::lock_guard lock(m_Mutex);
    // The source leaves the list and hands over its fades under one lock, so no mix falls between
    // the two steps.
    std::erase(m_Sources, source);
    source->FadeOutInto(m_Tail);
}

void Mixer::Mix(s16* out, s32 frames) {
    if (frames <= 0) {
        return;
    }
    std::lock_guard lock(m_Mutex);
    const size_t samples = size_t(frames) * kOutputChannels;
    m_Acc.assign(samples, 0.0f);
    for (IMixSource* source : m_Sources) {
        source->MixInto(m_Acc.data(), frames);
    }
    m_Tail.MixInto(m_Acc.data(), frames);
    for (size_t i = 0; i < samples; i += 2) {
        m_Limiter.Process(m_Acc[i], m_Acc[i + 1]);
        out[i] = ToSample(m_Acc[i]);
        out[i + 1] = ToSample(m_Acc[i + 1]);
    }
}

float VolumeToGain(f32 volume) {
    if (!(volume > 0.0f)) {
        return 0.0f;  // also NaN
    }
    return std::min(volume, 100.0f) / 100.0f;
}

}  // namespace Engine::Audio
