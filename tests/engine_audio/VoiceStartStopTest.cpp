// The edges of a voice in the mixer: a voice that the engine starts for the game (a held effect
// loop started by its mode, a stream started by the list handed over) is silent until the game
// sets its volume, while a voice the game plays is heard at full volume at once.
#include <gtest/gtest.h>

#include <functional>

#include "AudioTestUtil.h"
#include "audio/AudioStream.h"
#include "audio/SoundEffect.h"

namespace {

using namespace AudioTest;
using Engine::Audio::AudioStream;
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

}  // namespace
