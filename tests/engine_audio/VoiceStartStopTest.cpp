// The edges of a voice in the mixer: a voice that the engine starts for the game (a held effect
// loop started by its mode, a stream started by the list handed over) is silent until the game
// sets its volume, while a voice the game plays is heard at full volume at once; a voice stopped
// or released while heard fades out over a few milliseconds, leaving no step (a click) in the
// output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "AudioTestUtil.h"
#include "audio/AudioStream.h"
#include "audio/SoundEffect.h"

namespace {

using namespace AudioTest;
using Engine::Audio::AudioStream;
using Engine::Audio::FadeTail;
using Engine::Audio::PcmFormat;
using Engine::Audio::SoundEffect;

constexpr s16 kVoiceLevel = 10000;  // below the limiter's threshold: mixed values are exact

// The first left sample of the next `frames` output frames.
s16 NextLevel(Mixer& mixer, s32 frames = 16) { return MixFrames(mixer, frames)[0]; }

TEST(VoiceStart, AVoiceStartedForTheGameIsSilentUntilTheGameSetsItsVolume) {
    const cStreamBlock kList[] = {{-1, 0.0f, -1.0f}};
    using Start = std::function<void(SoundEffect&, AudioStream&)>;
    const struct {
        const char* name;
        Start start;
        s16 before;  // heard before the game's first volume
    } table[] = {
        {"effect played", [](SoundEffect& fx, AudioStream&) { fx.Play(0, 0); }, kVoiceLevel},
        {"effect started by the held-loop mode", [](SoundEffect& fx, AudioStream&) { fx.SetChannelMode(0, 1); }, 0},
        {"held loop whose volume was set before",
         [](SoundEffect& fx, AudioStream&) {
             fx.SetVolume(0, 50);
             fx.SetChannelMode(0, 1);
         },
         kVoiceLevel / 2},
        {"stream played through its list", [&](SoundEffect&, AudioStream& s) { s.PlayBlocks(kList, 1); }, kVoiceLevel},
        {"stream played", [](SoundEffect&, AudioStream& s) { s.Play(0); }, kVoiceLevel},
        {"stream played the other way", [](SoundEffect&, AudioStream& s) { s.PlayAlt(0); }, kVoiceLevel},
        {"stream started by the list handed over", [&](SoundEffect&, AudioStream& s) { s.SetBlocks(kList, 1); }, 0},
        {"list handed over after a volume was set",
         [&](SoundEffect&, AudioStream& s) {
             s.SetVolume(50);
             s.SetBlocks(kList, 1);
         },
         kVoiceLevel / 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto mixer = std::make_shared<Mixer>();
        const std::vector<s16> pcm = Constant(1, 44100, kVoiceLevel);
        SoundEffect* fx = new SoundEffect(mixer, PcmFormat{1, 44100}, pcm, 1);
        AudioStream* stream = new AudioStream(mixer, OpenWave(MakeWave(1, 44100, pcm)));
        row.start(*fx, *stream);
        EXPECT_NE(fx->IsPlaying(0) + stream->IsPlaying(), 0) << "the voice runs";
        EXPECT_EQ(NextLevel(*mixer), row.before);
        EXPECT_EQ(NextLevel(*mixer), row.before);
        // Once the game gives a volume, the voice is heard at it, wherever it was started.
        fx->SetVolume(0, 30);
        stream->SetVolume(30);
        EXPECT_EQ(NextLevel(*mixer), kVoiceLevel * 3 / 10);
        fx->Release();
        stream->Release();
    }
}

// A voice heard and then stopped (or released) mid-sound.
struct StopCase {
    const char* name;
    bool stream;
    s32 channels, rate;
    f32 volume, pan;
    s32 voices;         // effect channels played (and stopped) together
    size_t cacheBytes;  // a stream decodes as it plays when its sound is longer than this
    bool release;       // the voice is released instead of stopped
};

constexpr s32 kStopAt = 1025;       // output frames heard before the stop, at a crest of the tone
constexpr s32 kMixedFrames = 2000;  // output frames mixed in all

// The mix of the case's voice, stopped after kStopAt output frames when `stop` is set.
std::vector<s16> MixStoppedVoice(const StopCase& row, bool stop) {
    auto mixer = std::make_shared<Mixer>();
    const std::vector<s16> pcm = Sine(row.channels, row.rate, row.rate, 441.0, 12000);
    SoundEffect* fx = nullptr;
    AudioStream* stream = nullptr;
    if (row.stream) {
        stream = new AudioStream(mixer, OpenWave(MakeWave(row.channels, row.rate, pcm)), row.cacheBytes);
        const cStreamBlock looped{-1, 0.0f, -1.0f};
        stream->PlayBlocks(&looped, 1);
        stream->SetVolume(row.volume);
    } else {
        fx = new SoundEffect(mixer, PcmFormat{row.channels, row.rate}, pcm, row.voices);
        for (s32 ch = 0; ch < row.voices; ++ch) {
            fx->Play(ch, 0);
            fx->SetVolume(ch, row.volume);
            fx->SetChannelValue(ch, row.pan);
        }
    }
    std::vector<s16> out = MixFrames(*mixer, kStopAt);
    if (stop && row.release) {
        if (fx) fx->Release();
        if (stream) stream->Release();
        fx = nullptr;
        stream = nullptr;
    } else if (stop) {
        for (s32 ch = 0; fx && ch < row.voices; ++ch) fx->Stop(ch);
        if (stream) stream->Stop();
        EXPECT_EQ(fx ? fx->IsPlaying(0) : stream->IsPlaying(), 0) << "a stopped voice is no longer playing";
    }
    const std::vector<s16> rest = MixFrames(*mixer, kMixedFrames - kStopAt);
    out.insert(out.end(), rest.begin(), rest.end());
    if (fx) fx->Release();
    if (stream) stream->Release();
    return out;
}

// The largest difference between adjacent samples of one side.
int LargestStep(const std::vector<s16>& stereo) {
    int largest = 0;
    for (size_t i = 2; i < stereo.size(); ++i) {
        largest = std::max(largest, std::abs(int(stereo[i]) - int(stereo[i - 2])));
    }
    return largest;
}

TEST(VoiceStop, AVoiceStoppedWhileHeardFadesOutWithoutAStep) {
    const StopCase table[] = {
        {"effect channel, 22.05 kHz mono", false, 1, 22050, 100.0f, 0.0f, 1, 0, false},
        {"effect channel panned, 48 kHz stereo", false, 2, 48000, 60.0f, 0.5f, 1, 0, false},
        {"two channels of one sound stopped together", false, 1, 44100, 100.0f, 0.0f, 2, 0, false},
        {"effect released while heard", false, 1, 22050, 80.0f, 0.0f, 1, 0, true},
        {"stream decoded as it plays, 44.1 kHz stereo", true, 2, 44100, 100.0f, 0.0f, 1, 0, false},
        {"stream from memory, 22.05 kHz mono", true, 1, 22050, 70.0f, 0.0f, 1, AudioStream::kPcmCacheBytes, false},
        {"stream released while heard", true, 1, 32000, 100.0f, 0.0f, 1, 0, true},
    };
    for (const StopCase& row : table) {
        SCOPED_TRACE(row.name);
        const std::vector<s16> heard = MixStoppedVoice(row, false);
        const std::vector<s16> stopped = MixStoppedVoice(row, true);
        ASSERT_EQ(stopped.size(), heard.size());
        // The fade starts from the voice's own next frame and ends within a few milliseconds.
        EXPECT_EQ(stopped[2 * kStopAt], heard[2 * kStopAt]);
        EXPECT_NE(stopped[2 * kStopAt + 20], 0);
        const std::vector<s16> after(stopped.begin() + 2 * (kStopAt + FadeTail::kFrames), stopped.end());
        EXPECT_TRUE(IsSilent(after)) << "still sounding " << FadeTail::kFrames << " frames after the stop";
        EXPECT_LE(LargestStep(stopped), LargestStep(heard)) << "a click where the voice stopped";
    }
}

}  // namespace
