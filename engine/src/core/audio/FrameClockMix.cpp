/*
 * Mixes the difference between a total computed from the frame number and the frames already
 * mixed: going from frame 1 to 3 mixes 1470.
 */
#include "audio/FrameClockMix.h"

namespace Engine::Audio {

void FrameClockMix::AdvanceTo(u32 frame) {
    const u64 target = u64(frame) * Mixer::kOutputRate / 60;
    const s32 frames = target > m_nMixedFrames ? s32(target - m_nMixedFrames) : 0;
    m_LastMix.resize(size_t(frames) * Mixer::kOutputChannels);
    m_pMixer->Mix(m_LastMix.data(), frames);
    m_nMixedFrames += u64(frames);
}

}  // namespace Engine::Audio
