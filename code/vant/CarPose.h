#pragma once
// Angle conversions and the small matrices the car pose builds its bone edits from.
#include "Engine/Engine.h"

namespace carpose {

// Engine angle units (65536 a turn) of radians and of degrees, truncated toward zero.
s32 RadiansToAngle(f32 radians);
s32 DegreesToAngle(f32 degrees);
Engine::Math::Matrix RotX(f32 degrees);
Engine::Math::Matrix RotY(f32 degrees);
Engine::Math::Matrix RotZ(f32 degrees);
Engine::Math::Matrix Trans(f32 x, f32 y, f32 z);
// The actor's translation, then its turns about x and y (radians).
void PlaceActor(Engine::ISceneActor* actor, const Engine::Math::Vector3D& position,
                const Engine::Math::Vector3D& angles);

}  // namespace carpose
