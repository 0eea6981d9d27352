// Voices nobody hears: a stream or held effect loop whose volume is 0 moves on without decoding
// or mixing, and once heard again it sounds exactly like a voice that was mixed all along. A
// race's worth of volume changes, block jumps, starts and stops is played on the engine's voices
// (a stream decoded as it plays, the same stream from memory, an effect loop) and on the
// straightforward reference voices; every mix must agree to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "AudioTestUtil.h"
#include "ReferenceVoices.h"
#include "audio/AudioStream.h"
#include "audio/SoundEffect.h"

namespace {

using namespace AudioTest;
using Engine::Audio::AudioStream;
using Engine::Audio::PcmFormat;
using Engine::Audio::SoundEffect;

// Counts the frames a decoder hands out.
class CountingDecoder final : public IPcmDecoder {
public:
    CountingDecoder(std::unique_ptr<IPcmDecoder> inner, s64* read) : m_pInner(std::move(inner)), m_pRead(read) {}
    Engine::Audio::PcmFormat GetFormat() const override { return m_pInner->GetFormat(); }
    s64 GetLengthFrames() const override { return m_pInner->GetLengthFrames(); }
    s32 Read(s16* out, s32 maxFrames) override {
        const s32 got = m_pInner->Read(out, maxFrames);
        *m_pRead += std::max(got, 0);
        return got;
    }
    bool SeekFrame(s64 frame) override { return m_pInner->SeekFrame(frame); }

private:
    std::unique_ptr<IPcmDecoder> m_pInner;
    s64* m_pRead;
};

// A sound with some body: two tones and a little noise, so that every frame differs.
std::vector<s16> Rumble(s32 channels, s32 rate, s32 frames, u32 seed) {
    std::vector<s16> a = Sine(channels, rate, frames, 97.0, 9000);
    const std::vector<s16> b = Sine(channels, rate, frames, 1234.5, 5000);
    std::mt19937 noise(seed);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = s16(a[i] + b[i] + s32(noise() % 2001) - 1000);
    }
    return a;
}

// A sound the way the race uses it, with the block list it plays.
struct Sound {
    const char* name;
    s32 channels;
    s32 rate;
    bool ogg;
    std::vector<cStreamBlock> blocks;
};

std::vector<cStreamBlock> SpeedBlocks() {
    // The running sound: 30 segments of 0.1 s, each looped endlessly, one per speed step.
    std::vector<cStreamBlock> blocks;
    for (s32 i = 0; i < 30; ++i) {
        blocks.push_back({-1, 0.1f * float(i), 0.1f * float(i + 1)});
    }
    return blocks;
}

const Sound kSounds[] = {
    {"running sound, Ogg, 22.05 kHz mono", 1, 22050, true, SpeedBlocks()},
    {"notch whine, Ogg: wind-up once, then a loop", 1, 22050, true, {{1, 0.0f, 0.4f}, {-1, 0.4f, 1.5f}}},
    {"crossing bell, Ogg 48 kHz stereo: the whole sound looped", 2, 48000, true, {{-1, -1.0f, -1.0f}}},
    {"tiny loops, 96 kHz stereo wave: several frames per output frame",
     2,
     96000,
     false,
     {{3, 0.0f, 0.00002f}, {-1, 0.5f, 0.50003f}, {2, 0.1f, 0.2f}, {-1, 1.0f, 0.5f}, {-1, 0.3f, -1.0f}}},
    {"a finite list that ends while silent", 1, 32000, false, {{2, 0.2f, 0.35f}, {1, 0.9f, -1.0f}}},
};

// Every mixed value equal (a silent voice adds nothing where the reference adds a signed zero).
::testing::AssertionResult SameMix(const std::vector<float>& got, const std::vector<float>& want) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (!(got[i] == want[i])) {
            return ::testing::AssertionFailure() << "sample " << i << ": " << got[i] << " instead of " << want[i];
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<float> MixOne(Engine::Audio::IMixSource& voice, s32 frames) {
    std::vector<float> acc(size_t(frames) * 2, 0.0f);
    voice.MixInto(acc.data(), frames);
    return acc;
}

// The volume a train voice gets over a race: long stretches at 0 (far away, off the bridge),
// fades, sudden changes.
class VolumeScript {
public:
    explicit VolumeScript(u32 seed) : m_Random(seed) {}
    f32 Next() {
        if (m_nHold-- <= 0) {
            m_nHold = s32(m_Random() % 40);
            const u32 kind = m_Random() % 4;
            m_fTarget = kind < 2 ? 0.0f : float(m_Random() % 1001) / 10.0f;
            m_fStep = kind == 3 ? (m_fTarget - m_fVolume) / float(m_nHold + 1) : m_fTarget - m_fVolume;
        }
        m_fVolume = std::abs(m_fTarget - m_fVolume) <= std::abs(m_fStep) ? m_fTarget : m_fVolume + m_fStep;
        return m_fVolume;
    }

private:
    std::mt19937 m_Random;
    s32 m_nHold = 0;
    f32 m_fVolume = 0.0f;
    f32 m_fTarget = 0.0f;
    f32 m_fStep = 0.0f;
};

TEST(SilentVoice, StreamsMixAsIfDecodedAllAlongOverARace) {
    constexpr s32 kGameFrames = 3600;  // a minute of race
    for (size_t n = 0; n < std::size(kSounds); ++n) {
        const Sound& sound = kSounds[n];
        SCOPED_TRACE(sound.name);
        const std::vector<s16> pcm = Rumble(sound.channels, sound.rate, sound.rate * 3 + 17, u32(n));
        const std::vector<u8> file = sound.ogg ? EncodeOgg(sound.channels, sound.rate, pcm)
                                               : MakeWave(sound.channels, sound.rate, pcm);
        auto open = [&] { return sound.ogg ? Engine::Audio::CreateDecoder("OggVorbis", file) : OpenWave(file); };
        auto mixer = std::make_shared<Mixer>();
        ReferenceStream reference(mixer, open());
        AudioStream* decoded = new AudioStream(mixer, open(), 0);
        AudioStream* inMemory = new AudioStream(mixer, open(), size_t(1) << 30);
        ASSERT_FALSE(decoded->IsInMemory());
        ASSERT_TRUE(inMemory->IsInMemory());

        std::mt19937 random(u32(100 + n));
        VolumeScript volumes(u32(200 + n));
        const s32 blockCount = s32(sound.blocks.size());
        s32 resumed = 0;
        s32 heard = 0;
        bool wasSilent = false;
        for (s32 frame = 0; frame < kGameFrames; ++frame) {
            const u32 event = random() % 100;
            if (frame == 0 || event == 0) {
                reference.PlayBlocks(sound.blocks.data(), blockCount);
                decoded->PlayBlocks(sound.blocks.data(), blockCount);
                inMemory->PlayBlocks(sound.blocks.data(), blockCount);
            } else if (event < 8) {
                const s32 block = s32(random() % u32(blockCount));
                reference.JumpToBlock(block);
                decoded->JumpToBlock(block);
                inMemory->JumpToBlock(block);
            } else if (event == 8) {
                reference.Stop();
                decoded->Stop();
                inMemory->Stop();
            }
            const f32 volume = volumes.Next();
            reference.SetVolume(volume);
            decoded->SetVolume(volume);
            inMemory->SetVolume(volume);
            const bool silent = volume <= 0.0f;
            resumed += wasSilent && !silent && reference.IsPlaying() ? 1 : 0;
            wasSilent = silent;
            // The sound card's requests vary in size; a frame at a time now and then.
            const s32 frames = event == 9 ? 1 : 200 + s32(random() % 1400);
            const std::vector<float> want = MixOne(reference, frames);
            ASSERT_TRUE(SameMix(MixOne(*decoded, frames), want)) << "decoded, game frame " << frame;
            ASSERT_TRUE(SameMix(MixOne(*inMemory, frames), want)) << "from memory, game frame " << frame;
            ASSERT_EQ(decoded->IsPlaying() != 0, reference.IsPlaying());
            ASSERT_EQ(inMemory->IsPlaying() != 0, reference.IsPlaying());
            heard += silent ? 0 : 1;
        }
        // The race went back and forth between silence and sound many times.
        EXPECT_GT(resumed, 10);
        EXPECT_GT(heard, kGameFrames / 4);
        decoded->Release();
        inMemory->Release();
    }
}

TEST(SilentVoice, ASilentStreamDecodesNothingAndResumesWhereItWould) {
    const std::vector<s16> pcm = Rumble(1, 22050, 22050 * 4, 7);
    const std::vector<u8> file = EncodeOgg(1, 22050, pcm);
    auto mixer = std::make_shared<Mixer>();
    s64 read = 0;
    AudioStream* stream = new AudioStream(
        mixer, std::make_unique<CountingDecoder>(Engine::Audio::CreateDecoder("OggVorbis", file), &read), 0);
    ReferenceStream reference(mixer, Engine::Audio::CreateDecoder("OggVorbis", file));
    const cStreamBlock blocks[] = {{-1, 0.5f, 1.5f}};
    stream->PlayBlocks(blocks, 1);
    reference.PlayBlocks(blocks, 1);
    MixOne(*stream, 735);
    MixOne(reference, 735);
    stream->SetVolume(0.0f);
    reference.SetVolume(0.0f);
    const s64 before = read;
    for (s32 i = 0; i < 600; ++i) {  // ten seconds of silence: ten passes of the loop
        MixOne(*stream, 735);
        MixOne(reference, 735);
    }
    EXPECT_EQ(read, before);
    stream->SetVolume(50.0f);
    reference.SetVolume(50.0f);
    for (s32 i = 0; i < 120; ++i) {
        ASSERT_TRUE(SameMix(MixOne(*stream, 735), MixOne(reference, 735))) << "frame " << i;
    }
    // Heard, it decodes about what it plays (22050 frames a second), not the silence before.
    EXPECT_LT(read - before, 22050 * 2 + 3 * 2048);
    stream->Release();
}

TEST(SilentVoice, HeldEffectLoopsMixAsIfMixedAllAlong) {
    const struct {
        const char* name;
        s32 channels, rate, frames;
    } table[] = {
        {"brake squeal, 22.05 kHz mono", 1, 22050, 5000},
        {"a short loop, 48 kHz stereo", 2, 48000, 301},
        {"one frame, 96 kHz", 1, 96000, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const PcmFormat format{row.channels, row.rate};
        const std::vector<s16> pcm = Rumble(row.channels, row.rate, row.frames, 3);
        auto mixer = std::make_shared<Mixer>();
        SoundEffect* effect = new SoundEffect(mixer, format, pcm, 1);
        ReferenceLoop reference(mixer, format, pcm);
        effect->SetChannelMode(0, 1);
        std::mt19937 random(11);
        VolumeScript volumes(12);
        for (s32 frame = 0; frame < 3600; ++frame) {
            const f32 volume = volumes.Next();
            // The pan now and then at a side, where one side alone is heard.
            const f32 pan = random() % 8 == 0 ? (random() % 2 ? 1.0f : -1.0f) : 0.0f;
            effect->SetVolume(0, volume);
            effect->SetChannelValue(0, pan);
            reference.SetVolume(volume);
            reference.SetPan(pan);
            const s32 frames = 200 + s32(random() % 1400);
            ASSERT_TRUE(SameMix(MixOne(*effect, frames), MixOne(reference, frames))) << "game frame " << frame;
        }
        EXPECT_NE(effect->IsPlaying(0), 0);
        effect->Release();
    }
}

// Short silences, case by case: every skip length from one output frame on, every kind of rate
// ratio, and sounds that end or wrap within a skip or right after it. Each voice is heard for a
// while, goes silent through a plan of requests, and is heard again; it must mix the same to the
// bit as its reference heard all along, and end at the same request.

// One request of the sound card: `frames` output frames, heard or at volume 0.
struct Request {
    s32 frames;
    bool heard;
};

const std::vector<std::vector<Request>>& SilencePlans() {
    static const std::vector<std::vector<Request>> plans = [] {
        std::vector<std::vector<Request>> all;
        for (s32 n = 1; n <= 9; ++n) {
            all.push_back({{n, false}});
        }
        all.push_back({{1, false}, {1, false}});
        all.push_back({{1, false}, {2, false}});
        all.push_back({{2, false}, {1, false}});
        all.push_back({{1, false}, {1, false}, {1, false}});
        all.push_back({{1, false}, {1, true}, {1, false}});
        all.push_back({{3, false}, {2, true}, {1, false}, {4, false}});
        return all;
    }();
    return plans;
}

// Equal (44.1 kHz), up and down by whole and odd ratios, and a hair away from equal either way.
constexpr s32 kSilenceRates[] = {44100, 22050, 11025, 32000, 7919, 88200, 48000, 96000, 44099, 44101};
// Sounds this short end or wrap within every plan; the long one plays on through them.
constexpr s32 kSilenceLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 40};
constexpr s32 kLongestLead = 12;  // output frames heard before the silence
constexpr s32 kTail = 64;         // output frames heard after it: the short sounds end within

// A voice as the plan drives it: what it mixes, how it is silenced or heard, whether it plays.
struct PlannedVoice {
    Engine::Audio::IMixSource& source;
    std::function<void(bool heard)> setHeard;
    std::function<bool()> playing;
};

// Mixes both voices heard for `lead` output frames, through the plan, then heard for the tail.
::testing::AssertionResult SameThroughSilence(const PlannedVoice& voice, const PlannedVoice& reference, s32 lead,
                                              const std::vector<Request>& plan) {
    std::vector<Request> requests = {{lead, true}};
    requests.insert(requests.end(), plan.begin(), plan.end());
    requests.push_back({kTail, true});
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        if (request.frames == 0) {
            continue;  // no lead: the voice is silent from its start
        }
        voice.setHeard(request.heard);
        reference.setHeard(request.heard);
        const std::vector<float> want = MixOne(reference.source, request.frames);
        ::testing::AssertionResult same = SameMix(MixOne(voice.source, request.frames), want);
        if (!same) {
            return same << " in request " << i;
        }
        if (voice.playing() != reference.playing()) {
            return ::testing::AssertionFailure() << "request " << i << ": playing " << voice.playing()
                                                 << " instead of " << reference.playing();
        }
    }
    return ::testing::AssertionSuccess();
}

// One case: a sound of `length` frames at `rate`, looped or played once, heard for `lead` output
// frames before the silence of `plan`.
struct SilenceCase {
    s32 rate;
    s32 length;
    bool looped;
    s32 lead;
    const std::vector<Request>& plan;
};

// Calls `check(case)` for every rate, sound, lead and silence plan; stops at the first failure,
// naming its case.
template <typename Check>
void ForEverySilence(Check&& check) {
    for (const s32 rate : kSilenceRates) {
        for (const s32 length : kSilenceLengths) {
            for (const bool looped : {false, true}) {
                for (s32 lead = 0; lead <= kLongestLead; ++lead) {
                    for (size_t p = 0; p < SilencePlans().size(); ++p) {
                        ASSERT_TRUE(check(SilenceCase{rate, length, looped, lead, SilencePlans()[p]}))
                            << rate << " Hz, " << length << " frames " << (looped ? "looped" : "once")
                            << ", heard for " << lead << " output frames, silence plan " << p;
                    }
                }
            }
        }
    }
}

// Distinct, non-zero frames, the sides different: what a wrong frame or a wrong mix between two shows.
std::vector<s16> Staircase(s32 frames) {
    std::vector<s16> pcm;
    for (s32 i = 0; i < frames; ++i) {
        pcm.push_back(s16(500 * i + 1));
        pcm.push_back(s16(-300 * i - 3));
    }
    return pcm;
}

// The resampler alone on a stereo sound, skipping in silence as the engine's voices do: the frames
// it passed over are looked up once it is heard again. The reference renders at volume 0 instead.
class ResampledSound final : public Engine::Audio::IMixSource {
public:
    ResampledSound(const std::vector<s16>& pcm, bool looped, s32 rate, bool skipsInSilence)
        : m_Pcm(pcm), m_nLength(s64(pcm.size()) / 2), m_bLooped(looped), m_bSkips(skipsInSilence) {
        m_Resampler.SetRates(rate, Mixer::kOutputRate);
    }
    void SetHeard(bool heard) { m_bHeard = heard; }
    bool IsPlaying() const { return !m_Resampler.IsDone(); }
    void MixInto(float* acc, s32 frames) override {
        if (!m_bHeard && m_bSkips) {
            m_Resampler.Skip(frames, [this](s64 count) { return SkipFrames(count); });
            return;
        }
        FillMissing();
        const float gain = m_bHeard ? 1.0f : 0.0f;
        m_Resampler.Render(acc, frames, gain, gain, [this](float frame[2]) { return Pull(frame); });
    }

private:
    bool Pull(float frame[2]) {
        if (!m_bLooped && m_nPlayed >= m_nLength) {
            return false;
        }
        Read(m_nPlayed++, frame);
        return true;
    }
    s64 SkipFrames(s64 count) {
        const s64 moved = m_bLooped ? count : std::min(count, m_nLength - m_nPlayed);
        m_nPlayed += moved;
        return moved;
    }
    // The latest frames passed over are the two before the next one to play.
    void FillMissing() {
        float latest[2][2] = {};
        for (s32 i = 2 - m_Resampler.MissingFrames(); i < 2; ++i) {
            Read(m_nPlayed - 2 + i, latest[i]);
        }
        m_Resampler.FillMissing(latest);
    }
    void Read(s64 played, float frame[2]) const {
        const size_t at = size_t(played % m_nLength) * 2;
        frame[0] = m_Pcm[at];
        frame[1] = m_Pcm[at + 1];
    }

    std::vector<s16> m_Pcm;
    s64 m_nLength;
    bool m_bLooped;
    bool m_bSkips;
    bool m_bHeard = true;
    s64 m_nPlayed = 0;  // frames handed over or passed over since the start
    Engine::Audio::LinearResampler m_Resampler;
};

TEST(SilentVoice, AResamplerResumesExactlyAfterEverySkipAtEveryRateAndEnd) {
    ForEverySilence([](const SilenceCase& c) {
        const std::vector<s16> pcm = Staircase(c.length);
        ResampledSound voice(pcm, c.looped, c.rate, true);
        ResampledSound reference(pcm, c.looped, c.rate, false);
        return SameThroughSilence(
            {voice, [&](bool heard) { voice.SetHeard(heard); }, [&] { return voice.IsPlaying(); }},
            {reference, [&](bool heard) { reference.SetHeard(heard); }, [&] { return reference.IsPlaying(); }},
            c.lead, c.plan);
    });
}

f32 VolumeHeard(bool heard) { return heard ? 100.0f : 0.0f; }

TEST(SilentVoice, EffectChannelsResumeExactlyAfterEverySkipAtEveryRateAndEnd) {
    auto mixer = std::make_shared<Mixer>();
    ForEverySilence([&](const SilenceCase& c) {
        const PcmFormat format{2, c.rate};
        const std::vector<s16> pcm = Staircase(c.length);
        SoundEffect* effect = new SoundEffect(mixer, format, pcm, 1);
        ReferenceLoop reference(mixer, format, pcm, c.looped);
        if (c.looped) {
            effect->SetChannelMode(0, 1);
        } else {
            effect->Play(0, 0);
        }
        ::testing::AssertionResult result = SameThroughSilence(
            {*effect, [&](bool heard) { effect->SetVolume(0, VolumeHeard(heard)); },
             [&] { return effect->IsPlaying(0) != 0; }},
            {reference, [&](bool heard) { reference.SetVolume(VolumeHeard(heard)); },
             [&] { return reference.IsPlaying(); }},
            c.lead, c.plan);
        effect->Release();
        return result;
    });
}

TEST(SilentVoice, StreamsResumeExactlyAfterEverySkipAtEveryRateAndEnd) {
    auto mixer = std::make_shared<Mixer>();
    ForEverySilence([&](const SilenceCase& c) {
        const std::vector<u8> file = MakeWave(2, c.rate, Staircase(c.length));
        const cStreamBlock block{c.looped ? -1 : 1, -1.0f, -1.0f};
        // Played from memory and decoded as it plays: the frames passed over are looked up differently.
        for (const size_t cacheBytes : {AudioStream::kPcmCacheBytes, size_t(0)}) {
            AudioStream* stream = new AudioStream(mixer, OpenWave(file), cacheBytes);
            ReferenceStream reference(mixer, OpenWave(file));
            stream->PlayBlocks(&block, 1);
            reference.PlayBlocks(&block, 1);
            ::testing::AssertionResult result = SameThroughSilence(
                {*stream, [&](bool heard) { stream->SetVolume(VolumeHeard(heard)); },
                 [&] { return stream->IsPlaying() != 0; }},
                {reference, [&](bool heard) { reference.SetVolume(VolumeHeard(heard)); },
                 [&] { return reference.IsPlaying(); }},
                c.lead, c.plan);
            stream->Release();
            if (!result) {
                return result << (cacheBytes > 0 ? ", from memory" : ", decoded");
            }
        }
        return ::testing::AssertionSuccess();
    });
}

}  // namespace
