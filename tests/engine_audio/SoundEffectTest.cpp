// Sound effects in the mixer: channel timing, restarts, volumes, pan, sums, held loops, bad channels.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/SoundEffect.h"

namespace {

using namespace AudioTest;
using Engine::Audio::FadeTail;
using Engine::Audio::PcmFormat;
using Engine::Audio::SoundEffect;

// Drives the channels of a sound effect and checks the stereo samples that the mixer gives back. A
// test builds an effect on the fixture's mixer, starts or changes channels, then pulls output
// frames through Mix. Playback moves on only as frames are mixed, so the number of frames pulled
// is the clock and results are exact to one frame. Samples come as left, right pairs, so frame n
// sits at indexes 2n and 2n + 1.
constexpr s32 kFrameStep = 735;  // output frames per game frame at 60 frames per second

class SoundEffectTest : public ::testing::Test {
protected:
    SoundEffect* Make(s32 channels, s32 rate, std::vector<s16> pcm, s32 voices) {
        // The fixture keeps one pointer and TearDown releases it. A second Make in the same test
        // would drop the first effect unreleased, so tests that need more effects create and
        // release those themselves.
        m_pEffect = new SoundEffect(m_pMixer, PcmFormat{channels, rate}, std::move(pcm), voices);
        return m_pEffect;
    }
    void TearDown() override {
        if (m_pEffect) {
            m_pEffect->Release();
        }
    }
    std::vector<s16> Mix(s32 frames) { return MixFrames(*m_pMixer, frames); }

    std::shared_ptr<Mixer> m_pMixer = std::make_shared<Mixer>();
    SoundEffect* m_pEffect = nullptr;
};

TEST_F(SoundEffectTest, ChannelPlaysForExactlyItsLengthAtTheOutputRate) {
    // Half a second: 30 game frames of 735 output frames.
    SoundEffect* fx = Make(1, 44100, Constant(1, 22050, 1000), 2);
    EXPECT_EQ(fx->IsPlaying(0), 0);
    fx->Play(0, 0);
    EXPECT_NE(fx->IsPlaying(0), 0);
    EXPECT_EQ(fx->IsPlaying(1), 0);
    // 29 steps of 735 mix 21315 of the 22050 frames, so the channel must still be playing after
    // each of them; the 30th step ends it exactly.
    for (int frame = 1; frame < 30; ++frame) {
        Mix(kFrameStep);
        ASSERT_NE(fx->IsPlaying(0), 0) << "frame " << frame;
    }
    const std::vector<s16> last = Mix(kFrameStep);
    EXPECT_EQ(fx->IsPlaying(0), 0);
    EXPECT_EQ(last[last.size() - 1], 1000) << "the last output frame is still sound";
    EXPECT_TRUE(IsSilent(Mix(kFrameStep)));
}

TEST_F(SoundEffectTest, ResampledLengthFollowsTheSourceRate) {
    // The expected length is frames * 44100 / rate: 100 frames at 11025 give 400. Stopping one
    // frame short and then mixing one more pins the end to a single output frame.
    const struct { s32 rate, frames, outFrames; } table[] = {
        {22050, 11025, 22050},  // half rate: every source frame lasts two output frames
        {11025, 100, 400},
        {48000, 48000, 44100},  // one second at any rate lasts one second
    };
    for (const auto& row : table) {
        SoundEffect* fx = new SoundEffect(m_pMixer, PcmFormat{1, row.rate}, Constant(1, row.frames, 500), 1);
        fx->Play(0, 0);
        Mix(row.outFrames - 1);
        EXPECT_NE(fx->IsPlaying(0), 0) << row.rate;
        Mix(1);
        EXPECT_EQ(fx->IsPlaying(0), 0) << row.rate;
        fx->Release();
    }
}

TEST_F(SoundEffectTest, LinearInterpolationBetweenSourceFramesAndMonoOnBothSides) {
    SoundEffect* fx = Make(1, 22050, {0, 100, 200}, 1);
    fx->Play(0, 0);
    const std::vector<s16> out = Mix(8);
    // At half rate the source position moves 0.5 per output frame: 0, 0.5, 1, 1.5, 2, 2.5 give 0,
    // 50, 100, 150, 200, 200. At 2.5 there is no next source frame to blend with, so the last one
    // holds; silence follows from the seventh frame.
    const std::vector<s16> expected = {0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 200, 200, 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
}

TEST_F(SoundEffectTest, PlayRestartsAndStopSilencesOnlyThatChannel) {
    SoundEffect* fx = Make(2, 44100, PositionCoded(44100), 2);
    fx->Play(0, 0);
    Mix(1000);
    fx->Play(0, 0);
    EXPECT_EQ(Positions(Mix(3)), (std::vector<s64>{0, 1, 2}));
    fx->Play(1, 0);
    fx->Stop(0);
    EXPECT_EQ(fx->IsPlaying(0), 0);
    EXPECT_NE(fx->IsPlaying(1), 0);
    // Channel 0 already reports that it is not playing, but its tail is still in the mix and would
    // disturb the decoded positions. Channel 1 plays on meanwhile, so it has reached
    // FadeTail::kFrames when read.
    Mix(FadeTail::kFrames);  // channel 0 fades out
    EXPECT_EQ(Positions(Mix(2)), (std::vector<s64>{FadeTail::kFrames, FadeTail::kFrames + 1}));
}

TEST_F(SoundEffectTest, VolumeAndPanScaleEachSide) {
    // Volume is held to 0..100 and pan to -1..1. Pan lowers only the side it moves away from: 0.5
    // leaves the right at 10000 and halves the left. With volume 50 and pan -3 the left is 5000
    // and the right 0.
    const struct { f32 volume, pan; s16 left, right; } table[] = {
        {100, 0, 10000, 10000},  {50, 0, 5000, 5000},   {0, 0, 0, 0},
        {150, 0, 10000, 10000},  {-5, 0, 0, 0},         {100, -1, 10000, 0},
        {100, 1, 0, 10000},      {100, 0.5f, 5000, 10000}, {50, -3, 5000, 0},
    };
    SoundEffect* fx = Make(1, 44100, Constant(1, 44100, 10000), 1);
    for (const auto& row : table) {
        fx->SetVolume(0, row.volume);
        fx->SetChannelValue(0, row.pan);
        fx->Play(0, 0);
        const std::vector<s16> out = Mix(4);
        EXPECT_EQ(out[6], row.left) << row.volume << " " << row.pan;
        EXPECT_EQ(out[7], row.right) << row.volume << " " << row.pan;
    }
}

TEST_F(SoundEffectTest, ChannelsAndSoundsAddUpAndStayBelowFullScale) {
    SoundEffect* fx = Make(1, 44100, Constant(1, 1000, 12000), 3);
    fx->Play(0, 0);
    fx->Play(1, 0);
    EXPECT_EQ(Mix(1)[0], 24000);
    fx->Play(2, 0);
    // Three channels would sum to 36000, past the 16-bit limit, so the mix must be squeezed to
    // between 24000 and 32767, both excluded.
    const s16 three = Mix(1)[0];
    EXPECT_GT(three, 24000);
    EXPECT_LT(three, 32767);
    SoundEffect* low = new SoundEffect(m_pMixer, PcmFormat{1, 44100}, Constant(1, 1000, -30000), 2);
    low->Play(0, 0);
    low->Play(1, 0);
    fx->Stop(0);
    fx->Stop(1);
    fx->Stop(2);
    // The low effect lasts 1000 frames, so this wait must stay shorter than that for both its
    // channels to be sounding at the next read.
    Mix(FadeTail::kFrames);  // they fade out
    const s16 two = Mix(1)[1];
    EXPECT_LT(two, -24000);
    EXPECT_GT(two, -32768);
    low->Release();
}

TEST_F(SoundEffectTest, HeldLoopModeStartsAtOnceAndRepeatsUntilStopped) {
    SoundEffect* fx = Make(2, 44100, PositionCoded(100), 2);
    fx->SetVolume(1, 100);  // a held loop is heard at the volume the game sets
    fx->SetChannelMode(1, 1);
    EXPECT_NE(fx->IsPlaying(1), 0);
    EXPECT_EQ(fx->IsPlaying(0), 0);
    // 250 frames are two and a half passes of the 100-frame sound, which leaves the channel at
    // position 50, the value expected after the repeated mode call.
    const std::vector<s64> pos = Positions(Mix(250));
    for (size_t i = 0; i < pos.size(); ++i) {
        ASSERT_EQ(pos[i], s64(i % 100)) << i;
    }
    EXPECT_NE(fx->IsPlaying(1), 0);
    fx->SetChannelMode(1, 1);  // already playing: keeps its place
    EXPECT_EQ(Positions(Mix(1))[0], 50);
    fx->Stop(1);
    EXPECT_EQ(fx->IsPlaying(1), 0);
    fx->Play(1, 0);
    // Ten whole passes bring the channel back to the start of the sound, so the 100 frames mixed
    // after the mode change are exactly one last pass.
    Mix(1000);
    EXPECT_NE(fx->IsPlaying(1), 0) << "Play on a held channel loops too";
    fx->SetChannelMode(1, 0);  // back to one pass: the current pass ends the sound
    Mix(100);
    EXPECT_EQ(fx->IsPlaying(1), 0);
}

TEST_F(SoundEffectTest, ChannelsOutsideTheCountAreIgnored) {
    SoundEffect* fx = Make(1, 44100, Constant(1, 1000, 100), 2);
    for (s32 ch : {-1, 2, 1000, INT32_MIN, INT32_MAX}) {
        fx->Play(ch, 0);
        fx->SetVolume(ch, 50);
        fx->SetChannelValue(ch, 1);
        fx->SetChannelMode(ch, 1);
        fx->Stop(ch);
        EXPECT_EQ(fx->IsPlaying(ch), 0) << ch;
    }
    EXPECT_TRUE(IsSilent(Mix(10)));
    EXPECT_EQ(fx->GetChannelCount(), 2);
    SoundEffect* none = new SoundEffect(m_pMixer, PcmFormat{1, 44100}, Constant(1, 10, 1), 0);
    EXPECT_EQ(none->GetChannelCount(), 1) << "a count below one still gives one channel";
    none->Release();
}

}  // namespace
