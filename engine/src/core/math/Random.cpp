// The shared deterministic random generator: xoshiro128** seeded through splitmix64.
#include "Engine/Math.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Engine::Math {
namespace {

constexpr u32 kDefaultSeed = 0x5EED1234u;

// Advances the caller's state by a fixed odd step and returns a scrambled copy, so successive
// calls give different values.
u64 SplitMix64(u64& state) {
    u64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

CRandom::CRandom() {
    Seed(kDefaultSeed);
}

CRandom::CRandom(u32 seed) {
    Seed(seed);
}

// Stretches 32 bits of seed over the 128 bits of state. The same seed restarts the same sequence.
void CRandom::Seed(u32 seed) {
    u64 state = seed;
    const u64 a = SplitMix64(state);
    const u64 b = SplitMix64(state);
    m_State[0] = static_cast<u32>(a);
    m_State[1] = static_cast<u32>(a >> 32);
    m_State[2] = static_cast<u32>(b);
    m_State[3] = static_cast<u32>(b >> 32);
    // The all-zero state would repeat zero forever.
    if ((m_State[0] | m_State[1] | m_State[2] | m_State[3]) == 0) {
        m_State[0] = 1;
    }
}

u32 CRandom::Next() {
    // The result and t both come from m_State[1] as it was before the step, so they must be taken
    // before the xors. The order of the xors matters too, as later ones use words already changed.
    const u32 result = std::rotl(m_State[1] * 5u, 7) * 9u;
    const u32 t = m_State[1] << 9;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = std::rotl(m_State[3], 11);
    return result;
}

// Both ends are included. An empty or single-value range returns min without drawing, so the
// sequence does not advance.
s32 CRandom::GetInt(s32 min, s32 max) {
    if (max <= min) {
        return min;
    }
    const u64 span = static_cast<u64>(static_cast<s64>(max) - static_cast<s64>(min)) + 1;  // 2 .. 2^32
    // A span of 2^32 would become 0 as u32 and make the remainder below divide by zero.
    if (span > 0xFFFFFFFFull) {
        return static_cast<s32>(Next());  // the whole s32 range
    }
    // Multiply-and-shift with rejection of the short first band: exactly uniform.
    const u32 range = static_cast<u32>(span);
    u64 product = static_cast<u64>(Next()) * range;
    if (static_cast<u32>(product) < range) {
        // This is 2^32 modulo range, computed in 32 bits. For range 6 it is 4, so products whose
        // low half is 0 to 3 are redrawn; one call can thus use several numbers.
        const u32 threshold = static_cast<u32>(-range) % range;
        while (static_cast<u32>(product) < threshold) {
            product = static_cast<u64>(Next()) * range;
        }
    }
    // The high half lies in 0 to range - 1. For 1 to 6, a draw of 0x80000001 gives a high half of
    // 3 and returns 4.
    return static_cast<s32>(static_cast<s64>(min) + static_cast<s64>(product >> 32));
}

f32 CRandom::GetFloat(f32 min, f32 max) {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    const f32 t = static_cast<f32>(Next() >> 8) / static_cast<f32>(0xFFFFFF);
    const f32 value = std::lerp(min, max, t);
    // Keeps rounding in the interpolation from leaving the range, and the inner min and max allow
    // reversed bounds.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace Engine::Math
