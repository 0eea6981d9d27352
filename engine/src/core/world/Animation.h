#pragma once
// Sampling of a model's animations into bone local matrices.
#include <vector>

#include "world/ModelData.h"

namespace Engine::World {

struct AnimatedBone {
    s32 bone;
    Matrix local;  // the animated local matrix (unanimated parts keep the rest pose)
};

// The local matrices of the bones animation `anim` moves, at `time` frames (clamped to the
// animation's keys). Out of range animations give nothing.
void SampleAnimation(const ModelData& model, s32 anim, f32 time, std::vector<AnimatedBone>& out);

}  // namespace Engine::World
