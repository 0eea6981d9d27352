#pragma once
// The train sound manager of a race: engine, brake and running sounds of every train.
// Only what the game manager forwards to it so far; the train sounds build the rest.
#include "Engine/Math.h"
#include "Engine/Types.h"

class cVant_Mgr;

class cTrainSE {
public:
    explicit cTrainSE(cVant_Mgr* manager) : m_pManager(manager) {}

    // Frees the per-train arrays and voices; nothing is held yet.
    void Release() {}

    void Create();
    void Start();
    void FadeOut(f32 time);
    void SetFlag(s32 train, u32 bits, u8 on);
    void SetListener(Engine::Math::Vector3D position);
    void PlaySE(s32 train, s32 sound, f32 volume, f32 fadeTime);
    void PlaySE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    void PlayStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume, f32 fadeTime);
    void UpdateSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    void SetStreamBlock(s32 train, s32 stream, s32 block);
    void StopStream(s32 train, s32 stream);
    void Update(f32 dt);

private:
    [[maybe_unused]] cVant_Mgr* m_pManager;  // used once the train sounds are written
};
