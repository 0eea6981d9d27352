#pragma once
// The battle field model: a grassy field with a stretch of track on the left where the party
// train stands (bone "P_POS00", facing +x toward the enemy) and a burrow of churned soil on the
// right where the enemy comes up (bone "E_POS00", facing -x), with rocks and distant hills.
#include <vector>

#include "Engine/Math.h"

namespace DataGen {

struct BattleFieldLayout {
    Engine::Math::Vector3D party{-26.0f, 0.65f, 0.0f};  // top of the rails
    Engine::Math::Vector3D enemy{6.0f, 0.0f, 0.0f};
    u32 seed = 7;  // places the rocks
};

// The model file's bytes; throws std::runtime_error when the model cannot be written.
std::vector<u8> BuildBattleField(const BattleFieldLayout& layout);

}  // namespace DataGen
