#pragma once
// The renderer's entry points into the 3D side: model loading (callable from the loader thread)
// and world scene creation.
#include <span>
#include <string>
#include <vector>

#include "Engine/IFileAccess.h"
#include "Engine/IWorld.h"

namespace Engine::World {

// A model from the bytes of a ".smf" file (glTF 2.0 binary), with one reference; null with a
// message in `error` when the file is malformed or lacks what it declares.
IModelData* LoadModelData(std::span<const u8> bytes, std::string& error);
inline IModelData* LoadModelData(const std::vector<u8>& bytes, std::string& error) {
    return LoadModelData(std::span<const u8>(bytes.data(), bytes.size()), error);
}
// The same from an opened file (read whole; the reader is not released).
IModelData* LoadModelData(IFileReader& reader, std::string& error);

// A world scene with one reference. capacity: the actors it expects (a reservation, not a limit).
IWorldScene* CreateWorldScene(u32 capacity, u8 flag);

}  // namespace Engine::World
