// Model loading and world scene creation for the renderer.
#include "world/WorldFactory.h"

#include "world/GlbReader.h"
#include "world/WorldScene.h"

namespace Engine::World {

// Wraps the model reader and the scene constructor for callers that take over raw pointers; the
// file overload gathers the bytes and hands them to this one.
IModelData* LoadModelData(std::span<const u8> bytes, std::string& error) {
    error.clear();
    std::unique_ptr<ModelData> model = ReadGlbModel(bytes, error);
    if (!model) {
        error = "model: " + error;
        return nullptr;
    }
    return model.release();
}

IModelData* LoadModelData(IFileReader& reader, std::string& error) {
    std::vector<u8> bytes(reader.GetSize());
    const u32 got = bytes.empty() ? 0 : reader.Read(bytes.data(), u32(bytes.size()));
    // A short read shrinks the buffer to what arrived, so the parser does not see zero padding as
    // file content.
    bytes.resize(got);
    return LoadModelData(bytes, error);
}

IWorldScene* CreateWorldScene(u32 capacity, u8 flag) {
    return new WorldScene(capacity, flag);
}

}  // namespace Engine::World
