/*
 * Serves a file's bytes from memory as a stream whose position stays between 0 and the size.
 */
#include "plugin/MemoryDecoderStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Engine::Plugin {

MemoryDecoderStream::MemoryDecoderStream(std::vector<u8> bytes)
    : m_Bytes(std::move(bytes)),
      m_Size(s32(std::min<std::size_t>(m_Bytes.size(), std::numeric_limits<s32>::max()))) {}

s32 MemoryDecoderStream::Read(void* buffer, s32 count) {
    if (buffer == nullptr || count <= 0) return 0;
    const s32 n = std::min(count, m_Size - m_Pos);
    if (n <= 0) return 0;
    std::memcpy(buffer, m_Bytes.data() + m_Pos, std::size_t(n));
    m_Pos += n;
    return n;
}

void MemoryDecoderStream::Seek(s32 position) {
    m_Pos = std::clamp(position, 0, m_Size);
}

void MemoryDecoderStream::Skip(s32 count) {
    // The sum is taken in 64 bits, so a long skip lands at the end instead of overflowing s32.
    Seek(s32(std::clamp<s64>(s64(m_Pos) + count, 0, m_Size)));
}

}  // namespace Engine::Plugin
