#include "audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

constexpr double kAttackSeconds = 0.00025;
constexpr double kReleaseSeconds = 0.1;
// A gain this close to 1 is 1: a recovered limiter leaves samples exactly as they were.
constexpr double kUnityGain = 0.9999;

// The share of the way to the target that a one-pole follower of `seconds` covers per sample.
double Coefficient(double seconds, s32 sampleRate) { return 1.0 - std::exp(-1.0 / (seconds * double(sampleRate))); }

}  // namespace

Limiter::Limiter(s32 sampleRate)
    : m_dAttack(Coefficient(kAttackSeconds, sampleRate)), m_dRelease(Coefficient(kReleaseSeconds, sampleRate)) {}

void Limiter::Process(float& left, float& right) {
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const double target = peak > Limiter::kThreshold ? double(Limiter::kThreshold) / peak : 1.0;
    m_dGain += (target - m_dGain) * (target < m_dGain ? m_dAttack : m_dRelease);
    if (m_dGain > kUnityGain) {
        m_dGain = 1.0;
    }
    const float gain = float(m_dGain);
    left = SoftCeiling(left * gain);
    right = SoftCeiling(right * gain);
}

float SoftCeiling(float value) {
    const float size = std::fabs(value);
    if (!(size > Limiter::kThreshold)) {
        return std::isnan(value) ? 0.0f : value;
    }
    // u / (1 + u) has slope 1 at 0, so the bend joins the straight part without a kink, and it
    // nears 1 slowly: even a sum many times full scale keeps the shape of its wave.
    const float room = Limiter::kCeiling - Limiter::kThreshold;
    const float u = (size - Limiter::kThreshold) / room;
    const float bent = Limiter::kThreshold + room * (u / (1.0f + u));
    return std::copysign(std::min(bent, Limiter::kCeiling), value);
}

}  // namespace Engine::Audio
