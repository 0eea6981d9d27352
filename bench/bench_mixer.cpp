// Mixing sixteen playing sound-effect channels for one second of 44.1 kHz stereo output.
// "x_realtime" is how many seconds of sound are mixed per second of work (must stay far above 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/Mixer.h"
#include "audio/SoundEffect.h"

namespace {

using Engine::Audio::Mixer;
using Engine::Audio::PcmFormat;
using Engine::Audio::SoundEffect;

constexpr s32 kChannels = 16;
constexpr s32 kCallbackFrames = 1024;  // what an audio device typically asks for at a time

std::vector<s16> Tone(s32 channels, s32 rate) {
    std::vector<s16> pcm(size_t(rate) * size_t(channels));
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = s16(8000.0 * std::sin(double(i / size_t(channels)) * 0.05));
    }
    return pcm;
}

// Arguments: the sounds' own rate and channel count (resampled and spread to stereo as needed).
void BM_MixSixteenChannelsOneSecond(benchmark::State& state) {
    const PcmFormat format{s32(state.range(1)), s32(state.range(0))};
    auto mixer = std::make_shared<Mixer>();
    // Four effects of four channels, every channel looping with its own volume and pan.
    std::vector<SoundEffect*> effects;
    for (int e = 0; e < 4; ++e) {
        auto* fx = new SoundEffect(mixer, format, Tone(format.channels, format.sampleRate), 4);
        for (s32 ch = 0; ch < 4; ++ch) {
            fx->SetChannelMode(ch, 1);
            fx->SetVolume(ch, 30.0f + 10.0f * ch);
            fx->SetChannelValue(ch, -0.6f + 0.4f * ch);
        }
        effects.push_back(fx);
    }
    std::vector<s16> out(size_t(kCallbackFrames) * 2);
    for (auto _ : state) {
        for (s32 done = 0; done < Mixer::kOutputRate; done += kCallbackFrames) {
            mixer->Mix(out.data(), std::min(kCallbackFrames, Mixer::kOutputRate - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["channels"] = kChannels;
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    for (SoundEffect* fx : effects) {
        fx->Release();
    }
}
BENCHMARK(BM_MixSixteenChannelsOneSecond)
    ->Args({44100, 2})
    ->Args({22050, 1})
    ->Args({48000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
