#pragma once
// A streamed sound: it keeps its decoder and decodes as it plays, following a list of play
// blocks. A block {loops, start, end} plays the stretch start..end (seconds; a negative start is
// the beginning, a negative end is the end of the sound) `loops` times, endlessly when negative
// (0 counts as once); then the next block follows, and the stream stops after the last.
// A block whose stretch holds no sound is skipped.
//
// - PlayBlocks / SetBlocks copy the list and start it from its first block (a stream handed a
//   list sounds at once). An empty list plays nothing.
// - Play(value) / PlayAlt(value) start the current list again from its first block; when no list
//   was ever given, they play the whole sound looped endlessly. The value changes nothing.
// - JumpToBlock(i) moves playback to the start of block i with its full loop count; an index
//   outside the list is ignored. It does not start a stopped stream.
// - SetVolume 0..100 (default 100); IsPlaying is 1 until Stop or the end of the list.
#include <memory>
#include <mutex>
#include <vector>

#include "RefCounted.h"
#include "audio/LinearResampler.h"
#include "audio/Mixer.h"
#include "audio/PcmDecoder.h"
#include "Engine/ISound.h"

namespace Engine::Audio {

class AudioStream final : public RefCounted<IAudioStream>, public IMixSource {
public:
    AudioStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder);
    ~AudioStream() override;

    void PlayBlocks(const cStreamBlock* blocks, s32 count) override;
    void SetBlocks(const cStreamBlock* blocks, s32 count) override;
    void JumpToBlock(s32 index) override;
    void Play(s32 value) override;
    void PlayAlt(s32 value) override;
    void Stop() override;
    void SetVolume(f32 volume) override;
    s32 IsPlaying() override;

    void MixInto(float* acc, s32 frames) override;

private:
    static constexpr s32 kChunkFrames = 2048;
    static constexpr s64 kToTheEnd = INT64_MAX;

    void StartList(const cStreamBlock* blocks, s32 count);
    void StartFromFirstBlock();
    void EnterBlock(size_t index);
    void LoadBlock(size_t index);
    void RestartStretch();
    bool PullFrame(float frame[2]);
    bool FetchFrame(float frame[2]);
    bool FinishStretch();
    s64 SecondsToFrame(f32 seconds) const;

    std::shared_ptr<Mixer> m_pMixer;
    std::unique_ptr<IPcmDecoder> m_pDecoder;
    PcmFormat m_Format;
    std::mutex m_Mutex;

    std::vector<cStreamBlock> m_Blocks;
    bool m_bHasList = false;
    bool m_bPlaying = false;
    float m_fGain = 1.0f;

    size_t m_nBlock = 0;
    s32 m_nLoopsLeft = 0;    // negative: endless
    s64 m_nStretchStart = 0;
    s64 m_nStretchEnd = 0;
    s64 m_nPosition = 0;     // source frame of the next frame to play
    bool m_bStretchSounded = false;
    bool m_bSeekPending = false;
    bool m_bSeekFailed = false;

    std::vector<s16> m_Chunk;
    s32 m_nChunkFrames = 0;
    s32 m_nChunkPos = 0;
    LinearResampler m_Resampler;
};

}  // namespace Engine::Audio
