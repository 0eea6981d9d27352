#include "audio/AudioStream.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

// The whole sound, looped endlessly: what Play gives before any list was handed over.
constexpr cStreamBlock kWholeSoundLooped{-1, 0.0f, -1.0f};

}  // namespace

AudioStream::AudioStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder, size_t pcmCacheBytes)
    : m_pMixer(std::move(mixer)),
      m_pDecoder(std::move(decoder)),
      m_Format(m_pDecoder->GetFormat()),
      m_nLength(m_pDecoder->GetLengthFrames()) {
    CacheWholeSound(pcmCacheBytes);
    if (!m_bInMemory) {
        m_Chunk.resize(size_t(kChunkFrames) * size_t(m_Format.channels));
    }
    m_Resampler.SetRates(m_Format.sampleRate, Mixer::kOutputRate);
    m_pMixer->Add(this);
}

// Decodes the whole sound into memory when it is short; the length then becomes what the
// decoder really delivered. The decoder (and the file's bytes it holds) is let go.
void AudioStream::CacheWholeSound(size_t limitBytes) {
    const size_t channels = size_t(m_Format.channels);
    if (m_nLength < 0 || u64(m_nLength) > limitBytes / (channels * sizeof(s16))) {
        return;
    }
    std::vector<s16> pcm(size_t(m_nLength) * channels);
    s64 frames = 0;
    while (frames < m_nLength) {
        const s32 want = s32(std::min<s64>(m_nLength - frames, kChunkFrames));
        const s32 got = m_pDecoder->Read(pcm.data() + size_t(frames) * channels, want);
        if (got <= 0) {
            break;
        }
        frames += std::min(got, want);
    }
    pcm.resize(size_t(frames) * channels);
    m_Pcm = std::move(pcm);
    m_nLength = frames;
    m_bInMemory = true;
    m_pDecoder.reset();
}

AudioStream::~AudioStream() { m_pMixer->Remove(this); }

void AudioStream::PlayBlocks(const cStreamBlock* blocks, s32 count) {
    std::lock_guard lock(m_Mutex);
    StartList(blocks, count, 1.0f);
}

void AudioStream::SetBlocks(const cStreamBlock* blocks, s32 count) {
    std::lock_guard lock(m_Mutex);
    StartList(blocks, count, 0.0f);
}

void AudioStream::StartList(const cStreamBlock* blocks, s32 count, float unsetGain) {
    m_Blocks.clear();
    if (blocks && count > 0) {
        m_Blocks.assign(blocks, blocks + count);
    }
    m_bHasList = true;
    StartFromFirstBlock(unsetGain);
}

void AudioStream::Play(s32) {
    std::lock_guard lock(m_Mutex);
    StartFromFirstBlock(1.0f);
}

void AudioStream::PlayAlt(s32) {
    std::lock_guard lock(m_Mutex);
    StartFromFirstBlock(1.0f);
}

void AudioStream::StartFromFirstBlock(float unsetGain) {
    if (!m_bVolumeSet) {
        m_fGain = unsetGain;
    }
    if (!m_bHasList) {
        m_Blocks.assign(1, kWholeSoundLooped);
    }
    m_bPlaying = !m_Blocks.empty();
    if (m_bPlaying) {
        EnterBlock(0);
    }
}

void AudioStream::JumpToBlock(s32 index) {
    std::lock_guard lock(m_Mutex);
    if (index >= 0 && size_t(index) < m_Blocks.size()) {
        EnterBlock(size_t(index));
    }
}

void AudioStream::Stop() {
    std::lock_guard lock(m_Mutex);
    StopPlaying();
}

void AudioStream::StopPlaying() {
    if (m_bPlaying && m_fGain > 0.0f) {
        m_Tail.Capture([this](float* acc, s32 frames) { RenderHeard(acc, frames); });
    }
    m_bPlaying = false;
}

void AudioStream::FadeOutInto(FadeTail& tail) {
    std::lock_guard lock(m_Mutex);
    StopPlaying();
    tail.Take(m_Tail);
}

void AudioStream::SetVolume(f32 volume) {
    std::lock_guard lock(m_Mutex);
    m_fGain = VolumeToGain(volume);
    m_bVolumeSet = true;
}

s32 AudioStream::IsPlaying() {
    std::lock_guard lock(m_Mutex);
    return m_bPlaying ? 1 : 0;
}

s64 AudioStream::SecondsToFrame(f32 seconds) const {
    // Positions far past any sound are simply "beyond the end".
    const double frame = std::min(double(seconds) * m_Format.sampleRate, 1e15);
    return s64(std::llround(frame));
}

void AudioStream::EnterBlock(size_t index) {
    LoadBlock(index);
    m_Resampler.Restart();
}

void AudioStream::LoadBlock(size_t index) {
    const cStreamBlock& block = m_Blocks[index];
    m_nBlock = index;
    m_nLoopsLeft = block.m_nLoop < 0 ? -1 : std::max(block.m_nLoop, 1);
    m_nStretchStart = block.m_fStart > 0.0f ? SecondsToFrame(block.m_fStart) : 0;
    m_nStretchEnd = block.m_fEnd >= 0.0f ? SecondsToFrame(block.m_fEnd) : kToTheEnd;
    RestartStretch();
}

// The seek itself waits for the mixer, so the game's call stays cheap.
void AudioStream::RestartStretch() {
    m_nPosition = m_nStretchStart;
    m_bStretchSounded = false;
    m_bSeekPending = true;
    m_bSeekFailed = false;
    m_nChunkFrames = 0;
    m_nChunkPos = 0;
}

// The next frames of the stretch at hand: from memory up to the stretch's end, or a decoded chunk.
bool AudioStream::FillChunk() {
    m_nChunkPos = 0;
    m_nChunkFrames = 0;
    if (m_bInMemory) {
        const s64 left = std::min(m_nStretchEnd, m_nLength) - m_nPosition;
        if (left <= 0) {
            return false;
        }
        m_pFrames = m_Pcm.data() + size_t(m_nPosition) * size_t(m_Format.channels);
        m_nChunkFrames = s32(std::min<s64>(left, s64(1) << 30));
        return true;
    }
    if (m_bSeekPending) {
        m_bSeekPending = false;
        m_bSeekFailed = !m_pDecoder->SeekFrame(m_nPosition);
    }
    if (m_bSeekFailed) {
        return false;
    }
    m_pFrames = m_Chunk.data();
    m_nChunkFrames = std::max(0, m_pDecoder->Read(m_Chunk.data(), kChunkFrames));
    return m_nChunkFrames > 0;
}

bool AudioStream::FetchFrame(float frame[2]) {
    if (m_nPosition >= m_nStretchEnd) {
        return false;
    }
    if (m_nChunkPos == m_nChunkFrames && !FillChunk()) {
        return false;
    }
    const s16* p = m_pFrames + size_t(m_nChunkPos) * size_t(m_Format.channels);
    frame[0] = p[0];
    frame[1] = m_Format.channels == 2 ? p[1] : p[0];
    ++m_nChunkPos;
    ++m_nPosition;
    m_bStretchSounded = true;
    return true;
}

// The current stretch has ended: loop it, move to the next block, or end the list.
bool AudioStream::FinishStretch() {
    const bool again = m_bStretchSounded && (m_nLoopsLeft < 0 || --m_nLoopsLeft > 0);
    if (again) {
        RestartStretch();
        return true;
    }
    if (m_nBlock + 1 >= m_Blocks.size()) {
        return false;
    }
    LoadBlock(m_nBlock + 1);
    return true;
}

// Every pass that ends without a frame moves to a later block, so this ends after at most
// one pass per block.
bool AudioStream::PullFrame(float frame[2]) {
    while (true) {
        if (FetchFrame(frame)) {
            return true;
        }
        if (!FinishStretch()) {
            return false;
        }
    }
}

// Moves up to `count` frames on through the blocks as playing them would, without reading them;
// returns how many it moved (fewer when the list ends). A stretch holds the frames from its
// start to its end or the end of the sound, as decoding finds them in a whole file.
s64 AudioStream::SkipFrames(s64 count) {
    s64 moved = 0;
    while (moved < count) {
        const s64 left = m_bSeekFailed ? 0 : std::min(m_nStretchEnd, m_nLength) - m_nPosition;
        if (left <= 0) {
            if (!FinishStretch()) {
                break;
            }
            continue;
        }
        const s64 step = std::min(left, count - moved);
        if (step >= 2) {
            m_LatestFrames[0] = m_nPosition + step - 2;
        } else {
            m_LatestFrames[0] = m_LatestFrames[1];
        }
        m_LatestFrames[1] = m_nPosition + step - 1;
        // Frames still in the chunk at hand are passed over; past it the decoder must seek.
        if (step <= s64(m_nChunkFrames - m_nChunkPos)) {
            m_nChunkPos += s32(step);
        } else {
            m_nChunkFrames = 0;
            m_nChunkPos = 0;
            m_bSeekPending = true;
        }
        m_nPosition += step;
        moved += step;
        m_bStretchSounded = true;
    }
    return moved;
}

void AudioStream::ReadFrameAt(s64 position, float frame[2]) {
    const size_t channels = size_t(m_Format.channels);
    const s64 chunkStart = m_nPosition - m_nChunkPos;
    s16 sample[2] = {0, 0};
    if (position >= chunkStart && position < chunkStart + m_nChunkFrames) {
        const s16* p = m_pFrames + size_t(position - chunkStart) * channels;
        std::copy(p, p + channels, sample);
    } else if (m_bInMemory) {
        const s16* p = m_Pcm.data() + size_t(position) * channels;
        std::copy(p, p + channels, sample);
    } else {
        // The decoder leaves the chunk's place: it seeks back before the next chunk.
        m_nChunkFrames = 0;
        m_nChunkPos = 0;
        m_bSeekPending = true;
        if (!m_pDecoder->SeekFrame(position) || m_pDecoder->Read(sample, 1) != 1) {
            sample[0] = sample[1] = 0;
        }
    }
    frame[0] = sample[0];
    frame[1] = channels == 2 ? sample[1] : sample[0];
}

// A stream heard again after frames skipped in silence: the resampler gets the values of the
// frames it holds, so it goes on exactly as if it had played them.
void AudioStream::FillMissingFrames() {
    const s32 missing = m_Resampler.MissingFrames();
    if (missing == 0) {
        return;
    }
    float values[2][2] = {};
    for (s32 i = 1; i >= 2 - missing; --i) {
        ReadFrameAt(m_LatestFrames[i], values[i]);
    }
    m_Resampler.FillMissing(values);
}

void AudioStream::RenderHeard(float* acc, s32 frames) {
    FillMissingFrames();
    // Frames at hand are taken directly; the rest (a new chunk, a stretch's end) the long way.
    const s32 stereo = m_Format.channels == 2 ? 1 : 0;
    auto pull = [this, stereo](float frame[2]) {
        if (m_nChunkPos < m_nChunkFrames && m_nPosition < m_nStretchEnd) {
            const s16* p = m_pFrames + (size_t(m_nChunkPos) << stereo);
            frame[0] = p[0];
            frame[1] = p[stereo];
            ++m_nChunkPos;
            ++m_nPosition;
            m_bStretchSounded = true;
            return true;
        }
        return PullFrame(frame);
    };
    m_Resampler.Render(acc, frames, m_fGain, m_fGain, pull);
}

void AudioStream::MixInto(float* acc, s32 frames) {
    std::lock_guard lock(m_Mutex);
    m_Tail.MixInto(acc, frames);
    if (!m_bPlaying) {
        return;
    }
    if (m_fGain == 0.0f && m_nLength >= 0) {
        m_Resampler.Skip(frames, [this](s64 count) { return SkipFrames(count); });
    } else {
        RenderHeard(acc, frames);
    }
    if (m_Resampler.IsDone()) {
        m_bPlaying = false;
    }
}

}  // namespace Engine::Audio
