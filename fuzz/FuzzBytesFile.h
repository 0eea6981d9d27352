#pragma once
// What the game-file fuzz targets share: an opened engine file over the fuzzer's bytes, and the
// game's fatal assertion turned into an exception the target catches (a designed stop on bad
// data is no finding; a read past the input or a record's buffers is).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Assert.h"
#include "Engine/IFileAccess.h"

struct FatalStop {};

[[noreturn]] inline void ThrowFatal(const char*, int, const char*) { throw FatalStop{}; }

inline void InstallFatalThrow() {
    static const Assert::Handler installed = Assert::SetHandler(ThrowFatal);
    (void)installed;
}

class BytesFile : public Engine::IFileReader {
public:
    BytesFile(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}

    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_nSize); }
    u32 Read(void* dst, u32 n) override {
        const std::size_t left = m_nSize - m_nPos;
        const std::size_t count = n < left ? n : left;
        if (count > 0) std::memcpy(dst, m_pData + m_nPos, count);
        m_nPos += count;
        return u32(count);
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};
