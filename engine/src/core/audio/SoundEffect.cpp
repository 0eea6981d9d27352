/*
 * Plays one in-memory sound on several independent channels, each with its own position, gain, pan
 * and resampler. The game's calls change channel state and the mixer's MixInto reads and advances
 * it, both under m_Mutex. A heard channel is rendered through its resampler; a silent one only has
 * its position and resampler moved on. Stopping a heard channel captures its fade in m_Tail, which
 * MixInto sounds and FadeOutInto passes on when the mixer lets the effect go.
 */
#include "audio/SoundEffect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Audio {

namespace {

// A channel's gains on the two sides: its volume, with its pan taking one side down.
std::pair<float, float> SideGains(float gain, float pan) {
    // Pan only lowers the side it moves away from: gain 0.8 with pan 0.5 gives 0.4 left and 0.8
    // right.
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

}  // namespace

// Registration comes last, because the audio thread may call MixInto as soon as Add returns.
// Samples that do not fill a whole frame at the end are left out of m_nFrames.
SoundEffect::SoundEffect(std::shared_ptr<Mixer> mixer, PcmFormat format, std::vector<s16> pcm, s32 channels)
    : m_pMixer(std::move(mixer)),
      m_Format(format),
      m_Pcm(std::move(pcm)),
      m_nFrames(format.channels > 0 ? s64(m_Pcm.size()) / format.channels : 0),
      m_Channels(size_t(std::clamp(channels, 1, kMaxChannels))) {
    for (Channel& ch : m_Channels) {
        ch.resampler.SetRates(m_Format.sampleRate, Mixer::kOutputRate);
    }
    m_pMixer->Add(this);
}

// Done in the destructor's body, while the channels and m_Tail still exist, since Remove calls
// back into FadeOutInto.
SoundEffect::~SoundEffect() { m_pMixer->Remove(this); }

SoundEffect::Channel* SoundEffect::FindChannel(s32 channel) {
    if (channel < 0 || channel >= s32(m_Channels.size())) {
        return nullptr;
    }
    return &m_Channels[size_t(channel)];
}

// The unset gain does not count as a set volume, so a loop started silently by its mode goes to
// full gain if Play is called before SetVolume. An empty sound never becomes playing, which the
// wrap-around loops rely on.
void SoundEffect::Start(Channel& ch, float unsetGain) {
    if (!ch.volumeSet) {
        ch.gain = unsetGain;
    }
    ch.position = 0;
    ch.resampler.Restart();
    ch.playing = m_nFrames > 0;
}

void SoundEffect::Play(s32 channel, u8) {
    std::lock_guard lock(m_Mutex);
    if (Channel* ch = FindChannel(channel)) {
        Start(*ch, 1.0f);
    }
}

void SoundEffect::Stop(s32 channel) {
    std::lock_guard lock(m_Mutex);
    if (Channel* ch = FindChannel(channel)) {
        StopChannel(*ch);
    }
}

s32 SoundEffect::IsPlaying(s32 channel) {
    std::lock_guard lock(m_Mutex);
    const Channel* ch = FindChannel(channel);
    return ch && ch->playing ? 1 : 0;
}

void SoundEffect::SetChannelValue(s32 channel, f32 value) {
    std::lock_guard lock(m_Mutex);
    if (Channel* ch = FindChannel(channel)) {
        // NaN needs its own test, as std::clamp would let it through.
        ch->pan = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    }
}

void SoundEffect::SetChannelMode(s32 channel, s32 mode) {
    std::lock_guard lock(m_Mutex);
    Channel* ch = FindChannel(channel);
    if (!ch) {
        return;
    }
    ch->looped = (mode == 1);
    if (ch->looped && !ch->playing) {
        Start(*ch, 0.0f);
    }
}

void SoundEffect::SetVolume(s32 channel, f32 volume) {
    std::lock_guard lock(m_Mutex);
    if (Channel* ch = FindChannel(channel)) {
        ch->gain = VolumeToGain(volume);
        ch->volumeSet = true;
    }
}

void SoundEffect::MixInto(float* acc, s32 frames) {
    std::lock_guard lock(m_Mutex);
    m_Tail.MixInto(acc, frames);
    for (Channel& ch : m_Channels) {
        if (ch.playing) {
            MixChannel(ch, acc, frames);
        }
    }
}

// Moves a silent channel on as mixing it would, then gives its resampler the frames it holds.
void SoundEffect::SkipChannel(Channel& ch, s32 frames) {
    // Passes over `count` source frames, wrapping when looped, and returns how many it moved. With
    // 10 frames, position 8 and count 5, the first step notes frames 8 and 9, the second wraps and
    // notes 1 and 2, and the position ends at 3.
    auto skip = [&](s64 count) {
        s64 moved = 0;
        while (moved < count) {
            if (ch.position >= m_nFrames) {
                if (!ch.looped) {
                    break;
                }
                ch.position = 0;
            }
            const s64 step = std::min(m_nFrames - ch.position, count - moved);
            // A step of one frame keeps the previous newest frame as the older of the two, so the
            // pair stays right across a wrap.
            ch.latest[0] = step >= 2 ? ch.position + step - 2 : ch.latest[1];
            ch.latest[1] = ch.position + step - 1;
            ch.position += step;
            moved += step;
        }
        return moved;
    };
    ch.resampler.Skip(frames, skip);
    const s32 missing = ch.resampler.MissingFrames();
    if (missing == 0) {
        return;
    }
    const bool stereo = m_Format.channels == 2;
    float values[2][2] = {};
    // Fills from the newest end: with one frame missing only values[1] is read from `latest`.
    for (s32 i = 2 - missing; i < 2; ++i) {
        const s16* p = &m_Pcm[size_t(ch.latest[i]) * size_t(m_Format.channels)];
        values[i][0] = p[0];
        values[i][1] = stereo ? p[1] : p[0];
    }
    ch.resampler.FillMissing(values);
}

void SoundEffect::FadeOutInto(FadeTail& tail) {
    // Taken while the mixer's lock is held, as in MixInto. Calling the mixer's Add or Remove with
    // m_Mutex held would reverse that order and could deadlock.
    std::lock_guard lock(m_Mutex);
    for (Channel& ch : m_Channels) {
        StopChannel(ch);
    }
    tail.Take(m_Tail);
}

void SoundEffect::StopChannel(Channel& ch) {
    if (!ch.playing) {
        return;
    }
    // Plain names, not a structured binding: the fuzz build's clang cannot capture bindings.
    const std::pair<float, float> gains = SideGains(ch.gain, ch.pan);
    if (gains.first != 0.0f || gains.second != 0.0f) {
        // Captured while the channel still has its position and resampler state, so the fade goes
        // on from where the sound was.
        m_Tail.Capture([&](float* acc, s32 frames) { RenderChannel(ch, acc, frames, gains.first, gains.second); });
    }
    ch.playing = false;
}

void SoundEffect::MixChannel(Channel& ch, float* acc, s32 frames) {
    const auto [left, right] = SideGains(ch.gain, ch.pan);
    if (left == 0.0f && right == 0.0f) {
        SkipChannel(ch, frames);
    } else {
        RenderChannel(ch, acc, frames, left, right);
    }
    // Checked after both paths, so a one-shot channel at volume 0 also comes to its end.
    if (ch.resampler.IsDone()) {
        ch.playing = false;
    }
}

void SoundEffect::RenderChannel(Channel& ch, float* acc, s32 frames, float left, float right) {
    const bool stereo = m_Format.channels == 2;
    // Feeds the resampler one source frame per call, with mono copied to both sides. The wrap is
    // decided here, at the end of the data, so clearing `looped` lets the current pass run out.
    auto pull = [&](float frame[2]) {
        if (ch.position >= m_nFrames) {
            if (!ch.looped) {
                return false;
            }
            ch.position = 0;
        }
        const s16* p = &m_Pcm[size_t(ch.position) * size_t(m_Format.channels)];
        frame[0] = p[0];
        frame[1] = stereo ? p[1] : p[0];
        ++ch.position;
        return true;
    };
    ch.resampler.Render(acc, frames, left, right, pull);
}

}  // namespace Engine::Audio
