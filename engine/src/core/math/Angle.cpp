// Sine and cosine of integer angles (65536 units per turn).
#include "Engine/Math.h"

#include <cmath>

namespace Engine::Math {
namespace {

constexpr s32 kQuarterTurn = kAngleUnitsPerTurn / 4;

// The angle folded into one turn around zero, [-32768, 32767]. Folding first keeps
// large angles (frame counters times a speed) as exact as small ones.
s32 FoldAngle(s32 angle) {
    return static_cast<s16>(static_cast<u16>(static_cast<u32>(angle)));
}

f32 ToRadians(s32 angle) {
    return static_cast<f32>(FoldAngle(angle)) * (kTwoPi / static_cast<f32>(kAngleUnitsPerTurn));
}

// Exact values on the axes: 0, 1, 0, -1 for quarter turns 0..3.
f32 SinOfQuarter(s32 quarter) {
    static constexpr f32 kValues[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    return kValues[quarter & 3];
}

}  // namespace

f32 Sin(s32 angle) {
    if (angle % kQuarterTurn == 0) {
        return SinOfQuarter(angle / kQuarterTurn);
    }
    return std::sin(ToRadians(angle));
}

f32 Cos(s32 angle) {
    if (angle % kQuarterTurn == 0) {
        return SinOfQuarter(angle / kQuarterTurn + 1);
    }
    return std::cos(ToRadians(angle));
}

}  // namespace Engine::Math
