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
// - Stop ends playback; a stream heard when it is stopped or released fades out over a few
//   milliseconds (FadeTail).
// - SetVolume 0..100; IsPlaying is 1 until Stop or the end of the list. Until the volume is first
//   set, a stream that PlayBlocks, Play or PlayAlt start plays at full volume, while one that
//   SetBlocks starts stays silent: handing a list over runs the stream for the game to make it
//   heard (a train's running sound), and nothing of it may sound before the game's volume.
//
// Cost follows what is heard. While the volume is 0 the stream moves through its blocks without
// decoding (its length is known from the decoder); when it is heard again it plays on from
// exactly the frame it would have reached, and its mix is the same to the bit. A short sound
// (up to kPcmCacheBytes of PCM, e.g. a notch whine or the crossing bell) is decoded whole when
// the stream is made and plays from memory; longer ones decode in chunks as they play.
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
    // Sounds whose whole PCM fits in this many bytes are decoded once when the stream is made.
    static constexpr size_t kPcmCacheBytes = 512u << 10;

    // `pcmCacheBytes` is the limit above (a test can make a stream decode as it plays, or keep
    // a long one in memory).
    AudioStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<IPcmDecoder> decoder,
                size_t pcmCacheBytes = kPcmCacheBytes);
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
    void FadeOutInto(FadeTail& tail) override;
    // True when the whole sound was decoded into memory when the stream was made.
    bool IsInMemory() const { return m_bInMemory; }

private:
    static constexpr s32 kChunkFrames = 2048;
    static constexpr s64 kToTheEnd = INT64_MAX;

    // Adds the stream's next `frames` output frames at its volume (it is heard).
    void RenderHeard(float* acc, s32 frames);
    // Ends playback; when the stream is heard, its sound fades out in m_Tail.
    void StopPlaying();
    // `unsetGain` is the gain of a stream whose volume was never set.
    void StartList(const cStreamBlock* blocks, s32 count, float unsetGain);
    void StartFromFirstBlock(float unsetGain);
    void EnterBlock(size_t index);
    void LoadBlock(size_t index);
    void RestartStretch();
    void CacheWholeSound(size_t limitBytes);
    bool PullFrame(float frame[2]);
    bool FetchFrame(float frame[2]);
    bool FillChunk();
    bool FinishStretch();
    s64 SkipFrames(s64 count);
    void FillMissingFrames();
    void ReadFrameAt(s64 position, float frame[2]);
    s64 SecondsToFrame(f32 seconds) const;

    std::shared_ptr<Mixer> m_pMixer;
    std::unique_ptr<IPcmDecoder> m_pDecoder;
    PcmFormat m_Format;
    std::mutex m_Mutex;

    std::vector<cStreamBlock> m_Blocks;
    bool m_bHasList = false;
    bool m_bPlaying = false;
    float m_fGain = 1.0f;
    bool m_bVolumeSet = false;

    size_t m_nBlock = 0;
    s32 m_nLoopsLeft = 0;    // negative: endless
    s64 m_nStretchStart = 0;
    s64 m_nStretchEnd = 0;
    s64 m_nPosition = 0;     // source frame of the next frame to play
    bool m_bStretchSounded = false;
    bool m_bSeekPending = false;
    bool m_bSeekFailed = false;

    // The frames at hand: m_pFrames[0 .. m_nChunkFrames) are source frames from the one at
    // m_nPosition - m_nChunkPos on, read from m_Chunk (decoded) or m_Pcm (in memory).
    std::vector<s16> m_Chunk;
    const s16* m_pFrames = nullptr;
    s32 m_nChunkFrames = 0;
    s32 m_nChunkPos = 0;
    LinearResampler m_Resampler;

    // The whole sound when it is in memory; its length in frames when known (negative: unknown,
    // then the stream always decodes, heard or not).
    std::vector<s16> m_Pcm;
    bool m_bInMemory = false;
    s64 m_nLength = -1;
    s64 m_LatestFrames[2] = {0, 0};  // source positions of the two latest frames skipped
    FadeTail m_Tail;                 // the sound of the stream stopped while heard, fading out
};

}  // namespace Engine::Audio
