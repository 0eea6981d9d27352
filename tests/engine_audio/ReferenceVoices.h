#pragma once
// The straightforward voices the silent-voice tests hold the mixer's own against: a stream that
// decodes and resamples every frame while it plays, whatever its volume, and an effect channel
// that mixes whatever its volume. They follow the same block rules as the engine's stream, and a
// stream stopped while heard fades out the same way.
#include <memory>
#include <vector>

#include "AudioTestUtil.h"
#include "audio/LinearResampler.h"
#include "audio/Mixer.h"
#include "audio/PcmDecoder.h"
#include "Engine/ISound.h"

namespace AudioTest {

class ReferenceStream final : public Engine::Audio::IMixSource {
public:
    ReferenceStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder);
    ~ReferenceStream() override;
    ReferenceStream(const ReferenceStream&) = delete;
    ReferenceStream& operator=(const ReferenceStream&) = delete;

    void PlayBlocks(const cStreamBlock* blocks, s32 count);
    void JumpToBlock(s32 index);
    void Stop();
    void SetVolume(f32 volume) { m_fGain = Engine::Audio::VolumeToGain(volume); }
    bool IsPlaying() const { return m_bPlaying; }
    void MixInto(float* acc, s32 frames) override;

private:
    void EnterBlock(size_t index);
    void LoadBlock(size_t index);
    void RestartStretch();
    bool PullFrame(float frame[2]);
    bool FetchFrame(float frame[2]);
    bool FinishStretch();

    std::shared_ptr<Mixer> m_pMixer;
    std::unique_ptr<IPcmDecoder> m_pDecoder;
    Engine::Audio::PcmFormat m_Format;
    std::vector<cStreamBlock> m_Blocks;
    bool m_bPlaying = false;
    float m_fGain = 1.0f;
    size_t m_nBlock = 0;
    s32 m_nLoopsLeft = 0;
    s64 m_nStretchStart = 0;
    s64 m_nStretchEnd = 0;
    s64 m_nPosition = 0;
    bool m_bStretchSounded = false;
    bool m_bSeekPending = false;
    bool m_bSeekFailed = false;
    std::vector<s16> m_Chunk;
    s32 m_nChunkFrames = 0;
    s32 m_nChunkPos = 0;
    Engine::Audio::LinearResampler m_Resampler;
    Engine::Audio::FadeTail m_Tail;
};

// One effect channel with a volume and a pan, mixed at every volume: a held loop, or the sound
// played once from its start when `looped` is false.
class ReferenceLoop final : public Engine::Audio::IMixSource {
public:
    ReferenceLoop(std::shared_ptr<Mixer> mixer, Engine::Audio::PcmFormat format, std::vector<s16> pcm,
                  bool looped = true);
    ~ReferenceLoop() override;
    ReferenceLoop(const ReferenceLoop&) = delete;
    ReferenceLoop& operator=(const ReferenceLoop&) = delete;

    void SetVolume(f32 volume) { m_fGain = Engine::Audio::VolumeToGain(volume); }
    void SetPan(f32 pan) { m_fPan = pan; }
    bool IsPlaying() const { return !m_Resampler.IsDone(); }
    void MixInto(float* acc, s32 frames) override;

private:
    std::shared_ptr<Mixer> m_pMixer;
    Engine::Audio::PcmFormat m_Format;
    std::vector<s16> m_Pcm;
    bool m_bLooped;
    float m_fGain = 1.0f;
    float m_fPan = 0.0f;
    s64 m_nPosition = 0;
    Engine::Audio::LinearResampler m_Resampler;
};

}  // namespace AudioTest
