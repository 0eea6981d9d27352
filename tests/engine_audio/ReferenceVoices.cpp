/*
 * Plays sounds the plain way, pulling every source frame through the resampler even at gain 0, so
 * that other voices can be compared with the result. The stream works through a list of blocks:
 * the resampler asks for a frame, the frame comes from a decoded chunk, and when a stretch runs
 * out it is repeated or the next block is loaded. The loop does the same from samples in memory.
 * Both voices add themselves to the mixer when built and remove themselves when destroyed.
 */
#include "ReferenceVoices.h"

#include <algorithm>
#include <cmath>

namespace AudioTest {

namespace {

constexpr s32 kChunkFrames = 2048;
constexpr s64 kToTheEnd = INT64_MAX;

// The cap keeps a huge time within the range of the integer conversion. For example, 0.5 s at
// 22050 Hz is frame 11025.
s64 SecondsToFrame(f32 seconds, s32 rate) {
    return s64(std::llround(std::min(double(seconds) * rate, 1e15)));
}

}  // namespace

ReferenceStream::ReferenceStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder)
    : m_pMixer(std::move(mixer)), m_pDecoder(std::move(decoder)), m_Format(m_pDecoder->GetFormat()) {
    m_Chunk.resize(size_t(kChunkFrames) * size_t(m_Format.channels));
    m_Resampler.SetRates(m_Format.sampleRate, Mixer::kOutputRate);
    m_pMixer->Add(this);
}

ReferenceStream::~ReferenceStream() { m_pMixer->Remove(this); }

void ReferenceStream::PlayBlocks(const cStreamBlock* blocks, s32 count) {
    m_Blocks.assign(blocks, blocks + count);
    m_bPlaying = !m_Blocks.empty();
    if (m_bPlaying) {
        EnterBlock(0);
    }
}

void ReferenceStream::JumpToBlock(s32 index) {
    if (index >= 0 && size_t(index) < m_Blocks.size()) {
        EnterBlock(size_t(index));
    }
}

// Starting or jumping restarts the resampler. Moving on at the end of a block uses LoadBlock
// alone, so the resampler runs on across the boundary.
void ReferenceStream::EnterBlock(size_t index) {
    LoadBlock(index);
    m_Resampler.Restart();
}

void ReferenceStream::LoadBlock(size_t index) {
    const cStreamBlock& block = m_Blocks[index];
    m_nBlock = index;
    // Any negative count loops endlessly and 0 plays once, like 1.
    m_nLoopsLeft = block.m_nLoop < 0 ? -1 : std::max(block.m_nLoop, 1);
    m_nStretchStart = block.m_fStart > 0.0f ? SecondsToFrame(block.m_fStart, m_Format.sampleRate) : 0;
    // A negative end means the end of the file, while an end of 0 gives an empty stretch.
    m_nStretchEnd = block.m_fEnd >= 0.0f ? SecondsToFrame(block.m_fEnd, m_Format.sampleRate) : kToTheEnd;
    RestartStretch();
}

void ReferenceStream::RestartStretch() {
    m_nPosition = m_nStretchStart;
    m_bStretchSounded = false;
    // The seek waits until a frame is needed, so a stretch with no length never touches the
    // decoder.
    m_bSeekPending = true;
    m_bSeekFailed = false;
    m_nChunkFrames = 0;
    m_nChunkPos = 0;
}

bool ReferenceStream::FetchFrame(float frame[2]) {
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
        // The chunk may reach past the end of the stretch; the position check at the top stops
        // there, and RestartStretch drops the remainder.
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

bool ReferenceStream::FinishStretch() {
    // A stretch that gave no frame is not repeated, or an endless empty block such as {-1, 1.0,
    // 0.5} would spin here forever. With a count of 2, the first pass leaves 1 and repeats, the
    // second leaves 0 and moves on.
    if (m_bStretchSounded && (m_nLoopsLeft < 0 || --m_nLoopsLeft > 0)) {
        RestartStretch();
        return true;
    }
    if (m_nBlock + 1 >= m_Blocks.size()) {
        return false;
    }
    LoadBlock(m_nBlock + 1);
    return true;
}

bool ReferenceStream::PullFrame(float frame[2]) {
    while (true) {
        if (FetchFrame(frame)) {
            return true;
        }
        if (!FinishStretch()) {
            return false;
        }
    }
}

void ReferenceStream::Stop() {
    // Only a stream that is playing at a gain above 0 leaves a fading tail, rendered from the
    // frames that would have come next.
    if (m_bPlaying && m_fGain > 0.0f) {
        m_Tail.Capture([this](float* acc, s32 frames) {
            m_Resampler.Render(acc, frames, m_fGain, m_fGain, [this](float frame[2]) { return PullFrame(frame); });
        });
    }
    m_bPlaying = false;
}

void ReferenceStream::MixInto(float* acc, s32 frames) {
    // Mixed before the playing check, so the fade is still heard after a stop.
    m_Tail.MixInto(acc, frames);
    if (!m_bPlaying) {
        return;
    }
    m_Resampler.Render(acc, frames, m_fGain, m_fGain, [this](float frame[2]) { return PullFrame(frame); });
    if (m_Resampler.IsDone()) {
        m_bPlaying = false;
    }
}

ReferenceLoop::ReferenceLoop(std::shared_ptr<Mixer> mixer, Engine::Audio::PcmFormat format, std::vector<s16> pcm,
                             bool looped)
    : m_pMixer(std::move(mixer)), m_Format(format), m_Pcm(std::move(pcm)), m_bLooped(looped) {
    m_Resampler.SetRates(m_Format.sampleRate, Mixer::kOutputRate);
    m_pMixer->Add(this);
}

ReferenceLoop::~ReferenceLoop() { m_pMixer->Remove(this); }

void ReferenceLoop::MixInto(float* acc, s32 frames) {
    const s64 length = s64(m_Pcm.size()) / m_Format.channels;
    auto pull = [&](float frame[2]) {
        if (m_nPosition >= length) {
            if (!m_bLooped) {
                return false;
            }
            m_nPosition = 0;
        }
        const s16* p = &m_Pcm[size_t(m_nPosition) * size_t(m_Format.channels)];
        frame[0] = p[0];
        frame[1] = m_Format.channels == 2 ? p[1] : p[0];
        ++m_nPosition;
        return true;
    };
    // Panning only turns down the far side: 0 leaves both at full gain, 0.5 gives left 0.5 and
    // right 1, and -1 silences the right.
    const float left = m_fGain * std::min(1.0f, 1.0f - m_fPan);
    const float right = m_fGain * std::min(1.0f, 1.0f + m_fPan);
    m_Resampler.Render(acc, frames, left, right, pull);
}

}  // namespace AudioTest
