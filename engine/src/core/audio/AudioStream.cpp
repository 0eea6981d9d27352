#include "audio/AudioStream.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

// The whole sound, looped endlessly: what Play gives before any list was handed over.
constexpr cStreamBlock kWholeSoundLooped{-1, 0.0f, -1.0f};

}  // namespace

AudioStream::AudioStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder)
    : m_pMixer(std::move(mixer)), m_pDecoder(std::move(decoder)), m_Format(m_pDecoder->GetFormat()) {
    m_Chunk.resize(size_t(kChunkFrames) * size_t(m_Format.channels));
    m_Resampler.SetRates(m_Format.sampleRate, Mixer::kOutputRate);
    m_pMixer->Add(this);
}

AudioStream::~AudioStream() { m_pMixer->Remove(this); }

void AudioStream::PlayBlocks(const cStreamBlock* blocks, s32 count) {
    std::lock_guard lock(m_Mutex);
    StartList(blocks, count);
}

void AudioStream::SetBlocks(const cStreamBlock* blocks, s32 count) {
    std::lock_guard lock(m_Mutex);
    StartList(blocks, count);
}

void AudioStream::StartList(const cStreamBlock* blocks, s32 count) {
    m_Blocks.clear();
    if (blocks && count > 0) {
        m_Blocks.assign(blocks, blocks + count);
    }
    m_bHasList = true;
    StartFromFirstBlock();
}

void AudioStream::Play(s32) {
    std::lock_guard lock(m_Mutex);
    StartFromFirstBlock();
}

void AudioStream::PlayAlt(s32) {
    std::lock_guard lock(m_Mutex);
    StartFromFirstBlock();
}

void AudioStream::StartFromFirstBlock() {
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
    m_bPlaying = false;
}

void AudioStream::SetVolume(f32 volume) {
    std::lock_guard lock(m_Mutex);
    m_fGain = VolumeToGain(volume);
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

bool AudioStream::FetchFrame(float frame[2]) {
    if (m_nPosition >= m_nStretchEnd) {
        return false;
    }
    if (m_bSeekPending) {
        m_bSeekPending = false;
        m_bSeekFailed = !m_pDecoder->SeekFrame(m_nPosition);
    }
    if (m_bSeekFailed) {
        return false;
    }
    if (m_nChunkPos == m_nChunkFrames) {
        m_nChunkFrames = std::max(0, m_pDecoder->Read(m_Chunk.data(), kChunkFrames));
        m_nChunkPos = 0;
        if (m_nChunkFrames == 0) {
            return false;
        }
    }
    const s16* p = &m_Chunk[size_t(m_nChunkPos) * size_t(m_Format.channels)];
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

void AudioStream::MixInto(float* acc, s32 frames) {
    std::lock_guard lock(m_Mutex);
    if (!m_bPlaying) {
        return;
    }
    m_Resampler.Render(acc, frames, m_fGain, m_fGain, [this](float frame[2]) { return PullFrame(frame); });
    if (m_Resampler.IsDone()) {
        m_bPlaying = false;
    }
}

}  // namespace Engine::Audio
