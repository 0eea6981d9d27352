#pragma once
// Where the shader of a set of material flags is stored: flags 0 to 2 choose the variant
// through the key list, flags 3 to 6 choose the group. Shared by the plug-in and the build-time
// generator, so that a shader always lands in the slot the plug-in looks in.
#include "Engine/Types.h"

inline constexpr u32 kShaderGroupCount = 16;
inline constexpr u32 kShaderVariantCount = 8;

// The variant number is the position of the key in this list.
inline constexpr u32 kShaderVariantKeys[kShaderVariantCount] = {1, 5, 13, 9, 3, 7, 15, 11};

// The group of flags 3..6, indexed by (flag 3) | (flag 4) << 1 | (flag 5) << 2 | (flag 6) << 3.
inline constexpr u32 kShaderGroupOfFlags[16] = {0, 1, 2, 5, 3, 6, 8, 14, 4, 7, 9, 13, 10, 12, 11, 15};

inline u32 ShaderVariantKey(const u8* flags) {
    return (flags[0] ? 3u : 1u) | (flags[1] ? 4u : 0u) | (flags[2] ? 8u : 0u);
}

// False only when the key is not in the list (every key flags 0 to 2 can make is).
inline bool SelectShaderSlot(const u8* flags, u32& group, u32& variant) {
    const u32 key = ShaderVariantKey(flags);
    u32 found = 0;
    while (found < kShaderVariantCount && kShaderVariantKeys[found] != key) ++found;
    if (found == kShaderVariantCount) return false;
    const u32 groupFlags = (flags[3] ? 1u : 0u) | (flags[4] ? 2u : 0u) | (flags[5] ? 4u : 0u) | (flags[6] ? 8u : 0u);
    group = kShaderGroupOfFlags[groupFlags];
    variant = found;
    return true;
}
