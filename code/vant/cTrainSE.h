#pragma once
// The train sounds of a race. Every train has eight effect voices on its own channel of the game
// manager's sound slots 4..11 (4 brake squeal, 5 flange squeal, 6..8 clashes, 9..11 brake
// release) and nine stream voices, its streams 0..8 (0 running sound, 1 compressor, 2..6 notch
// whines, 7 bridge, 8 level-crossing bell). One master scale fades them all; one listener, on
// view 0's camera, hears the positional ones. The running and bridge sounds follow the train's
// speed from block to block of their streams, one block per 5 km/h.
//
// The game manager builds one with the race and forwards its train sound operations to it.
// Life of a race: Create and Start at the race start; every frame the race sets the sound flags
// and the listener, the trains report and play their sounds, then Update; FadeOut at the end;
// Release with the race.
#include "Engine/Engine.h"
#include "Tween.h"
#include "vant/cTrainSEVoice.h"

class cVant_Mgr;

class cTrainSE {
public:
    enum : s32 {
        kEffectFirst = 4,  // sound slots of the effect voices: 4..11
        kEffectCount = 8,
        kStreamCount = 9,  // streams 0..8 of a train
        kRunStream = 0,
        kBridgeStream = 7,
        kCrossingStream = 8,
    };

    explicit cTrainSE(cVant_Mgr* manager);
    ~cTrainSE() { Release(); }
    cTrainSE(const cTrainSE&) = delete;
    cTrainSE& operator=(const cTrainSE&) = delete;

    // The voices and per-train arrays for the race's trains, master at 1.0; twice is fatal.
    void Create();
    // Master back to 1.0 and every voice set up; nothing plays yet.
    void Start();
    // The master fades to 0 over `time` frames. While it runs every voice is stopped at each
    // Update, so the sounds end at the next one; they stay silent until Start.
    void FadeOut(f32 time);
    void SetFlag(s32 train, u32 bits, u8 on);
    bool TestFlag(s32 train, u32 bits) const;
    void SetListener(Engine::Math::Vector3D position);
    // Sound 4..11 of the train; `volume` is not used.
    void PlaySE(s32 train, s32 sound, f32 volume, f32 fadeTime);
    void PlaySE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    // A report of where sound 4..11 of the train is this frame (the loudest report wins).
    void UpdateSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    // Stream 0..8 of the train, started at once; `fadeTime` is not used.
    void PlayStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume, f32 fadeTime);
    void SetStreamBlock(s32 train, s32 stream, s32 block);
    void StopStream(s32 train, s32 stream);
    void StopAll();
    // Per race frame, after the trains' own sound steps.
    void Update(f32 dt);
    // Frees the arrays and voices; the sounds themselves are not stopped.
    void Release();

    s32 GetTrainCount() const { return m_nTrainCount; }
    f32 GetMaster() const { return m_Master.GetValue(); }
    bool IsStopping() const { return m_bStopping != 0; }
    s32 GetRunningBlock(s32 train) const;
    // The voice of sound 4..11 or stream 0..8 of a train of the race.
    cTrainSEVoice* GetEffectVoice(s32 train, s32 sound);
    cTrainSEVoice* GetStreamVoice(s32 train, s32 stream);

private:
    // A train outside the race is fatal: the race's count once created, the manager's before.
    void CheckTrain(s32 train) const;
    static void CheckSound(s32 sound);
    static void CheckStream(s32 stream);
    void UpdateRunningSound(s32 train);
    void ApplyStreamVolumes(s32 train, f32 dt, f32 master);

    cVant_Mgr* m_pOwner;
    s32 m_nTrainCount;
    u32* m_pFlags;
    cTrainSEVoice* m_pEffect;
    cTrainSEVoice* m_pStream;
    s32* m_pRunningBlock;
    u8 m_bStopping;
    cTween m_Master;
};
