#pragma once
// Sound effects in memory and streamed music.
#include "Engine/IEngineObject.h"

// Play block of a stream: loops (-1 endless, 1 once), start and end in seconds (end -1.0 = to the end).
struct cStreamBlock {
    s32 m_nLoop;
    f32 m_fStart;
    f32 m_fEnd;
};
static_assert(sizeof(cStreamBlock) == 12);

namespace Engine {

// A sound decoded into memory, played on numbered channels.
class ISoundEffect : public IEngineObject {
public:
    virtual void Play(s32 channel, u8 flag) = 0;
    virtual void Stop(s32 channel) = 0;
    virtual s32 IsPlaying(s32 channel) = 0;
    virtual void SetChannelValue(s32 channel, f32 value) = 0;
    virtual void SetChannelMode(s32 channel, s32 mode) = 0;
    // Channel volume 0..100.
    virtual void SetVolume(s32 channel, f32 volume) = 0;
};

// A streamed sound played through a list of blocks.
class IAudioStream : public IEngineObject {
public:
    virtual void PlayBlocks(const cStreamBlock* blocks, s32 count) = 0;
    virtual void SetBlocks(const cStreamBlock* blocks, s32 count) = 0;
    virtual void JumpToBlock(s32 index) = 0;
    virtual void Play(s32 value) = 0;
    virtual void PlayAlt(s32 value) = 0;
    virtual void Stop() = 0;
    // Volume 0..100.
    virtual void SetVolume(f32 volume) = 0;
    virtual s32 IsPlaying() = 0;
};

}  // namespace Engine
