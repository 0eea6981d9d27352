#pragma once
// Something that hears the positional train sounds in place of the race's train sound manager:
// the game manager hands its PlaySE3D and UpdateSE3D calls to a tap when one is set (tests,
// runs of the trains without a race's sounds).
#include "Engine/Math.h"
#include "Engine/Types.h"

class cTrainSoundTap {
public:
    virtual ~cTrainSoundTap() = default;
    virtual void PlaySE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) = 0;
    virtual void UpdateSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) = 0;
};
