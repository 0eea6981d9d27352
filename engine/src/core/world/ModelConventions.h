#pragma once
// How a model file (glTF 2.0 binary, read under the ".smf" names) maps onto the engine's
// bones, meshes, collision parts and animations. Shared by the reader and the model writer.
//
// - Bones are the file's nodes in file order, skipping the nodes that carry a skinned mesh
//   (their own placement does not count in glTF). Bone 0 is the first such node and must be a root.
// - Meshes are the nodes that carry a mesh, in file order. A node mesh without a skin follows its
//   own node (which is a bone); a skinned mesh follows its skin's joints.
// - A mesh node whose name (or whose mesh's name) is "COL_<part>" is collision geometry with
//   part number <part> (decimal; "COL_3", "COL_12.001"): it is never drawn, it does not count as a
//   mesh, and HitTestActor reports its part number. When a model has collision geometry, every hit
//   test of its actors uses it; otherwise the hit tests use the drawn meshes.
// - Animation times are counted in frames, 60 to the second of the file.
#include <charconv>
#include <string_view>

#include "Engine/Types.h"

namespace Engine::World {

constexpr std::string_view kCollisionPrefix = "COL_";
constexpr f32 kAnimationFramesPerSecond = 60.0f;
// Largest collision part number a name may carry.
constexpr s32 kMaxCollisionPart = 9999;

// The part number of a collision name: -1 when the name is not a collision name,
// -2 when it starts like one but carries no valid number.
inline s32 ParseCollisionPart(std::string_view name) {
    if (name.substr(0, kCollisionPrefix.size()) != kCollisionPrefix) {
        return -1;
    }
    const std::string_view digits = name.substr(kCollisionPrefix.size());
    s32 part = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), part);
    const bool validEnd = end == digits.data() + digits.size() || *end == '.' || *end == '_';
    if (ec != std::errc() || end == digits.data() || !validEnd || part < 0 || part > kMaxCollisionPart) {
        return -2;
    }
    return part;
}

}  // namespace Engine::World
