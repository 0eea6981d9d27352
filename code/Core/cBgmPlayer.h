#pragma once
// One piece of streamed music: the engine stream (created by the resource loader through the
// address of the stream field), the file name it came from, a volume tween with which the game
// fades the music itself, and the two play blocks a piece starts with (an intro played once,
// then a loop). A player whose stream never arrived (the file failed to load) stays silent:
// every operation then does nothing and it reports not playing.
#include "Engine/Engine.h"
#include "Tween.h"

class cBgmPlayer {
public:
    enum : u8 { kFlagFadingOut = 0x01 };
    enum : s32 { kBlockCount = 2 };

    // Only constructs the volume tween; Init sets everything else.
    cBgmPlayer();
    // The owner calls Release first.
    ~cBgmPlayer() {}
    cBgmPlayer(const cBgmPlayer&) = delete;
    cBgmPlayer& operator=(const cBgmPlayer&) = delete;

    // Silent record: no name, no stream, volume 100 at once, block 1 once and block 2 endless,
    // both over the whole stream.
    void Init();
    // Loop counts and start points of the two blocks; their ends stay.
    void SetLoop(s32 count1, s32 count2, f32 start1, f32 start2);
    void Play();
    void PlayWith(s32 value);
    void PlayAlt(s32 value);
    void Stop();
    // Linear fade from the current volume to target over `time` frames.
    void FadeTo(f32 target, f32 time);
    // Linear fade to 0 over `time` frames, then the player stops itself; 0 frames stops at once.
    void FadeOut(f32 time);
    // One frame of the running fade.
    void Update(f32 dt);
    bool IsPlaying();
    // Gives the stream back and frees the name.
    void Release();

    // The name is an owned copy; a second call replaces the first.
    void SetName(const char* name);
    const char* GetName() const { return m_pName; }
    // The load request's out pointer (kind 4).
    Engine::IAudioStream** GetStreamSlot() { return &m_pStream; }
    f32 GetVolume() const { return m_Volume.GetValue(); }
    u8 GetFlags() const { return m_nFlags; }

private:
    // The stream once the loader has written it; null until then or when loading failed.
    Engine::IAudioStream* Stream() const;

    char* m_pName;
    Engine::IAudioStream* m_pStream;
    u8 m_nFlags;
    cTween m_Volume;
    cStreamBlock m_Block[kBlockCount];
};
