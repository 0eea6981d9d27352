#pragma once
// A bounded little-endian reader over bytes in memory: every read checks what is left,
// so a length field in a file can never carry a reader past its input.
#include <cstddef>
#include <cstring>
#include <span>

#include "Engine/Types.h"

namespace Engine {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const u8> bytes) : m_Bytes(bytes) {}

    size_t Position() const { return m_nPos; }
    size_t Left() const { return m_Bytes.size() - m_nPos; }
    bool Has(size_t n) const { return n <= Left(); }

    // Each read returns false (and reads nothing) when the input is too short.
    bool Skip(size_t n) {
        if (!Has(n)) {
            return false;
        }
        m_nPos += n;
        return true;
    }
    bool Seek(size_t pos) {
        if (pos > m_Bytes.size()) {
            return false;
        }
        m_nPos = pos;
        return true;
    }
    bool U8(u8& v) { return ReadLE(v); }
    bool U16(u16& v) { return ReadLE(v); }
    bool U32(u32& v) { return ReadLE(v); }
    bool S16(s16& v) {
        u16 raw;
        if (!ReadLE(raw)) {
            return false;
        }
        v = s16(raw);
        return true;
    }
    bool S32(s32& v) {
        u32 raw;
        if (!ReadLE(raw)) {
            return false;
        }
        v = s32(raw);
        return true;
    }
    bool Bytes(void* dst, size_t n) {
        if (!Has(n)) {
            return false;
        }
        std::memcpy(dst, m_Bytes.data() + m_nPos, n);
        m_nPos += n;
        return true;
    }
    // The next n bytes without copying; empty when they are not all there.
    std::span<const u8> Take(size_t n) {
        if (!Has(n)) {
            return {};
        }
        std::span<const u8> out = m_Bytes.subspan(m_nPos, n);
        m_nPos += n;
        return out;
    }

private:
    template <typename T>
    bool ReadLE(T& v) {
        if (!Has(sizeof(T))) {
            return false;
        }
        T out = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            out = T(out | T(T(m_Bytes[m_nPos + i]) << (8 * i)));
        }
        v = out;
        m_nPos += sizeof(T);
        return true;
    }

    std::span<const u8> m_Bytes;
    size_t m_nPos = 0;
};

}  // namespace Engine
