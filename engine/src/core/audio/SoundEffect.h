#pragma once
// A sound decoded once into memory and played on numbered channels. Each channel is one voice:
// playing it again restarts it, and channels of one effect sound together.
//
// Channel controls:
// - Play(ch, flag) starts the channel from the beginning (the flag changes nothing).
// - SetChannelValue(ch, v) is the channel's pan: -1 left only, 0 centre (both sides at full
//   level, as the sound was recorded), +1 right only; values outside are clamped.
// - SetChannelMode(ch, 1) makes the channel a held loop: it repeats the sound until stopped, and it
//   starts at once when idle, so its loudness is then governed by SetVolume alone. Mode 0 (the
//   default) plays the sound once; switching to it lets the current pass finish.
// - SetVolume(ch, v) 0..100. Until a channel's volume is first set, Play plays it at full volume,
//   while a held loop that the mode starts stays silent: nobody asked to hear it yet, and the game
//   sets its loudness itself (a race's squeals start with the race and are heard only once the
//   race's first frame has set their volume).
// Channels outside 0..count-1 are ignored.
// A channel whose volume is 0 (a held loop nobody hears) moves on without mixing, and sounds
// exactly as if it had been mixed all along once it is heard again.
// A channel stopped while heard, or heard when the sound is released, fades out over a few
// milliseconds (FadeTail).
#include <mutex>
#include <vector>

#include "RefCounted.h"
#include "audio/LinearResampler.h"
#include "audio/Mixer.h"
#include "audio/PcmDecoder.h"
#include "Engine/ISound.h"

namespace Engine::Audio {

class SoundEffect final : public RefCounted<ISoundEffect>, public IMixSource {
public:
    static constexpr s32 kMaxChannels = 64;

    // `pcm` holds the whole sound, interleaved in `format`; the channel count is clamped to 1..kMaxChannels.
    SoundEffect(std::shared_ptr<Mixer> mixer, PcmFormat format, std::vector<s16> pcm, s32 channels);
    ~SoundEffect() override;

    void Play(s32 channel, u8 flag) override;
    void Stop(s32 channel) override;
    s32 IsPlaying(s32 channel) override;
    void SetChannelValue(s32 channel, f32 value) override;
    void SetChannelMode(s32 channel, s32 mode) override;
    void SetVolume(s32 channel, f32 volume) override;

    void MixInto(float* acc, s32 frames) override;
    void FadeOutInto(FadeTail& tail) override;
    s32 GetChannelCount() const { return s32(m_Channels.size()); }
    s64 GetLengthFrames() const { return m_nFrames; }

private:
    struct Channel {
        bool playing = false;
        bool looped = false;
        float gain = 1.0f;
        bool volumeSet = false;
        float pan = 0.0f;
        s64 position = 0;
        s64 latest[2] = {0, 0};  // the two latest frames passed over in silence
        LinearResampler resampler;
    };

    Channel* FindChannel(s32 channel);
    // `unsetGain` is the gain of a channel whose volume was never set.
    void Start(Channel& ch, float unsetGain);
    void MixChannel(Channel& ch, float* acc, s32 frames);
    void RenderChannel(Channel& ch, float* acc, s32 frames, float left, float right);
    void SkipChannel(Channel& ch, s32 frames);
    // Stops a playing channel; when it is heard, its sound fades out in m_Tail.
    void StopChannel(Channel& ch);

    std::shared_ptr<Mixer> m_pMixer;
    PcmFormat m_Format;
    std::vector<s16> m_Pcm;
    s64 m_nFrames;
    std::mutex m_Mutex;
    std::vector<Channel> m_Channels;
    FadeTail m_Tail;  // channels stopped while heard, fading out
};

}  // namespace Engine::Audio
