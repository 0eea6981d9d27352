#pragma once
// One voice of the train sounds: a sound effect on the train's channel of one of the game
// manager's sound slots 4..11, or one of the train's nine streams. The voice keeps its own
// loudness (a tween 0..80); what reaches the sound is that loudness times the master scale
// times the music volume. Positional voices fall off with their distance from the listener.
#include "Engine/Engine.h"
#include "Tween.h"

class cVant_Mgr;

enum : s32 {
    kTrainSEVoiceFull = 80,  // the loudness of a voice at full volume
};

// Sound flag word of a train (cTrainSE::SetFlag), set by the race every frame.
enum : u32 {
    kTrainSEFlagListener = 0x1,  // the listener rides this train: no distance attenuation
    kTrainSEFlagBridge = 0x2,    // on a bridge: the bridge stream sounds, the running sound halves
    kTrainSEFlagCarBridge = 0x4, // another car on a bridge (read by nothing)
    kTrainSEFlagCrossing = 0x8,  // at a level crossing: the crossing bell sounds
};

class cTrainSEVoice {
public:
    cTrainSEVoice();

    void SetOwner(cVant_Mgr* owner) { m_pOwner = owner; }
    // Silent and unplaced: sound and train 0, loudness 0, listener and source at the origin,
    // flag word 0, the next report the first one. The master scale stays.
    void Reset(u8 isStream);
    // Reset keeping the kind, then the sound (slot 4..11 or stream 0..8) and the train.
    void SetIds(s32 sound, s32 train);
    // SetIds; an effect voice makes its train's channel a held loop, a stream voice hands its
    // play blocks to the stream and gives it the voice's loudness.
    void Setup(s32 sound, s32 train);
    void SetListener(f32 x, f32 y, f32 z) { m_vListener = Engine::Math::Vector3D(x, y, z); }

    void Stop();
    // Starts the sound afresh, fading in to full over `fadeTime`; `factor` is not used.
    void Play(f32 factor, f32 fadeTime);
    // Starts the sound afresh at `position`, its loudness from its distance times `factor`.
    void Play3D(const Engine::Math::Vector3D& position, f32 factor, f32 fadeTime);
    // Reports where the sound is this frame. Of several reports in one frame the loudest wins;
    // `start` 1 restarts the loudness tween, 0 only retargets it.
    void Update3D(const Engine::Math::Vector3D& position, f32 factor, f32 fadeTime, u8 start, u32 flags);
    // Steps the loudness and hands loudness x `scale` x the music volume to the sound.
    void ApplyVolume(f32 dt, f32 scale);
    // Retargets the loudness to `level` (0..1) of full over `time`.
    void FadeTo(f32 level, f32 time);
    // Moves the stream to play block `block`; fatal on an effect voice or a block past the table.
    void JumpToBlock(s32 block);
    bool TestFlag(u32 bits) const { return (m_nFlags & bits) != 0; }
    // 1 below 10 units, falling to 0 at 100, times the last master scale.
    f32 GetAttenuation(f32 distance) const;

    s32 GetSound() const { return m_nSound; }
    s32 GetTrain() const { return m_nTrain; }
    bool IsStream() const { return m_bStream != 0; }
    f32 GetVolume() const { return m_Volume.GetValue(); }
    f32 GetScale() const { return m_fScale; }
    const Engine::Math::Vector3D& GetSource() const { return m_vSource; }
    const Engine::Math::Vector3D& GetListener() const { return m_vListener; }

private:
    // The voice's engine sound; null until the resource loader has made it.
    Engine::ISoundEffect* GetEffect() const;
    Engine::IAudioStream* GetStream() const;
    // The play blocks of the voice's stream and their count.
    cStreamBlock* Blocks() const;
    s8 BlockCount() const;
    // Starts the sound from its beginning at the current loudness.
    void StartSound();
    void SetPlatformVolume(f32 volume);
    f32 AttenuationAt(const Engine::Math::Vector3D& position) const;

    cVant_Mgr* m_pOwner;
    s32 m_nSound;
    s32 m_nTrain;
    cTween m_Volume;
    f32 m_fScale;
    Engine::Math::Vector3D m_vListener;
    Engine::Math::Vector3D m_vSource;
    u32 m_nFlags;
    u8 m_bFirstReport;
    u8 m_bStream;
};
