#pragma once
// Checked reads of glTF accessors: every index, offset, stride and count is checked against
// the buffers actually present before a byte is read.
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "Engine/Types.h"

namespace Engine::World {

class GltfAccessors {
public:
    explicit GltfAccessors(const tinygltf::Model& model) : m_Model(model) {}

    // Element count of accessor `index`; false with a message when it is missing or misplaced.
    bool Count(int index, size_t& count, std::string& error) const;
    // Floats of an accessor of the given type (TINYGLTF_TYPE_*): float data, or normalised
    // integers when `allowNormalized`. Every value must be finite.
    bool ReadFloats(int index, int type, bool allowNormalized, std::vector<f32>& out, std::string& error) const;
    // Unsigned integers of an accessor of the given type (unsigned byte, short or int components).
    bool ReadUnsigned(int index, int type, std::vector<u32>& out, std::string& error) const;

private:
    struct Located {
        const u8* data = nullptr;
        size_t stride = 0;
        size_t count = 0;
        int componentType = 0;
        int components = 0;
        bool normalized = false;
    };
    bool Locate(int index, int type, Located& out, std::string& error) const;

    const tinygltf::Model& m_Model;
};

}  // namespace Engine::World
