// Accessor reads that never trust a length or offset of the file.
#include "world/GltfAccessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine::World {
namespace {

// Turns an accessor index from a parsed glTF model into a flat vector of floats or unsigned
// integers. Locate does the checking and hands back a Located record: a pointer into the model's
// own buffer, plus the stride, count and component layout. ReadFloats and ReadUnsigned first call
// Locate, then walk that record element by element without further bounds tests. Failures return
// false with a message naming the accessor.
int ComponentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// Zero marks a component type outside this list, which Locate turns into an error before any size
// is computed from it.
int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Copies the bytes instead of casting the pointer, because file offsets and strides need not
// respect the alignment of T. The caller must have sizeof(T) readable bytes at p.
template <typename T>
T Load(const u8* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// The normalised value of an integer component (glTF's rules for signed types).
f32 NormalizedComponent(const u8* p, int componentType) {
    switch (componentType) {
        // Signed types have one more negative value than positive: -128 / 127 would give about
        // -1.008, so the result is clamped to -1. The short case below does the same for -32768.
        case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(f32(Load<s8>(p)) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return f32(Load<u8>(p)) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT: return std::max(f32(Load<s16>(p)) / 32767.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return f32(Load<u16>(p)) / 65535.0f;
        default: return 0.0f;
    }
}

std::string Named(int index) {
    return "accessor " + std::to_string(index);
}

}  // namespace

// Writes `out` only after every check has passed. The order matters: each index is tested before
// it is used to fetch the next object, from accessor to buffer view to buffer.
bool GltfAccessors::Locate(int index, int type, Located& out, std::string& error) const {
    if (index < 0 || size_t(index) >= m_Model.accessors.size()) {
        error = "missing " + Named(index);
        return false;
    }
    const tinygltf::Accessor& acc = m_Model.accessors[index];
    if (acc.sparse.isSparse) {
        error = Named(index) + " is sparse, which models may not use";
        return false;
    }
    if (acc.type != type) {
        error = Named(index) + " has the wrong element type";
        return false;
    }
    const int componentSize = ComponentSize(acc.componentType);
    if (componentSize == 0) {
        error = Named(index) + " has an unknown component type";
        return false;
    }
    if (acc.bufferView < 0 || size_t(acc.bufferView) >= m_Model.bufferViews.size()) {
        error = Named(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = m_Model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || size_t(view.buffer) >= m_Model.buffers.size()) {
        error = Named(index) + " refers to a missing buffer";
        return false;
    }
    const std::vector<unsigned char>& buffer = m_Model.buffers[view.buffer].data;
    // Compares by subtraction because offset + length could wrap around. With a buffer of 100
    // bytes and an offset of 40, a length of 61 exceeds the remaining 60 and is refused.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
        error = Named(index) + ": its buffer view lies outside the buffer";
        return false;
    }
    // `type` must be one that ComponentsOf lists, so that the element size, and with it the
    // divisor used below, is not zero. A byteStride of 0 means the elements are tightly packed.
    const size_t elementSize = size_t(ComponentsOf(type)) * size_t(componentSize);
    const size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    if (stride < elementSize) {
        error = Named(index) + " has a stride shorter than its elements";
        return false;
    }
    // An empty accessor skips the range test, since count - 1 would wrap around for an unsigned
    // zero.
    if (acc.count > 0) {
        // Last element end = byteOffset + (count - 1) × stride + elementSize, without overflow.
        const size_t available = view.byteLength;
        // The division gives how many strides fit after the first element. For a 48-byte view with
        // 12-byte elements, stride 16 and offset 0, (48 - 12) / 16 = 2, so a count of 3 passes and
        // 4 is refused.
        if (acc.byteOffset > available || elementSize > available - acc.byteOffset ||
            (acc.count - 1) > (available - acc.byteOffset - elementSize) / stride) {
            error = Named(index) + " reaches past the end of its buffer view";
            return false;
        }
    }
    // Borrowed pointer: it stays valid only while the model's buffer is alive and not resized.
    out.data = buffer.data() + view.byteOffset + acc.byteOffset;
    out.stride = stride;
    out.count = acc.count;
    out.componentType = acc.componentType;
    out.components = ComponentsOf(type);
    out.normalized = acc.normalized;
    return true;
}

bool GltfAccessors::Count(int index, size_t& count, std::string& error) const {
    if (index < 0 || size_t(index) >= m_Model.accessors.size()) {
        error = "missing " + Named(index);
        return false;
    }
    // This is the count the file declares, not yet compared with the buffer; that comparison
    // happens in Locate when the data is read.
    count = m_Model.accessors[index].count;
    return true;
}

bool GltfAccessors::ReadFloats(int index, int type, bool allowNormalized, std::vector<f32>& out,
                               std::string& error) const {
    Located at;
    if (!Locate(index, type, at, error)) {
        return false;
    }
    const bool isFloat = at.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Unsigned int is left out because NormalizedComponent has no case for it and would return 0.
    const bool isNormalizedInt = allowNormalized && at.normalized &&
                                 at.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT &&
                                 at.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
    if (!isFloat && !isNormalizedInt) {
        error = Named(index) + " must hold floats";
        return false;
    }
    const int componentSize = ComponentSize(at.componentType);
    // Sized only after Locate has bounded the count by the bytes present, so a huge declared count
    // cannot cause a huge allocation.
    out.resize(at.count * size_t(at.components));
    for (size_t i = 0; i < at.count; ++i) {
        const u8* element = at.data + i * at.stride;
        for (int c = 0; c < at.components; ++c) {
            const u8* p = element + c * componentSize;
            const f32 v = isFloat ? Load<f32>(p) : NormalizedComponent(p, at.componentType);
            // A failure here leaves `out` at full size but only partly filled, so its contents
            // count only when true is returned.
            if (!std::isfinite(v)) {
                error = Named(index) + " holds a value that is not a finite number";
                return false;
            }
            out[i * at.components + c] = v;
        }
    }
    return true;
}

bool GltfAccessors::ReadUnsigned(int index, int type, std::vector<u32>& out, std::string& error) const {
    Located at;
    if (!Locate(index, type, at, error)) {
        return false;
    }
    const int ct = at.componentType;
    // Signed and float components are refused, and the normalized flag is not consulted: values
    // come out as raw integers.
    if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        error = Named(index) + " must hold unsigned integers";
        return false;
    }
    const int componentSize = ComponentSize(ct);
    out.resize(at.count * size_t(at.components));
    for (size_t i = 0; i < at.count; ++i) {
        const u8* element = at.data + i * at.stride;
        for (int c = 0; c < at.components; ++c) {
            const u8* p = element + c * componentSize;
            // Narrower types are zero-extended to u32, so a byte of 255 stays 255.
            out[i * at.components + c] = ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? Load<u8>(p)
                                         : ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? Load<u16>(p)
                                                                                        : Load<u32>(p);
        }
    }
    return true;
}

}  // namespace Engine::World
