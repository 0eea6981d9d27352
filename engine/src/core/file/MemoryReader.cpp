/*
 * Copies the next bytes out of memory, shortening a request that runs past the end.
 */
#include "file/MemoryReader.h"

#include <algorithm>
#include <cstring>

namespace Engine {

u32 MemoryReader::Read(void* dst, u32 n) {
    const size_t count = std::min<size_t>(n, m_Bytes.size() - m_Pos);
    if (count > 0) {
        std::memcpy(dst, m_Bytes.data() + m_Pos, count);
        m_Pos += count;
    }
    return u32(count);
}

}  // namespace Engine
