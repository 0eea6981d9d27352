// The mixer's output stage: a sound below the limiter's threshold passes exactly as it is, any
// sum of full-scale voices stays below full scale without flat-topped (clipped) runs, and the
// gain comes back once the loud passage is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AudioTestUtil.h"
#include "audio/Limiter.h"
#include "audio/SoundEffect.h"

namespace {

using namespace AudioTest;
using Engine::Audio::Limiter;
using Engine::Audio::PcmFormat;
using Engine::Audio::SoundEffect;

constexpr s32 kMixRate = 44100;

int Peak(const std::vector<s16>& samples) {
    int peak = 0;
    for (s16 s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The longest run of equal samples on one channel at a level above the threshold: what hard
// clipping leaves at the top of a wave.
int LongestLoudPlateau(const std::vector<s16>& stereo) {
    int longest = 0;
    for (size_t channel = 0; channel < 2; ++channel) {
        int run = 0;
        for (size_t i = channel + 2; i < stereo.size(); i += 2) {
            const bool flat = stereo[i] == stereo[i - 2] && std::abs(int(stereo[i])) > int(Limiter::kThreshold);
            run = flat ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

class MixerTest : public ::testing::Test {
protected:
    SoundEffect* Add(s32 channels, std::vector<s16> pcm, s32 voices) {
        m_Effects.push_back(new SoundEffect(m_pMixer, PcmFormat{channels, kMixRate}, std::move(pcm), voices));
        return m_Effects.back();
    }
    void TearDown() override {
        for (SoundEffect* fx : m_Effects) fx->Release();
    }

    std::shared_ptr<Mixer> m_pMixer = std::make_shared<Mixer>();
    std::vector<SoundEffect*> m_Effects;
};

TEST_F(MixerTest, ASoundBelowTheThresholdPassesUnchanged) {
    const s16 loudest = s16(Limiter::kThreshold) - 1;
    for (s16 amplitude : {s16(1000), loudest}) {
        const std::vector<s16> tone = Sine(2, kMixRate, 4410, 441.0, amplitude);
        SoundEffect* fx = Add(2, tone, 1);
        fx->Play(0, 0);
        EXPECT_EQ(MixFrames(*m_pMixer, 4410), tone) << amplitude;
    }
}

TEST_F(MixerTest, SumsOfFullScaleVoicesStayBelowFullScaleWithoutClippedRuns) {
    // Six voices: four full-scale tones in step and two more of other pitches, up to six times
    // full scale.
    SoundEffect* tones = Add(2, Sine(2, kMixRate, kMixRate, 330.0, 32767), 4);
    for (s32 voice = 0; voice < 4; ++voice) tones->Play(voice, 0);
    Add(2, Sine(2, kMixRate, kMixRate, 97.0, 32767), 1)->Play(0, 0);
    Add(1, Sine(1, kMixRate, kMixRate, 1234.0, 32767), 1)->Play(0, 0);

    const std::vector<s16> out = MixFrames(*m_pMixer, kMixRate / 2);
    EXPECT_LE(Peak(out), int(Limiter::kCeiling)) << "a sample reached full scale";
    EXPECT_GT(Peak(out), int(Limiter::kThreshold)) << "the sum is still loud";
    EXPECT_LT(LongestLoudPlateau(out), 8) << "flat tops: the sum was clipped";
}

TEST_F(MixerTest, TheGainComesBackAfterTheLoudPassage) {
    SoundEffect* loud = Add(1, Constant(1, kMixRate / 10, 32767), 3);
    for (s32 voice = 0; voice < 3; ++voice) loud->Play(voice, 0);
    const std::vector<s16> limited = MixFrames(*m_pMixer, kMixRate / 10);
    EXPECT_LT(Peak(limited), 32767);

    // Right after it a quiet tone is still turned down a little; a second later it is itself.
    const std::vector<s16> tone = Sine(2, kMixRate, kMixRate * 2, 441.0, 8000);
    Add(2, tone, 1)->Play(0, 0);
    const std::vector<s16> soon = MixFrames(*m_pMixer, kMixRate);
    EXPECT_LT(Peak(std::vector<s16>(soon.begin(), soon.begin() + 882)), 8000);
    const std::vector<s16> later = MixFrames(*m_pMixer, kMixRate);
    EXPECT_TRUE(std::equal(later.begin(), later.end(), tone.begin() + 2 * kMixRate));
}

TEST(SoftCeiling, BendsSmoothlyAboveTheThresholdAndNeverPassesTheCeiling) {
    EXPECT_EQ(Engine::Audio::SoftCeiling(Limiter::kThreshold), Limiter::kThreshold);
    EXPECT_EQ(Engine::Audio::SoftCeiling(-12345.0f), -12345.0f);
    // Slope 1 where the bend starts, falling above it; symmetric; never past the ceiling.
    const float t = Limiter::kThreshold;
    EXPECT_NEAR(Engine::Audio::SoftCeiling(t + 10.0f) - t, 10.0f, 0.05f);
    float previous = t;
    for (float x = t + 500.0f; x < 1e6f; x *= 1.5f) {
        const float y = Engine::Audio::SoftCeiling(x);
        EXPECT_GT(y, previous - 1e-3f) << x;
        EXPECT_LE(y, Limiter::kCeiling) << x;
        EXPECT_EQ(Engine::Audio::SoftCeiling(-x), -y) << x;
        previous = y;
    }
    EXPECT_EQ(Engine::Audio::SoftCeiling(std::nanf("")), 0.0f);
}

}  // namespace
