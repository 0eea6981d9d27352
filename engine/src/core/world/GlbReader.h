#pragma once
// Reads a model from the bytes of a glTF 2.0 binary (.glb, stored under ".smf" names).
//
// Axes: glTF is right-handed (+y up, +z the asset's front, +x its left); the engine is left-handed
// (+y up, +z forward, +x right). The reader mirrors x (positions, normals, bone placements, inverse
// bind matrices and animation keys) and reverses the triangle winding, so a model made in Blender
// faces +z with its right side at +x. The model writer applies the same mirror when it writes.
#include <memory>
#include <span>
#include <string>

#include "world/ModelData.h"

namespace Engine::World {

// The model, or null with a message saying what is wrong. Never reads past the bytes given and
// never opens other files (external buffers are refused; external image names are kept as texture names).
std::unique_ptr<ModelData> ReadGlbModel(std::span<const u8> bytes, std::string& error);

// Mirrors x of a bone placement or inverse bind matrix between glTF's axes and the engine's.
Matrix MirrorX(const Matrix& m);

}  // namespace Engine::World
