#pragma once
// A file reader over bytes held in memory.
#include <vector>

#include "RefCounted.h"
#include "Engine/IFileAccess.h"

namespace Engine {

class MemoryReader final : public RefCounted<IFileReader> {
public:
    explicit MemoryReader(std::vector<u8> bytes) : m_Bytes(std::move(bytes)) {}
    u32 GetSize() override { return u32(m_Bytes.size()); }
    u32 Read(void* dst, u32 n) override;

private:
    std::vector<u8> m_Bytes;
    size_t m_Pos = 0;
};

}  // namespace Engine
